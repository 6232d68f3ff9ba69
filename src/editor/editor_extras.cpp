/*
 * Holds a level sound's record, which reads and writes its three keys and gets its clip ready, and
 * a component that blends two textures into a sprite. Decode or CopyFrom fills a SoundData, and
 * Prepare then works from its filename. Prepare is a coroutine that may wait for an external file,
 * and it sets the externalClip flag on which the cache key depends. The image component does its
 * blend once, on the first enable that finds both textures.
 */
#include "editor/editor_extras.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_utils.h"
#include "foundation/audio_manager.h"
#include "levels/property_value.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace zt::KvLevelEditor {

using namespace zt::platform;

SoundData::SoundData(bool song, std::string name, std::string fk, std::string vk, std::string ok)
    : filename(std::move(name)), itsASong(song), filenameKey(std::move(fk)), volumeKey(std::move(vk)),
      offsetKey(std::move(ok)) {}

void SoundData::Decode(const json::Value& obj, int editorVersion) {
    // A missing or non-text name clears the old one, so a reused record does not keep the previous
    // sound.
    if (const json::Value* f = obj.find(filenameKey); f && f->isString()) filename = f->asString();
    else filename.clear();
    if (const json::Value* o = obj.find(offsetKey)) {
        offset = ToIntValue(*o, offsetKey);
        if (const json::Value* v = obj.find(volumeKey)) volume = ToIntValue(*v, volumeKey);
    }
    // Dividing by 0.4 brings old volumes to the present scale: 40 becomes 100, and 25 becomes 62
    // after rounding down. Songs and names without an audio extension keep their number.
    if (editorVersion <= 9 && editor::KvEditorUtils::HasAudioFileExtension(filename) && !itsASong)
        volume = int(std::floor(double(volume) / 0.4));
}

void SoundData::Encode(std::string& out, bool isLast) const {
    editor::KvEditorUtils::EncodeString(out, filenameKey, filename, false);
    editor::KvEditorUtils::EncodeInt(out, volumeKey, volume, false);
    // The offset is written last, so it alone passes on isLast.
    editor::KvEditorUtils::EncodeInt(out, offsetKey, offset, isLast);
}

// Only the sound's values are taken; the keys and itsASong stay, so the record still writes to its
// own place in the level.
void SoundData::CopyFrom(const SoundData& other) {
    filename = other.filename;
    offset = other.offset;
    volume = other.volume;
}

Routine SoundData::Prepare(const std::vector<std::string>* prepared) {
    loadSuccessful = false;
    if (!prepared) Log::error("preparedaudioclips is null");
    if (filename.empty()) Log::error("filename is null or empty");
    // Whether the clip is external is not settled yet, so both forms of the key are tried: "a.ogg"
    // and "a.ogg*external".
    if (prepared && std::find_if(prepared->begin(), prepared->end(), [&](const std::string& k) {
                        return k == filename || k == filename + "*external";
                    }) != prepared->end()) {
        Log::dev("sound was already on preparedAudioClips");
        co_return;
    }
    switch (editor::KvEditorUtils::FindClip(filename)) {
        case KvAudioLoadType::SuccessInternalClipLoaded:
            externalClip = false;
            loadSuccessful = true;
            break;
        case KvAudioLoadType::SuccessExternalClipLoaded: {
            auto result = std::make_shared<KvAudioLoadResult>();
            co_await editor::KvEditorUtils::AudioClipFromFilename(filename, result);
            // Set before conductorFilename is called below, because the flag decides whether the
            // key carries the "*external" ending.
            externalClip = true;
            loadSuccessful = true;
            AudioManager* a = AudioManager::Instance();
            if (!a || !a->audioLib.count(conductorFilename()))
                Log::warning("Trying to find sound in library but was not found! " + conductorFilename());
            break;
        }
        default:
            externalClip = false;
            break;
    }
}

}  // namespace zt::KvLevelEditor

namespace zt {

using namespace zt::platform;

std::shared_ptr<Texture2D> ThumbnailMaker_bad::AlphaBlend(const Texture2D& bottom, const Texture2D& top, bool tint,
                                                          Color test) {
    auto out = std::make_shared<Texture2D>(top.width(), top.height());
    // Only the area both textures share is blended, so neither is read outside its bounds; result
    // pixels beyond it are not written.
    const int w = std::min(bottom.width(), top.width()), h = std::min(bottom.height(), top.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color t = top.getPixel(x, y), b = bottom.getPixel(x, y);
            // Standard "over" blending: a half-opaque red over opaque black gives alpha 1 and red
            // 0.5. Dividing by the result's alpha keeps the colour unmultiplied, and the test for
            // a > 0 avoids dividing by zero.
            const float a = t.a + (1 - t.a) * b.a;
            Color c{0, 0, 0, a};
            if (a > 0) {
                c.r = (t.r * t.a + b.r * b.a * (1 - t.a)) / a;
                c.g = (t.g * t.a + b.g * b.a * (1 - t.a)) / a;
                c.b = (t.b * t.a + b.b * b.a * (1 - t.a)) / a;
            }
            if (tint) {
                // A test colour of pure red leaves red alone and takes 1 from green and blue;
                // nothing is clamped here.
                c.r -= 1 - test.r;
                c.g -= 1 - test.g;
                c.b -= 1 - test.b;
            }
            out->setPixel(x, y, c);
        }
    out->apply();
    return out;
}

void ThumbnailMaker_bad::onEnable() {
    // With a texture missing, made_ stays false, so a later enable tries again.
    if (made_ || !background || !overlay) return;
    made_ = true;
    auto tex = AlphaBlend(*background, *overlay, false, test);
    if (auto* img = gameObject()->getComponent<ui::Image>())
        img->setSprite(Sprite::create(tex, Rect{0, 0, 512, 512}, {0.5f, 0.5f}, 100));
}

}  // namespace zt
