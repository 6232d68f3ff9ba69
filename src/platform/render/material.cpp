/*
 * Holds a material's shader and its property values, stored under integer ids that
 * Shader::propertyToID gives for names. The setters all end in slot, which finds or adds the entry
 * and raises the version; the typed getters return the fallback, or null for a texture, when the
 * entry is missing or of an unsuitable type. A texture's scale and offset share one vector, named
 * after the texture with "_ST" added.
 */
#include "platform/render/material.h"

#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace zt::platform {

TextureRef::TextureRef(std::shared_ptr<Texture> t) : owned_(std::move(t)) {}
TextureRef::TextureRef(const Texture* t) : raw_(t) {
    if (t) token_ = t->lifeToken();
}
const Texture* TextureRef::get() const {
    if (owned_) return owned_.get();
    // The token is tested before the pointer is given out, so a destroyed texture reads as null.
    // This does not keep the texture alive.
    return raw_ && !token_.expired() ? raw_ : nullptr;
}

int MaterialProperties::id(const std::string& name) { return Shader::propertyToID(name); }

// Keeps one entry per id. The reference holds only until the next entry is added, which may move
// the list. The version rises even if the same value is written again.
MaterialProperties::Entry& MaterialProperties::slot(int id, PropertyType type) {
    ++version_;
    for (auto& e : entries_)
        if (e.id == id) {
            e.type = type;
            return e;
        }
    entries_.push_back(Entry{id, type, {0, 0, 0, 0}, {}});
    return entries_.back();
}

const MaterialProperties::Entry* MaterialProperties::find(int id) const {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

void MaterialProperties::setFloat(int id, float v) {
    Entry& e = slot(id, PropertyType::Float);
    e.v[0] = v;
    // Lets go of a texture the entry may have held under its former type.
    e.texture = {};
}
void MaterialProperties::setVector(int id, Vec4 v) {
    Entry& e = slot(id, PropertyType::Vector);
    e.v[0] = v.x;
    e.v[1] = v.y;
    e.v[2] = v.z;
    e.v[3] = v.w;
    e.texture = {};
}
void MaterialProperties::setTexture(int id, TextureRef t) {
    Entry& e = slot(id, PropertyType::Texture);
    e.texture = std::move(t);
}

void MaterialProperties::setTextureOffset(const std::string& name, Vec2 o) {
    // x and y are the scale, z and w the offset, and the fallback is scale 1 with no offset.
    // Setting offset (0.5, 0) after scale (2, 2) stores (2, 2, 0.5, 0).
    Vec4 st = getVector(name + "_ST", {1, 1, 0, 0});
    setVector(name + "_ST", {st.x, st.y, o.x, o.y});
}
void MaterialProperties::setTextureScale(const std::string& name, Vec2 s) {
    Vec4 st = getVector(name + "_ST", {1, 1, 0, 0});
    setVector(name + "_ST", {s.x, s.y, st.z, st.w});
}
Vec2 MaterialProperties::getTextureOffset(const std::string& name) const {
    Vec4 st = getVector(name + "_ST", {1, 1, 0, 0});
    return {st.z, st.w};
}
Vec2 MaterialProperties::getTextureScale(const std::string& name) const {
    Vec4 st = getVector(name + "_ST", {1, 1, 0, 0});
    return {st.x, st.y};
}

float MaterialProperties::getFloat(const std::string& name, float fallback) const {
    const Entry* e = find(id(name));
    // A vector read as a float gives its first component.
    return e && e->type != PropertyType::Texture ? e->v[0] : fallback;
}
Color MaterialProperties::getColor(const std::string& name, Color fallback) const {
    const Entry* e = find(id(name));
    return e && e->type == PropertyType::Vector ? Color{e->v[0], e->v[1], e->v[2], e->v[3]} : fallback;
}
Vec4 MaterialProperties::getVector(const std::string& name, Vec4 fallback) const {
    const Entry* e = find(id(name));
    return e && e->type == PropertyType::Vector ? Vec4{e->v[0], e->v[1], e->v[2], e->v[3]} : fallback;
}
const Texture* MaterialProperties::getTexture(const std::string& name) const {
    const Entry* e = find(id(name));
    return e && e->type == PropertyType::Texture ? e->texture.get() : nullptr;
}

// ---- Material ----

Material::Material(std::shared_ptr<Shader> shader) : shader_(shader ? std::move(shader) : Shader::spriteDefault()) {
    name_ = shader_->name();
}
Material::Material(const Material& o)
    : MaterialProperties(o), shader_(o.shader_), name_(o.name_ + " (Instance)"), queue_(o.queue_) {}

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
}
std::shared_ptr<Material> Material::create(const std::string& shaderName) {
    auto s = Shader::find(shaderName);
    return s ? std::make_shared<Material>(s) : nullptr;
}
std::shared_ptr<Material> Material::defaultSprite() {
    // Made on the first call and shared from then on, so a property set on it shows for every
    // user.
    static std::shared_ptr<Material> m = std::make_shared<Material>(Shader::spriteDefault());
    return m;
}
void Material::setShader(std::shared_ptr<Shader> s) {
    // Null is ignored because passCount and renderQueue use the shader unchecked. The material's
    // name does not change.
    if (s) shader_ = std::move(s);
}
int Material::passCount() const { return shader_->passCount(); }
int Material::renderQueue() const { return queue_ >= 0 ? queue_ : shader_->renderQueue(); }

}  // namespace zt::platform
