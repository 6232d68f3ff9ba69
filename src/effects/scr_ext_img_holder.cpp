/*
 * Decodes image files into textures and sprites and keeps them in two maps, one for textures and
 * one for sprites, under keys the caller picks. AddTexture and AddSprite compare the file's write
 * time with the one stored in the entry, return the entry when they match, and otherwise drop it
 * and decode again; both mark it as in use. A sweep depends on order: MarkAllUnused first, then an
 * Add call for what is still wanted, then Unload(true) to drop the rest.
 */
#include "effects/scr_ext_img_holder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "foundation/kv_base_dll.h"
#include "foundation/kv_editor_keys.h"
#include "platform/core/log.h"

namespace zt {

using namespace platform;

namespace {
// A missing file reports this time, so that it loads once it appears.
constexpr int64_t kMissingFileTime = INT64_MIN;
}  // namespace

scrExtImgHolder::~scrExtImgHolder() {
    UnloadAllTextures(false);
    UnloadAllSprites(false);
}

// The error_code overload reports failure through ec instead of throwing, so a path that can't be
// read yields the fixed time and is compared like any other.
int64_t scrExtImgHolder::FileTime(const std::string& path) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return kMissingFileTime;
    return int64_t(t.time_since_epoch().count());
}

std::shared_ptr<Texture2D> scrExtImgHolder::LoadTexture(const std::string& FilePath, int maxSideSize) {
    std::error_code ec;
    if (FilePath.empty() || !std::filesystem::is_regular_file(FilePath, ec)) {
        KvBaseDll::printes("Image not found: " + FilePath);
        return nullptr;
    }
    std::string error;
    auto tex = Texture2D::loadFile(FilePath, ImageLimits{}, &error);
    if (!tex) {
        // Also an image larger than the decoder takes: the level shows without it.
        platform::Log::warning("Image not loaded: " + FilePath + ": " + error);
        return nullptr;
    }
    const int w = tex->width(), h = tex->height();
    // -1 skips the scaling. Otherwise one ratio serves both sides, so the proportions stay but for
    // rounding: 3000 by 1500 with a limit of 1000 becomes 1000 by 500.
    if (maxSideSize != -1 && (w > maxSideSize || h > maxSideSize)) {
        const float r = float(maxSideSize) / float(std::max(w, h));
        // nearbyint rounds halves to the even neighbour in the default mode.
        const int nw = std::max(1, int(std::nearbyint(r * float(w))));
        // A thin image could round to no pixels at all: 1000 by 4 with a limit of 100 gives 0.4,
        // which rounds to 0 and is raised to 1.
        const int nh = std::max(1, int(std::nearbyint(r * float(h))));
        tex->resizeBilinear(nw, nh);
    }
    tex->setName(FilePath);
    return tex;
}

// The sprite covers the whole picture at full size, with its pivot in the middle.
std::shared_ptr<Sprite> scrExtImgHolder::LoadNewSprite(const std::string& FilePath, float PixelsPerUnit) {
    auto tex = LoadTexture(FilePath, -1);
    if (!tex) return nullptr;
    auto s = Sprite::create(tex, Rect{0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f}, PixelsPerUnit);
    s->setName(FilePath);
    return s;
}

std::shared_ptr<Sprite> scrExtImgHolder::AddSprite(const std::string& key, const std::string& filePath) {
    if (KvEditorKeys::IsNullOrEmpty(key)) return nullptr;
    const int64_t time = FileTime(filePath);
    if (auto it = customSprites.find(key); it != customSprites.end()) {
        // Only the time is compared, not the path, so a key should stand for one file.
        if (it->second.fileLastModified == time) {
            it->second.inUse = true;
            return it->second.sprite;
        }
        UnloadSprite(key);
    }
    // The entry is stored even when loading fails. The empty sprite is then returned on later
    // calls, without another decode, until the file's time changes.
    CustomSprite& e = customSprites[key];
    e.sprite = LoadNewSprite(filePath, 100);
    e.fileLastModified = time;
    e.inUse = true;
    return e.sprite;
}

std::shared_ptr<Texture2D> scrExtImgHolder::AddTexture(const std::string& key, const std::string& filePath,
                                                       int maxSideSize) {
    if (key.empty()) return nullptr;
    const int64_t time = FileTime(filePath);
    auto it = customTextures.find(key);
    const bool reload = it == customTextures.end() || it->second.fileLastModified != time;
    KvBaseDll::printes("key " + key + ", reload: " + (reload ? "True" : "False"));
    if (reload) {
        if (it != customTextures.end()) UnloadTexture(key);
        // UnloadTexture erased the old entry and left the iterator invalid, so the entry is looked
        // up anew by key.
        CustomTexture& e = customTextures[key];
        e.texture = LoadTexture(filePath, maxSideSize);
        e.fileLastModified = time;
    }
    CustomTexture& e = customTextures[key];
    e.inUse = true;
    return e.texture;
}

// Leaves the in-use mark alone, so a sprite fetched only this way after MarkAllUnused is still
// dropped by Unload(true).
std::shared_ptr<Sprite> scrExtImgHolder::GetSprite(const std::string& key) const {
    auto it = customSprites.find(key);
    return it == customSprites.end() ? nullptr : it->second.sprite;
}

void scrExtImgHolder::UnloadTexture(const std::string& key) {
    // Renderers that still hold the texture keep their own reference; the
    // cache only lets go of it.
    if (customTextures.erase(key)) KvBaseDll::printes("Unloaded texture " + key);
}

void scrExtImgHolder::UnloadSprite(const std::string& key) {
    if (customSprites.erase(key)) KvBaseDll::printes("Unloaded sprite " + key);
}

void scrExtImgHolder::UnloadAllTextures(bool onlyIfUnused) {
    // The keys are gathered first because erasing an entry inside the loop over the map would
    // invalidate the loop's iterator.
    std::vector<std::string> keys;
    for (const auto& [k, e] : customTextures)
        if (!onlyIfUnused || !e.inUse) keys.push_back(k);
    for (const auto& k : keys) UnloadTexture(k);
}

void scrExtImgHolder::UnloadAllSprites(bool onlyIfUnused) {
    std::vector<std::string> keys;
    for (const auto& [k, e] : customSprites)
        if (!onlyIfUnused || !e.inUse) keys.push_back(k);
    for (const auto& k : keys) UnloadSprite(k);
}

void scrExtImgHolder::Unload(bool onlyIfUnused) {
    UnloadAllTextures(onlyIfUnused);
    UnloadAllSprites(onlyIfUnused);
}

void scrExtImgHolder::MarkAllUnused() {
    for (auto& [k, e] : customSprites) e.inUse = false;
    for (auto& [k, e] : customTextures) e.inUse = false;
}

std::string scrExtImgHolder::ToString() const {
    std::string out = "Textures:";
    for (const auto& [k, e] : customTextures) out += "\n" + k;
    return out;
}

}  // namespace zt
