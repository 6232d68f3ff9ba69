// Small pieces of the editor that nothing else in the game uses yet: the
// record of a sound a level names, and two image components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/json/value.h"
#include "platform/render/texture.h"

namespace zt::KvLevelEditor {

// One sound of a level: its file (or built-in clip) name, volume and offset,
// stored under three keys of the level file.
class SoundData {
public:
    SoundData(bool itsASong, std::string filename, std::string filenameKey, std::string volumeKey,
              std::string offsetKey);

    std::string filename;
    int volume = 100;  // percent
    int offset = 0;    // milliseconds
    bool externalClip = false, loadSuccessful = false, itsASong = false;
    std::string filenameKey, volumeKey, offsetKey;

    float volumePercentage() const { return float(volume) * 0.01f; }
    float offsetInSeconds() const { return float(offset) * 0.001f; }
    // The audio cache's key for the sound.
    std::string conductorFilename() const { return externalClip ? filename + "*external" : filename; }

    // `editorVersion` is the file version the editor read: files of version 9
    // or below stored sound volumes at 0.4 of their value.
    void Decode(const platform::json::Value& obj, int editorVersion);
    void Encode(std::string& out, bool isLast) const;
    void CopyFrom(const SoundData& other);
    // Finds or loads the clip into the audio cache; `prepared` holds the keys
    // already loaded.
    platform::Routine Prepare(const std::vector<std::string>* prepared);
};

}  // namespace zt::KvLevelEditor

namespace zt {

// A list of textures to convert; it converts nothing.
class TempTextureConverter : public QorBase {
public:
    std::vector<std::shared_ptr<platform::Texture2D>> texturesToConvert;
};

// Lays an overlay over a background into a 512 by 512 sprite on its own image.
class ThumbnailMaker_bad : public QorBase {
public:
    std::shared_ptr<platform::Texture2D> background, overlay, userImage;
    platform::Color test{1, 0, 0, 1};

    void onEnable() override;
    // `top` over `bottom`, per pixel of the bottom texture; the result has the
    // top texture's size. With `tint`, 1 - test's colour is taken off each channel.
    static std::shared_ptr<platform::Texture2D> AlphaBlend(const platform::Texture2D& bottom,
                                                            const platform::Texture2D& top, bool tint,
                                                            platform::Color test);

private:
    bool made_ = false;
};

}  // namespace zt
