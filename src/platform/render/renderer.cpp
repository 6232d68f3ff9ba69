/*
 * Gathers triangles from many sources into one sorted, merged list and tracks which renderers came
 * into view or left it. Submissions to a draw list take the current key and clip rectangle, are
 * stored as items, and become batches only when finish() runs. Renderers enter a process-wide
 * registry on construction; cameras mark them seen during a frame, and the publish step afterwards
 * turns those marks into visibility flags and listener calls. Layer names, overlay callbacks and
 * the registry are function-local statics without locking, so all of it belongs on one thread.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/core/gameobject.h"
#include "platform/render/render_index.h"
#include "platform/render/shader.h"

namespace zt::platform {

// ---- Bounds ----

void Bounds::encapsulate(Vec3 p) {
    // An invalid box holds no usable corners, so the first point becomes both of them; merging it
    // with the zeroed defaults would drag the origin into the box.
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}
void Bounds::encapsulate(const Bounds& b) {
    // An unknown box adds nothing, rather than making the result unknown.
    if (!b.valid) return;
    encapsulate(b.min);
    encapsulate(b.max);
}
bool Bounds::intersects2D(const Bounds& o) const {
    // Unknown extents count as overlapping, so culling never drops something it can't measure.
    // Boxes that only touch at an edge overlap too.
    if (!valid || !o.valid) return true;
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
}
Bounds Bounds::transformed(const Mat4& m, Vec3 a, Vec3 b) {
    Bounds r;
    // The bits of i pick each corner's x, y and z: i = 5 gives b.x, a.y, b.z. All eight are needed
    // because a rotation can make any corner the extreme one.
    for (int i = 0; i < 8; ++i)
        r.encapsulate(m.transformPoint({(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z}));
    return r;
}

// ---- SortingLayers ----

namespace {
// An id is a layer's lasting identity and its position in the list is its drawing order; the two
// are independent. Id 0 is reserved for "Default".
struct LayerTable {
    struct L { int id; std::string name; };
    std::vector<L> order;  // drawing order
    int nextId = 1;
    LayerTable() { order = {{1, "Bg"}, {0, "Default"}, {2, "FgFlash"}}; nextId = 3; }
};
LayerTable& layers() {
    static LayerTable t;
    return t;
}
}  // namespace

// Replaces the order while names that survive keep their ids, so renderers storing an id follow
// their layer to its new place. Ids of dropped names are not handed out again.
void SortingLayers::define(const std::vector<std::string>& names) {
    LayerTable& t = layers();
    std::vector<LayerTable::L> old = t.order;
    t.order.clear();
    for (const auto& n : names) {
        int id = -1;
        for (auto& o : old)
            if (o.name == n) id = o.id;
        if (n == "Default") id = 0;
        if (id < 0) id = t.nextId++;
        t.order.push_back({id, n});
    }
    // Id 0 is the fallback of idOf() and rank(), so it must stay in the list; when the caller
    // leaves it out it goes in at the bottom.
    if (std::none_of(t.order.begin(), t.order.end(), [](auto& l) { return l.id == 0; }))
        t.order.insert(t.order.begin(), {0, "Default"});
}
int SortingLayers::add(const std::string& name) {
    LayerTable& t = layers();
    for (auto& l : t.order)
        if (l.name == name) return l.id;
    t.order.push_back({t.nextId++, name});
    return t.order.back().id;
}
int SortingLayers::idOf(const std::string& name) {
    for (auto& l : layers().order)
        if (l.name == name) return l.id;
    return 0;
}
bool SortingLayers::exists(const std::string& name) {
    for (auto& l : layers().order)
        if (l.name == name) return true;
    return false;
}
std::string SortingLayers::nameOf(int id) {
    for (auto& l : layers().order)
        if (l.id == id) return l.name;
    return "Default";
}
// An id that is no longer listed sorts with "Default". With the initial table, rank(2) is 2 and
// rank(99) is 1, the position of id 0.
int SortingLayers::rank(int id) {
    const auto& o = layers().order;
    int def = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        if (o[i].id == id) return int(i);
        if (o[i].id == 0) def = int(i);
    }
    return def;
}
std::vector<std::string> SortingLayers::names() {
    std::vector<std::string> out;
    for (auto& l : layers().order) out.push_back(l.name);
    return out;
}

// ---- DrawList ----

void DrawList::setClipRect(Rect r) {
    // Rectangles are appended, never overwritten, because earlier items refer to theirs by index.
    // Setting an equal rectangle again gives a new index, which keeps the items on either side
    // from merging.
    clips_.push_back(r);
    clip_ = int(clips_.size()) - 1;
}

// Must run before the item's indices are appended, since firstIndex is the current end of the
// index array. The reference returned lasts only until the next push.
DrawList::Item& DrawList::push(const Texture* t, const Material* m, const MaterialPropertyBlock* b, uint32_t n) {
    Item it{key_, uint32_t(items_.size()), t, m, b, clip_, uint32_t(indices_.size()), n};
    items_.push_back(it);
    return items_.back();
}

void DrawList::add(const Vertex* v, size_t nv, const uint32_t* idx, size_t ni, const Texture* texture,
                   const Material* material, const Mat4& m, const MaterialPropertyBlock* block) {
    if (nv == 0 || ni < 3) return;
    // Drops an incomplete last triangle: 7 indices become 6.
    ni -= ni % 3;
    uint32_t base = uint32_t(vertices_.size());
    // Vertices are transformed on submission, so items with different transforms can still share a
    // batch.
    for (size_t i = 0; i < nv; ++i) vertices_.push_back({m.transformPoint(v[i].position), v[i].uv, v[i].color});
    push(texture, material, block, uint32_t(ni));
    for (size_t i = 0; i < ni; ++i) {
        uint32_t k = idx[i];
        // An index past the vertex count falls back to the item's first vertex, so it can't reach
        // into another item's vertices or beyond the array.
        indices_.push_back(k < nv ? base + k : base);
    }
}

void DrawList::addQuad(const Vertex c[4], const Texture* texture, const Material* material, const Mat4& m,
                       const MaterialPropertyBlock* block) {
    static const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    add(c, 4, quad, 6, texture, material, m, block);
}

// Both the returned pointer and indicesOut point into growing vectors, so the caller must fill
// them before anything else is submitted to this list.
Vertex* DrawList::allocate(size_t nv, size_t ni, uint32_t** indicesOut, const Texture* texture,
                           const Material* material, const MaterialPropertyBlock* block) {
    ni -= ni % 3;
    size_t base = vertices_.size();
    vertices_.resize(base + nv);
    push(texture, material, block, uint32_t(ni));
    size_t ibase = indices_.size();
    indices_.resize(ibase + ni, uint32_t(base));
    // The caller writes indices relative to its first vertex; finish() rebases.
    rebase_.push_back({uint32_t(ibase), uint32_t(ni), uint32_t(base)});
    *indicesOut = indices_.data() + ibase;
    return vertices_.data() + base;
}

// Empties the list for reuse and resets key and clip, but the sorting mode stays as it was set.
void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    items_.clear();
    clips_.clear();
    sorted_.clear();
    batches_.clear();
    rebase_.clear();
    clip_ = -1;
    key_ = {};
}

void DrawList::finish() {
    // Turns caller-relative indices into absolute ones: with base 4, a written 0, 1, 2 becomes 4,
    // 5, 6. The record is then cleared so that a second finish() doesn't add the base again.
    for (const Rebase& r : rebase_)
        for (uint32_t i = 0; i < r.count; ++i) indices_[r.first + i] += r.base;
    rebase_.clear();
    order_.resize(items_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = uint32_t(i);
    // The sort moves item numbers, not items. Being stable, it keeps full ties in submission
    // order; in Submission mode the order is left untouched.
    if (sorting_ == Sorting::ByKey)
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            const DrawKey& x = items_[a].key;
            const DrawKey& y = items_[b].key;
            if (x.queue != y.queue) return x.queue < y.queue;
            if (x.layer != y.layer) return x.layer < y.layer;
            if (x.order != y.order) return x.order < y.order;
            // Reversed compared with the other fields: the larger depth goes first, so nearer
            // things are painted over farther ones.
            if (x.depth != y.depth) return x.depth > y.depth;
            return false;
        });
    sorted_.clear();
    sorted_.reserve(indices_.size());
    batches_.clear();
    for (uint32_t i : order_) {
        const Item& it = items_[i];
        if (it.indexCount == 0) continue;
        if (!batches_.empty()) {
            Batch& b = batches_.back();
            // Only neighbours in the sorted order merge, since joining across a different item
            // would change what covers what. Textures A, A, B, A give three batches; two adjacent
            // quads of 6 indices give one of 12.
            if (b.texture == it.texture && b.material == it.material && b.block == it.block && b.clip == it.clip) {
                sorted_.insert(sorted_.end(), indices_.begin() + it.firstIndex,
                               indices_.begin() + it.firstIndex + it.indexCount);
                b.indexCount += it.indexCount;
                continue;
            }
        }
        batches_.push_back({it.texture, it.material, it.block, it.clip, uint32_t(sorted_.size()), it.indexCount});
        sorted_.insert(sorted_.end(), indices_.begin() + it.firstIndex, indices_.begin() + it.firstIndex + it.indexCount);
    }
}

// ---- Renderer ----

namespace {
// Never destroyed: renderers may outlive the statics at exit.
std::vector<Renderer*>& rendererRegistry() {
    static auto* r = new std::vector<Renderer*>;
    return *r;
}
uint64_t g_rendererSeq = 0;
// Marked by a camera in the frame being drawn / visible after the last one.
struct Sight {
    std::vector<Renderer*> seen, visible;
};
Sight& sight() {
    static auto* s = new Sight;
    return *s;
}
void eraseOne(std::vector<Renderer*>& v, Renderer* r) {
    auto it = std::find(v.begin(), v.end(), r);
    if (it != v.end()) v.erase(it);
}

// Overlay callbacks, kept sorted by order, with ids counting up from 1.
struct OverlayTable {
    std::vector<RenderOverlays::Entry> list;
    int nextId = 1;
};
OverlayTable& overlays() {
    static OverlayTable t;
    return t;
}
}  // namespace

// The sequence number gives a repeatable creation order, which the registry can't, because removal
// reshuffles it. The stored index lets the destructor find its slot without a search.
Renderer::Renderer() : seq_(++g_rendererSeq) {
    auto& r = rendererRegistry();
    registryIndex_ = r.size();
    r.push_back(this);
    RenderIndex::markStale(this);
}

Renderer::~Renderer() {
    RenderIndex::forget(this);
    // Every entry goes, whatever the flags say: the seen list can hold one
    // twice (marked by a camera drawn between frames), and a stale entry
    // would be read by the next frame's publish.
    if (visible_) eraseOne(sight().visible, this);
    std::erase(sight().seen, this);
    auto& r = rendererRegistry();
    if (registryIndex_ < r.size() && r[registryIndex_] == this) {
        // Swap removal: the last renderer moves into the freed slot and its stored index is
        // updated to match. This also works when the last one is this renderer.
        r[registryIndex_] = r.back();
        r[registryIndex_]->registryIndex_ = registryIndex_;
        r.pop_back();
    }
}

const std::vector<Renderer*>& Renderer::all() { return rendererRegistry(); }

std::string Renderer::sortingLayerName() const { return SortingLayers::nameOf(layerId_); }
void Renderer::setSortingLayerName(const std::string& n) { layerId_ = SortingLayers::idOf(n); }

// Copies the shared material, or the default when there is none, so edits don't reach other
// renderers. Later calls return the same copy until setSharedMaterial() replaces it, after which
// the next call copies again.
Material* Renderer::material() {
    if (!instanced_ || !material_) {
        material_ = std::make_shared<Material>(material_ ? *material_ : *Material::defaultSprite());
        instanced_ = true;
    }
    return material_.get();
}

const Material* Renderer::drawMaterial() const {
    return material_ ? material_.get() : Material::defaultSprite().get();
}

DrawKey Renderer::keyFor(const RenderView& view) const {
    DrawKey k;
    k.queue = drawMaterial()->renderQueue();
    // The rank is looked up for each key rather than stored, so a redefined layer order takes
    // effect without touching the renderers.
    k.layer = SortingLayers::rank(layerId_);
    k.order = order_;
    Vec3 p = const_cast<Renderer*>(this)->transform().position();
    // Clip-space z grows with the distance from the camera.
    const Mat4& v = view.viewProjection;
    k.depth = v.at(2, 0) * p.x + v.at(2, 1) * p.y + v.at(2, 2) * p.z + v.at(2, 3);
    return k;
}

bool Renderer::drawable() const {
    GameObject* go = gameObject();
    return go && !go->isDestroying() && enabled() && go->activeInHierarchy();
}

// The listener hears only later changes, not the current state. Ids are unique within this
// renderer only.
int Renderer::addVisibilityListener(std::function<void(bool)> fn) {
    listeners_.push_back({nextListener_, std::move(fn)});
    return nextListener_++;
}
void Renderer::removeVisibilityListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.id == id; }),
                     listeners_.end());
}

void Renderer::boundsChanged() { RenderIndex::markStale(this); }
void Renderer::worldPoseChanged() { RenderIndex::markStale(this); }

// Repeated marks in one frame, as from several cameras, cost nothing. A renderer that is already
// visible needs just the frame number, since publishing checks that against the visible list.
void Renderer::markSeen(int64_t frame) {
    if (seenFrame_ == frame) return;
    if (!visible_) sight().seen.push_back(this);
    seenFrame_ = frame;
}

void Renderer::setVisible(bool on) {
    visible_ = on;
    // Works on a copy because a listener may add or remove listeners, or destroy this renderer,
    // while the loop runs. One removed during the round is therefore still called.
    auto copy = listeners_;
    for (auto& l : copy) l.fn(on);
}

// Call after all cameras have marked with the same frame number; a visible renderer whose last
// mark carries another number is reported as gone.
void Renderer::publishVisibility(int64_t frame) {
    Sight& s = sight();
    // Only changes are visited: what came into view, and what left it.
    // Raw pointers for the flags (the lists hold live renderers only; one whose
    // object awaits destruction already reads as an empty handle), handles
    // for the listeners, which may destroy renderers.
    std::vector<Renderer*> left, came;
    for (Renderer* r : s.visible)
        if (r->seenFrame_ != frame) left.push_back(r);
    // Collected first and erased here, because erasing from the visible list while walking it
    // would break the loop above.
    for (Renderer* r : left) {
        eraseOne(s.visible, r);
        r->visible_ = false;
    }
    // Seen may hold one twice, or one marked by a camera drawn outside a frame.
    for (Renderer* r : s.seen)
        if (!r->visible_ && r->seenFrame_ == frame) {
            // Setting the flag at once makes a second entry for the same renderer fail the test,
            // so it is added and announced only once.
            r->visible_ = true;
            s.visible.push_back(r);
            came.push_back(r);
        }
    s.seen.clear();
    auto bySeq = [](const Renderer* a, const Renderer* b) { return a->seq_ < b->seq_; };
    // Listeners run in creation order, whatever order the cameras found the renderers in.
    // Departures are announced before arrivals.
    std::sort(came.begin(), came.end(), bySeq);
    std::sort(left.begin(), left.end(), bySeq);
    std::vector<Handle<Renderer>> cameIn(came.begin(), came.end()), wentOut(left.begin(), left.end());
    // Listeners may destroy renderers: every flag is right before any runs.
    for (auto& h : wentOut)
        if (Renderer* r = h.get()) r->setVisible(false);
    for (auto& h : cameIn)
        if (Renderer* r = h.get()) r->setVisible(true);
}

// ---- RenderOverlays ----

int RenderOverlays::add(int order, Fn fn) {
    OverlayTable& t = overlays();
    t.list.push_back({t.nextId, order, std::move(fn)});
    // Stable, so callbacks with equal order run in the order they were added.
    std::stable_sort(t.list.begin(), t.list.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return t.nextId++;
}
void RenderOverlays::remove(int id) {
    auto& l = overlays().list;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& e) { return e.id == id; }), l.end());
}
// This is the live list, so add() or remove() must not be called while walking it.
const std::vector<RenderOverlays::Entry>& RenderOverlays::entries() { return overlays().list; }

}  // namespace zt::platform
