#include "platform/render/sprite.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace zt::platform {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, Vec4 border)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), ppu_(ppu > 0 ? ppu : 100), border_(border) {
    if (texture_) name_ = texture_->name();
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, Vec4 border) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, ppu, border);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, float ppu) {
    if (!texture) return nullptr;
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    return create(std::move(texture), r, {0.5f, 0.5f}, ppu);
}

Vec4 Sprite::uvRect() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    float w = float(texture_->width()), h = float(texture_->height());
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

void installRenderResourceLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    auto loadTexture = [](const std::string& name) -> std::shared_ptr<Texture2D> {
        std::string path = Resources::findAsset(name, {".png", ".jpg", ".jpeg"});
        if (path.empty()) return nullptr;
        std::string err;
        auto t = Texture2D::loadFile(path, {}, &err);
        if (!t) {
            Log::warning("texture '" + name + "': " + err);
            return nullptr;
        }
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
        auto s = Sprite::create(t, 100);
        s->setName(name);
        return s;
    });
}

}  // namespace zt::platform
