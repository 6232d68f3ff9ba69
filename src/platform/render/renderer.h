// What every drawn thing shares: the Renderer component base (sorting layer and
// order, material, property block, bounds, visibility) and the DrawList through
// which renderers, world text, particles and the interface toolkit submit
// triangles.
//
// A frame, per camera: every enabled renderer on an active object whose layer
// the camera's culling mask holds, whose bounds meet the view (found through
// the RenderIndex) and that has something to draw, is asked to emit() into
// the camera's DrawList (without GL it is only marked seen). The list is sorted by (render queue,
// sorting layer, sorting order, distance from the camera far to near,
// submission order), runs of equal texture/material/property block/clip are
// merged, and the result is drawn in one vertex upload.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/gameobject.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace zt::platform {

class Camera;
class Texture;

struct Vertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// Axis-aligned box in world space; an invalid box means "unknown" (never culled).
struct Bounds {
    Vec3 min{}, max{};
    bool valid = false;
    void encapsulate(Vec3 p);
    void encapsulate(const Bounds& b);
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    // Overlap in x and y (the renderer is 2D; z does not cull).
    bool intersects2D(const Bounds& o) const;
    static Bounds transformed(const Mat4& m, Vec3 localMin, Vec3 localMax);
};

// Named sorting layers in drawing order. "Bg", "Default" and "FgFlash" exist
// from the start (in that order); define() replaces the list. An unknown name
// resolves to "Default".
class SortingLayers {
public:
    static void define(const std::vector<std::string>& namesInOrder);
    static int add(const std::string& name);  // appended on top; returns its id
    static int idOf(const std::string& name);  // "Default" (0) when unknown
    static bool exists(const std::string& name);
    static std::string nameOf(int id);
    static int rank(int id);  // position in the drawing order
    static std::vector<std::string> names();
};

struct DrawKey {
    int queue = 3000;
    int layer = 0;      // sorting layer rank
    int order = 0;      // sorting order
    float depth = 0;    // distance from the camera; farther draws first
};

// What a renderer is drawn for.
struct RenderView {
    const Camera* camera = nullptr;  // null for screen overlays
    Mat4 viewProjection;
    int pixelWidth = 0, pixelHeight = 0;
    Bounds worldBounds;  // what the view sees (x/y)
};

class DrawList {
public:
    enum class Sorting { ByKey, Submission };

    // Key applied to the following submissions.
    void setKey(const DrawKey& k) { key_ = k; }
    const DrawKey& key() const { return key_; }
    void setSorting(Sorting s) { sorting_ = s; }
    Sorting sorting() const { return sorting_; }
    // Scissor rectangle in target pixels (origin bottom-left) for the following
    // submissions; clearClip() ends it.
    void setClipRect(Rect pixels);
    void clearClip() { clip_ = -1; }

    // Triangles: `vertices` in the local space that `transform` maps to the
    // world (or to screen pixels for overlays), `indices` in triples. A null
    // texture takes the material's "_MainTex" (white when it has none); a null
    // material is the default sprite material. Pointers must stay valid until
    // the list is drawn, later in the same frame.
    void add(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
             const Texture* texture, const Material* material, const Mat4& transform,
             const MaterialPropertyBlock* block = nullptr);
    void add(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
             const Texture* texture, const Material* material, const Mat4& transform,
             const MaterialPropertyBlock* block = nullptr) {
        add(vertices.data(), vertices.size(), indices.data(), indices.size(), texture, material, transform, block);
    }
    // One quad: corners bottom-left, bottom-right, top-right, top-left.
    void addQuad(const Vertex corners[4], const Texture* texture, const Material* material,
                 const Mat4& transform, const MaterialPropertyBlock* block = nullptr);
    // Bulk form for emitters that already hold world-space vertices: returns
    // room for `vertexCount` vertices and `indexCount` indices (relative to the
    // first returned vertex) in one item.
    Vertex* allocate(size_t vertexCount, size_t indexCount, uint32_t** indicesOut, const Texture* texture,
                     const Material* material, const MaterialPropertyBlock* block = nullptr);

    void clear();
    size_t itemCount() const { return items_.size(); }
    size_t vertexCount() const { return vertices_.size(); }
    size_t indexCount() const { return indices_.size(); }

