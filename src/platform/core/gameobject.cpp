/*
 * Holds the transform tree with its cached world poses, and the objects whose active state decides
 * which components run. Setters change local values and mark the subtree stale; a later read
 * recomputes the pose from the parent down. Activation works alike: cached flags are updated over
 * the subtree first, then components are woken or disabled through Engine. Creation, reparenting
 * and destruction keep parent links, child lists and scene membership in agreement.
 */
#include "platform/core/gameobject.h"

#include <algorithm>

#include "platform/core/core_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace zt::platform {

// ---- Transform ----

void Transform::refresh() const {
    // Brings stale ancestors up to date first. With an unrotated parent at x 10 and scale 2, a
    // local x of 3 gives 10 + 2 * 3 = 16.
    if (parent_) {
        const Transform& p = parent_->refreshed();
        world_ = p.world_ * Mat4::trs(localPos_, localRot_, localScale_);
        worldPos_ = p.world_.transformPoint(localPos_);
        // Normalised at each level so rounding errors do not build up down a deep chain.
        worldRot_ = (p.worldRot_ * localRot_).normalized();
        // A product per axis. Under a rotated parent with uneven scale the matrix can hold shear,
        // which this value cannot express.
        worldScale_ = p.worldScale_.scaled(localScale_);
    } else {
        world_ = Mat4::trs(localPos_, localRot_, localScale_);
        worldPos_ = localPos_;
        worldRot_ = localRot_;
        worldScale_ = localScale_;
    }
    stale_ = false;
}

void Transform::invalidate() {
    if (stale_) return;
    // Set before watchers are told, so one that reads the pose in its callback gets it recomputed.
    stale_ = true;
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->worldPoseChanged();
    for (Transform* c : children_) c->invalidate();
}

// The link lives in the watcher itself, so a watcher can be on one transform at a time.
void Transform::addWatcher(TransformWatcher* w) {
    w->nextWatcher_ = watchers_;
    watchers_ = w;
}

void Transform::removeWatcher(TransformWatcher* w) {
    // Walks the links, not the nodes, so the head needs no special case; an absent watcher changes
    // nothing.
    for (TransformWatcher** p = &watchers_; *p; p = &(*p)->nextWatcher_)
        if (*p == w) {
            *p = w->nextWatcher_;
            w->nextWatcher_ = nullptr;
            return;
        }
}

void Transform::setPosition(Vec3 p) {
    // The inverse of refresh: world x 16 under an unrotated parent at 10 with scale 2 is stored as
    // (16 - 10) / 2 = 3.
    const Vec3 local = parent_ ? parent_->worldToLocal().transformPoint(p) : p;
    if (sameBits(localPos_, local)) return;
    localPos_ = local;
    invalidate();
}

void Transform::setRotation(Quat q) {
    const Quat local = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    if (sameBits(localRot_, local)) return;
    localRot_ = local;
    invalidate();
}

// A transform counts as its own child here, which is how setParent also refuses a parent equal to
// itself.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && p->isChildOf(this)) {
        Log::error("setParent: '" + go_->name() + "' cannot become a child of its own descendant");
        return;
    }
    // Active state and world pose are read before any link changes, since both depend on the old
    // parent.
    bool wasActive = go_->activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    // The reads above left the pose fresh, so this really marks it. Joining the new parent already
    // stale also keeps the rule that a stale parent has no fresh children.
    invalidate();
    if (p) {
        p->children_.push_back(this);
        // A scene change follows the new parent only; detaching to no parent stays in the present
        // scene.
        if (p->go_->scene_ != go_->scene_) moveToScene(go_, p->go_->scene_);
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under parent scale 2 gives local 3. With a parent scale near zero the
        // world value is kept, avoiding a huge or infinite result.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        invalidate();
    }
    // Moving an active object under an inactive parent disables its components here, and the
    // reverse wakes them.
    go_->propagateActive(wasActive);
}

Transform* Transform::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->go_->isDestroying() || c->go_->name() != head) continue;
        if (slash == std::string::npos) return c;
        // With "a/b/c" this looks for "b/c" below "a". If that fails the loop goes on, so a second
        // child named "a" gets its turn.
        if (Transform* r = c->find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

// Depth first: a match deep under the first child wins over a direct second child of that name.
Transform* Transform::findDeep(const std::string& name) const {
    for (Transform* c : children_) {
        if (c->go_->isDestroying()) continue;
        if (c->go_->name() == name) return c;
        if (Transform* r = c->findDeep(name)) return r;
    }
    return nullptr;
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return int(std::find(s.begin(), s.end(), this) - s.begin());
    }
    // A root has no sibling list, so its index is the number of roots before it in the scene's
    // list, past empty slots.
    int i = 0;
    for (auto& o : go_->scene_->objects_) {
        if (!o) continue;
        if (o.get() == go_) return i;
        if (!o->transform_.parent_) ++i;
    }
    return 0;
}

