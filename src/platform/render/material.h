// Materials: a shader plus named properties (floats, colours, vectors,
// textures and their offset-scale), and property blocks that override them
// per renderer without making a new material.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace zt::platform {

class Texture;
class Shader;

enum class PropertyType { Float, Vector, Texture };

// A texture reference that is either owning or a weak view of a texture the
// caller keeps alive (pool textures, the camera image); it reads null once the
// texture is gone.
class TextureRef {
public:
    TextureRef() = default;
    TextureRef(std::shared_ptr<Texture> t);
    TextureRef(const Texture* t);
    const Texture* get() const;

private:
    std::shared_ptr<Texture> owned_;
    const Texture* raw_ = nullptr;
    std::weak_ptr<void> token_;
};

class MaterialProperties {
public:
    struct Entry {
        int id;
        PropertyType type;
        float v[4];
        TextureRef texture;
    };

    void setFloat(const std::string& name, float v) { setFloat(id(name), v); }
    void setInt(const std::string& name, int v) { setFloat(id(name), float(v)); }
    void setColor(const std::string& name, Color c) { setVector(id(name), Vec4{c.r, c.g, c.b, c.a}); }
    void setVector(const std::string& name, Vec4 v) { setVector(id(name), v); }
    void setTexture(const std::string& name, std::shared_ptr<Texture> t) { setTexture(id(name), TextureRef(std::move(t))); }
    void setTexture(const std::string& name, const Texture* t) { setTexture(id(name), TextureRef(t)); }
    void setTextureOffset(const std::string& name, Vec2 offset);
    void setTextureScale(const std::string& name, Vec2 scale);

    float getFloat(const std::string& name, float fallback = 0) const;
    int getInt(const std::string& name, int fallback = 0) const { return int(getFloat(name, float(fallback))); }
    Color getColor(const std::string& name, Color fallback = Color::white()) const;
    Vec4 getVector(const std::string& name, Vec4 fallback = {}) const;
    const Texture* getTexture(const std::string& name) const;
    Vec2 getTextureOffset(const std::string& name) const;
    Vec2 getTextureScale(const std::string& name) const;
    bool hasProperty(const std::string& name) const { return find(id(name)) != nullptr; }

    void setFloat(int id, float v);
    void setVector(int id, Vec4 v);
    void setTexture(int id, TextureRef t);
    const Entry* find(int id) const;

    void clear() { entries_.clear(); ++version_; }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    // Changes with every write, so the draw code can skip unchanged state.
    uint64_t version() const { return version_; }

private:
    static int id(const std::string& name);
    Entry& slot(int id, PropertyType type);
    std::vector<Entry> entries_;
    uint64_t version_ = 0;
};

using MaterialPropertyBlock = MaterialProperties;

class Material : public MaterialProperties {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy shares the shader and copies the properties (a per-renderer instance).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Material> create(const std::string& shaderName);  // null when unknown
    // The shared material sprites and meshes use when given none.
    static std::shared_ptr<Material> defaultSprite();

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> s);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int passCount() const;
    // Draw order bucket: lower queues draw first. -1 takes the shader's.
    int renderQueue() const;
    void setRenderQueue(int q) { queue_ = q; }

    // "_Color" and "_MainTex" shortcuts.
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { MaterialProperties::setColor("_Color", c); }
    using MaterialProperties::setColor;
    const Texture* mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
    void setMainTexture(const Texture* t) { setTexture("_MainTex", t); }
    Vec2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vec2 o) { setTextureOffset("_MainTex", o); }
    Vec2 mainTextureScale() const { return getTextureScale("_MainTex"); }
    void setMainTextureScale(Vec2 s) { setTextureScale("_MainTex", s); }

private:
    std::shared_ptr<Shader> shader_;
    std::string name_;
    int queue_ = -1;
};

}  // namespace zt::platform