    // Draw side: sorts and merges; then batches() and sortedIndices() describe the draw.
    struct Batch {
        const Texture* texture;
        const Material* material;
        const MaterialPropertyBlock* block;
        int clip;  // index into clipRects(), -1 for none
        uint32_t firstIndex, indexCount;
    };
    void finish();
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<uint32_t>& sortedIndices() const { return sorted_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Rect>& clipRects() const { return clips_; }

private:
    struct Item {
        DrawKey key;
        uint32_t seq;
        const Texture* texture;
        const Material* material;
        const MaterialPropertyBlock* block;
        int clip;
        uint32_t firstIndex, indexCount;
    };
    Item& push(const Texture* t, const Material* m, const MaterialPropertyBlock* b, uint32_t indexCount);
    DrawKey key_;
    Sorting sorting_ = Sorting::ByKey;
    int clip_ = -1;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Item> items_;
    std::vector<Rect> clips_;
    std::vector<uint32_t> sorted_;
    std::vector<Batch> batches_;
    std::vector<uint32_t> order_;
    struct Rebase { uint32_t first, count, base; };
    std::vector<Rebase> rebase_;
};

class Renderer : public Component, public TransformWatcher {
public:
    Renderer();
    ~Renderer() override;

    std::string sortingLayerName() const;
    void setSortingLayerName(const std::string& name);
    int sortingLayerID() const { return layerId_; }
    void setSortingLayerID(int id) { layerId_ = id; }
    int sortingOrder() const { return order_; }
    void setSortingOrder(int o) { order_ = o; }

    // The shared material (null: the default sprite material).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); instanced_ = false; }
    // This renderer's own copy of its material, made on first call; changes to
    // it affect this renderer only.
    Material* material();
    // The material drawn with (never null).
    const Material* drawMaterial() const;

    // Per-renderer property overrides; an empty block is no block.
    void setPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
    void getPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock* propertyBlock() const { return block_.empty() ? nullptr : &block_; }

    // World bounds for culling; invalid means never culled.
    virtual Bounds bounds() const { return {}; }
    // True when bounds() changes only with the transform and with this
    // renderer's own setters (which then call boundsChanged()): such
    // renderers are culled through the spatial index, and an invalid box
    // means there is nothing to draw.
    virtual bool boundsFollowTransform() const { return false; }
    // Nothing to draw as it stands (no sprite, an empty mesh, fully clear):
    // never drawn, never visible.
    virtual bool drawsNothing() const { return false; }
    // Adds this renderer's geometry. The list's key is already set from the
    // sorting fields; override keyFor() to change it.
    virtual void emit(DrawList& out, const RenderView& view) = 0;
    virtual DrawKey keyFor(const RenderView& view) const;

    // Whether any camera drew it in the last rendered frame; listeners hear
    // every change (a renderer going out of view, or back in).
    bool isVisible() const { return visible_; }
    int addVisibilityListener(std::function<void(bool)> fn);
    void removeVisibilityListener(int id);

    // Every renderer that exists, in no particular order (the draw order is the
    // sort above, ties broken by sequence()).
    static const std::vector<Renderer*>& all();
    uint64_t sequence() const { return seq_; }
    // Renderer is drawable now: enabled, on an active object that is not being destroyed.
    bool drawable() const;

    // Frame bookkeeping, called by the render pipeline: mark what a camera
    // drew, then tell the listeners of those whose visibility changed.
    void markSeen(int64_t frame);
    static void publishVisibility(int64_t frame);

protected:
    // What bounds() returns changed other than through the transform.
    void boundsChanged();

private:
    friend class RenderIndex;
    void worldPoseChanged() override;
    void setVisible(bool on);
    // The spatial index's bookkeeping.
    struct IndexEntry {
        Bounds bounds;
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells covered when filed
        int staleSlot = -1, looseSlot = -1;
        bool filed = false, watching = false;
        uint32_t stamp = 0;
    };
    IndexEntry index_;

    int layerId_ = 0;
    int order_ = 0;
    std::shared_ptr<Material> material_;
    bool instanced_ = false;
    MaterialPropertyBlock block_;
    bool visible_ = false;
    int64_t seenFrame_ = -1;
    uint64_t seq_;
    size_t registryIndex_;
    struct Listener { int id; std::function<void(bool)> fn; };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

// Screen-space drawing after every camera (the interface toolkit's overlay
// canvases). Each callback fills the list in screen pixels (origin bottom-left,
// z toward the viewer) and it is drawn in submission order over the frame.
class RenderOverlays {
public:
    using Fn = std::function<void(DrawList& list, int screenWidth, int screenHeight)>;
    static int add(int order, Fn fn);
    static void remove(int id);
    struct Entry { int id; int order; Fn fn; };
    static const std::vector<Entry>& entries();
};

}  // namespace zt::platform