void Transform::setSiblingIndex(int i) {
    if (!parent_) return;  // root order follows creation order
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal: with three siblings two remain, so any index from 2 up means
    // last. setAsLastSibling relies on this with its huge index.
    i = std::clamp(i, 0, int(s.size()));
    s.insert(s.begin() + i, this);
}

// ---- GameObject ----

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::create(const std::string& name, Transform* parent) {
    CoreState& st = core();
    Scene* scene = nullptr;
    if (parent) scene = parent->gameObject()->scene_;
    else if (st.building) scene = st.building;
    else if (st.active) scene = st.active;
    else {
        // No scene yet: make an unnamed one so objects always belong somewhere.
        auto s = std::make_unique<Scene>();
        s->name_ = "Untitled";
        s->loaded_ = true;
        st.active = s.get();
        st.scenes.push_back(std::move(s));
        scene = st.active;
    }
    auto go = std::unique_ptr<GameObject>(new GameObject(name, scene));
    GameObject* raw = go.get();
    raw->placeSerial_ = st.nextPlace++;
    scene->addObject(std::move(go));
    if (parent) {
        // Linked directly, without setParent: a new transform starts stale, and with no components
        // yet there is nobody to notify.
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->activeCache_ = parent->gameObject()->activeCache_;
    }
    return raw;
}

bool GameObject::computeActive() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
    bool now = computeActive();
    // Nothing to announce when the result is the same, as when an object is switched on under an
    // inactive parent.
    if (now == wasActive || destroying_) {
        activeCache_ = now;
        return;
    }
    // Every cached flag of the subtree is right before any callback runs, so
    // handlers see a consistent hierarchy.
    std::vector<GameObject*> affected{this};
    // The list grows while it is walked, hence the index. A child switched off itself is left out
    // with its subtree, as it was inactive before and stays so.
    for (size_t i = 0; i < affected.size(); ++i) {
        affected[i]->activeCache_ = now;
        for (Transform* t : affected[i]->transform_.children())
            if (t->gameObject()->activeSelf_) affected.push_back(t->gameObject());
    }
    for (GameObject* g : affected) {
        if (g->destroying_) continue;
        // Copy: callbacks may add components or children.
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->destroying_) continue;
            if (now) {
                // wake checks the active flag again, so if an earlier handler switched the object
                // off, this does nothing.
                Engine::wake(c);
            } else {
                Routines::stopOwnedBy(c);
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    Engine::relist(c);
                    c->onDisable();
                }
            }
        }
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->order_ = core().nextOrder++;
    raw->notePerFrameWork();
    // Listed before it can wake, so its awake finds it through getComponent.
    components_.push_back(std::move(c));
    // On an object already going it goes with it, never waking.
    if (destroying_) raw->destroying_ = true;
    else Engine::componentAttached(raw);
}

void GameObject::dontDestroyOnLoad() {
    // Moves the whole tree, even when called on a child.
    GameObject* r = transform_.root()->gameObject();
    moveToScene(r, &persistentSceneRef());
}

void GameObject::destroy(GameObject* go) {
    if (go && !go->destroying_) Engine::queueDestroy(go);
}
void GameObject::destroy(Component* c) {
    if (c && !c->destroying_) Engine::queueDestroy(c);
}
// Also takes an object already queued; its queued handle then reads empty at the flush.
void GameObject::destroyImmediate(GameObject* go) {
    if (go) destroyObjectNow(go);
}
void GameObject::destroyImmediate(Component* c) {
    if (c) destroyComponentNow(c);
}

// A snapshot, with loaded scenes in load order and the persistent one last, so the single-result
// lookups prefer the earliest loaded scene.
std::vector<GameObject*> GameObject::allObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    auto add = [&](Scene* s) {
        s->forEachObject([&](GameObject* o) {
            if (!o->destroying_ && (includeInactive || o->activeInHierarchy())) out.push_back(o);
        });
    };
    for (auto& s : core().scenes) add(s.get());
    add(&persistentSceneRef());
    return out;
}

// A plain name matches at any depth. With a slash the first part must be a root, and a path
// leading to an inactive object is passed over for the next matching root.
GameObject* GameObject::find(const std::string& name) {
    size_t slash = name.find('/');
    for (GameObject* g : allObjects(false)) {
        if (slash == std::string::npos) {
            if (g->name_ == name) return g;
        } else if (!g->transform_.parent() && g->name_ == name.substr(0, slash)) {
            if (Transform* t = g->transform_.find(name.substr(slash + 1)))
                if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::findWithTag(const std::string& tag) {
    for (GameObject* g : allObjects(false))
        if (g->tag_ == tag) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::findAllWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : allObjects(false))
        if (g->tag_ == tag) out.push_back(g);
    return out;
}

}  // namespace zt::platform
