/*
 * Builds sprites over textures and teaches Resources to load textures and sprites by name. A
 * sprite request first loads the Texture2D of that name, then looks in the manifest for pivot,
 * pixels per unit and border, and falls back to a centred pivot at 100 pixels per unit. The
 * manifest is parsed once, on the first sprite load that gets as far as needing it.
 */
#include "platform/render/sprite.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/vector/manifest.h"

namespace zt::platform {

// size() divides by ppu_, so zero or negative values become 100 here.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, Vec4 border)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), ppu_(ppu > 0 ? ppu : 100), border_(border) {
    if (texture_) name_ = texture_->name();
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, Vec4 border) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, ppu, border);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, float ppu) {
    // The size is read from the texture, so null must stop here; the overload taking a rect
    // accepts a null texture.
    if (!texture) return nullptr;
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    return create(std::move(texture), r, {0.5f, 0.5f}, ppu);
}

// A rect (64, 32, 64, 32) in a 256x128 texture gives (0.25, 0.25, 0.5, 0.5). With no texture or an
// empty one it returns the full range rather than dividing by zero.
Vec4 Sprite::uvRect() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    float w = float(texture_->width()), h = float(texture_->height());
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

namespace {

// Generated sprites live under assets/sprites/, with their pixels per unit,
// pivot and 9-slice border in the manifest beside them.
const vec::Manifest& spriteManifest() {
    static vec::Manifest m = [] {
        std::string text;
        readFile(Paths::assetsDir() + "/sprites/manifest.txt", text);
        vec::Manifest parsed = vec::parseManifest(text);
        // Parse errors are logged but do not discard the manifest; entries that were parsed stay
        // usable.
        for (auto& e : parsed.errors) Log::warning("sprites/manifest.txt " + e);
        return parsed;
    }();
    return m;
}

std::string spriteAsset(const std::string& name) {
    // The name as given wins over the same name under sprites/. The result is empty when neither
    // exists.
    std::string p = Resources::findAsset(name, {".png", ".jpg", ".jpeg"});
    if (p.empty()) p = Resources::findAsset("sprites/" + name, {".png", ".jpg", ".jpeg"});
    return p;
}

}  // namespace

void installRenderResourceLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    auto loadTexture = [](const std::string& name) -> std::shared_ptr<Texture2D> {
        std::string path = spriteAsset(name);
        if (path.empty()) return nullptr;
        std::string err;
        auto t = Texture2D::loadFile(path, {}, &err);
        if (!t) {
            Log::warning("texture '" + name + "': " + err);
            return nullptr;
        }
        // Replaces the file path that loadFile set as the name with the resource name.
        t->setName(name);
        return t;
    };
    Resources::setLoader<Texture2D>(loadTexture);
    Resources::setLoader<Texture>([](const std::string& name) -> std::shared_ptr<Texture> {
        return Resources::load<Texture2D>(name);
    });
    Resources::setLoader<Sprite>([](const std::string& name) -> std::shared_ptr<Sprite> {
        auto t = Resources::load<Texture2D>(name);
        if (!t) return nullptr;
        // Manifest keys carry no folder, so "sprites/hero" and "hero" both look up "hero"; 8 is
        // the length of the prefix.
        std::string key = name.rfind("sprites/", 0) == 0 ? name.substr(8) : name;
        std::shared_ptr<Sprite> s;
        if (const vec::SpriteInfo* info = spriteManifest().find(key)) {
            Rect r{0, 0, float(t->width()), float(t->height())};
            s = Sprite::create(t, r, {info->pivotX, info->pivotY}, info->pixelsPerUnit,
                               {float(info->borderLeft), float(info->borderBottom), float(info->borderRight),
                                float(info->borderTop)});
        } else {
            s = Sprite::create(t, 100);
        }
        s->setName(name);
        return s;
    });
}

}  // namespace zt::platform
