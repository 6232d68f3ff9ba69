// scrExtImgHolder: the cache of images that levels name beside themselves.
// Each file is decoded once per key and again only when its last-write time
// changes; in-use marks let an owner release, in one sweep, what a level no
// longer names. A plain object, owned by whoever plays or lists levels.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace zt {

class scrExtImgHolder {
public:
    struct CustomTexture {
        std::shared_ptr<platform::Texture2D> texture;
        int64_t fileLastModified = 0;  // ticks of the file's last-write time
        bool inUse = false;
    };
    struct CustomSprite {
        std::shared_ptr<platform::Sprite> sprite;
        int64_t fileLastModified = 0;
        bool inUse = false;
        std::shared_ptr<platform::Texture> texture() const { return sprite ? sprite->texture() : nullptr; }
    };

    std::map<std::string, CustomTexture> customTextures;
    std::map<std::string, CustomSprite> customSprites;

    scrExtImgHolder() = default;
    scrExtImgHolder(const scrExtImgHolder&) = delete;
    scrExtImgHolder& operator=(const scrExtImgHolder&) = delete;
    ~scrExtImgHolder();

    std::shared_ptr<platform::Sprite> AddSprite(const std::string& key, const std::string& filePath);
    std::shared_ptr<platform::Texture2D> AddTexture(const std::string& key, const std::string& filePath,
                                                    int maxSideSize = -1);
    // The cached sprite under `key` without touching the file (none when absent).
    std::shared_ptr<platform::Sprite> GetSprite(const std::string& key) const;

    // Decodes a file into a new texture, scaled so its longer side is at most
    // maxSideSize (-1: no limit); none when missing or undecodable (the reason
    // goes to the development log).
    static std::shared_ptr<platform::Texture2D> LoadTexture(const std::string& FilePath, int maxSideSize);
    static std::shared_ptr<platform::Sprite> LoadNewSprite(const std::string& FilePath, float PixelsPerUnit = 100);
    // The file's last-write time in ticks, or a fixed value when it is missing.
    static int64_t FileTime(const std::string& path);

    void UnloadTexture(const std::string& key);
    void UnloadSprite(const std::string& key);
    void UnloadAllTextures(bool onlyIfUnused);
    void UnloadAllSprites(bool onlyIfUnused);
    void Unload(bool onlyIfUnused);
    void MarkAllUnused();
    std::string ToString() const;
};

}  // namespace zt
