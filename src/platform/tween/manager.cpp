// The tween manager: the list of top-level tweens and the per-frame update.
#include <algorithm>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

namespace zt::platform {

using tween::detail::Core;

namespace {

struct State {
    std::vector<std::shared_ptr<Core>> active;
    // The live part of `active` by target key, so calls by target cost what
    // that target has, not what every tween has. Entries leave in sweep().
    std::unordered_map<const void*, std::vector<Core*>> byTarget;
    uint64_t serial = 0;
    int capacity = 0;
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;
    float timeScale = 1;
    uint64_t rng = 0x9E3779B97F4A7C15ull;
    int updating = 0;
    bool resetPending = false;
};

State& state() {
    static State s;
    return s;
}

void index(Core* c) {
    if (!c->target) return;
    auto& list = state().byTarget[c->target];
    c->indexSlot = list.size();
    list.push_back(c);
}

// Takes the tween off its target's list in O(1); the list's order does not
// matter (callers sort by registration).
void unindex(Core* c) {
    if (!c->target) return;
    auto& m = state().byTarget;
    auto it = m.find(c->target);
    if (it == m.end()) return;
    auto& list = it->second;
    if (c->indexSlot >= list.size() || list[c->indexSlot] != c) return;
    list[c->indexSlot] = list.back();
    list[c->indexSlot]->indexSlot = c->indexSlot;
    list.pop_back();
    if (list.empty()) m.erase(it);
}

// Drops the killed and the nested (their sequence owns them now).
void sweep() {
    State& s = state();
    if (s.updating) return;
    std::erase_if(s.active, [](const std::shared_ptr<Core>& c) {
        if (!c->killed && !c->parent) return false;
        if (c->indexed) unindex(c.get());
        c->indexed = false;
        return true;
    });
}

bool live(const Core& c) { return !c.killed && !c.parent; }

// The live top-level tweens with the key, in the order of the list.
std::vector<Core*> withTarget(const void* target) {
    std::vector<Core*> out;
    State& s = state();
    auto it = s.byTarget.find(target);
    if (it == s.byTarget.end()) return out;
    // The dead leave the list as they are met, so each is walked over once.
    auto& list = it->second;
    for (size_t i = 0; i < list.size();) {
        Core* c = list[i];
        if (live(*c)) {
            out.push_back(c);
            ++i;
            continue;
        }
        c->indexed = false;
        list[i] = list.back();
        list[i]->indexSlot = i;
        list.pop_back();
    }
    if (list.empty()) s.byTarget.erase(it);
    if (out.size() > 1) std::sort(out.begin(), out.end(), [](Core* a, Core* b) { return a->serial < b->serial; });
    return out;
}

// Runs `f` on each live top-level tween with the key; tweens added meanwhile
// wait. The killed stay listed (dead to every call) until the next update
// sweeps the list, so a call by target never walks the whole list.
template <class F>
int forTarget(const void* target, F&& f) {
    State& s = state();
    const std::vector<Core*> hit = withTarget(target);
    if (hit.empty()) return 0;
    ++s.updating;  // the list keeps every tween in `hit` alive meanwhile
    int n = 0;
    for (Core* c : hit) {
        if (!live(*c) || c->target != target) continue;
        ++n;
        f(*c);
    }
    --s.updating;
    return n;
}

template <class F>
int forAll(F&& f) {
    State& s = state();
    ++s.updating;
    int n = 0;
    size_t count = s.active.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Core> c = s.active[i];
        if (!live(*c)) continue;
        ++n;
        f(*c);
    }
    --s.updating;
    sweep();
    return n;
}

}  // namespace

namespace tween::detail {
Ease defaultEase() { return state().defaultEase; }
bool defaultAutoKill() { return state().defaultAutoKill; }
void registerCore(const std::shared_ptr<Core>& c) {
    State& s = state();
    c->serial = ++s.serial;
    c->indexed = true;
    index(c.get());
    s.active.push_back(c);
}
void retarget(Core& c, const void* target) {
    if (c.target == target) return;
    if (c.indexed) unindex(&c);
    c.target = target;
    if (c.indexed) index(&c);
}
uint64_t nextSeed() {
    // splitmix64: each shake gets its own well-mixed seed from one stream.
    uint64_t z = (state().rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace tween::detail

void Tweens::update(float scaledDt, float unscaledDt) {
    State& s = state();
    ++s.updating;
    float scaled = scaledDt * s.timeScale, unscaled = unscaledDt * s.timeScale;
    // By index, so tweens created in callbacks are kept for the next frame.
    size_t count = s.active.size();
    for (size_t i = 0; i < count; ++i) {
        Core* c = s.active[i].get();
        if (c->killed || c->parent) continue;
        if (c->linkDead()) {
            c->killSilently();  // paused ones too, so the list does not keep them
            continue;
        }
        if (!c->playing) continue;
        c->advance(c->unscaled ? unscaled : scaled);
    }
    --s.updating;
    if (s.resetPending && !s.updating) {
        s.resetPending = false;
        // Tweens made after the reset go too, and with them the index.
        for (auto& c : s.active) c->indexed = false;
        s.byTarget.clear();
        s.active.clear();
    }
    sweep();
}

void Tweens::setCapacity(int tweens, int sequences) {
    State& s = state();
    s.capacity = std::max(0, tweens) + std::max(0, sequences);
    s.active.reserve(size_t(s.capacity));
}
int Tweens::capacity() { return state().capacity; }
void Tweens::setDefaultEase(Ease e) { state().defaultEase = e == Ease::Unset ? Ease::OutQuad : e; }
Ease Tweens::defaultEase() { return state().defaultEase; }
void Tweens::setDefaultAutoKill(bool on) { state().defaultAutoKill = on; }
void Tweens::setTimeScale(float v) { state().timeScale = v > 0 ? v : 0; }
float Tweens::timeScale() { return state().timeScale; }
void Tweens::setRandomSeed(uint64_t seed) { state().rng = seed; }

int Tweens::kill(const void* target, bool complete) {
    return forTarget(target, [&](Core& c) {
        if (complete) c.completeAndKill();
        else c.kill(true);
    });
}
int Tweens::complete(const void* target, bool withCallbacks) {
    return forTarget(target, [&](Core& c) { c.complete(withCallbacks); });
}
int Tweens::pause(const void* target) {
    return forTarget(target, [](Core& c) { c.pause(); });
}
int Tweens::play(const void* target) {
    return forTarget(target, [](Core& c) { c.play(); });
}
int Tweens::restart(const void* target) {
    return forTarget(target, [](Core& c) { c.restart(true); });
}
bool Tweens::isTweening(const void* target, bool playingOnly) {
    for (Core* c : withTarget(target))
        if (!c->linkDead() && (!playingOnly || c->isPlaying())) return true;
    return false;
}
std::vector<Tween> Tweens::tweensOf(const void* target, bool playingOnly) {
    std::vector<Tween> out;
    for (Core* c : withTarget(target))
        if (!c->linkDead() && (!playingOnly || c->isPlaying())) out.emplace_back(c->weak_from_this());
    return out;
}

int Tweens::killAll(bool complete) {
    return forAll([&](Core& c) {
        if (complete) c.completeAndKill();
        else c.kill(true);
    });
}
int Tweens::completeAll(bool withCallbacks) {
    return forAll([&](Core& c) { c.complete(withCallbacks); });
}
int Tweens::pauseAll() {
    return forAll([](Core& c) { c.pause(); });
}
int Tweens::playAll() {
    return forAll([](Core& c) { c.play(); });
}

int Tweens::playingCount() {
    int n = 0;
    for (auto& c : state().active)
        if (c->isPlaying() && !c->linkDead()) ++n;
    return n;
}
int Tweens::activeCount() {
    int n = 0;
    for (auto& c : state().active)
        if (live(*c) && !c->linkDead()) ++n;
    return n;
}

void Tweens::reset() {
    State& s = state();
    for (auto& c : s.active) {
        c->killSilently();
        c->indexed = false;
    }
    s.byTarget.clear();
    if (s.updating) s.resetPending = true;
    else s.active.clear();
    s.defaultEase = Ease::OutQuad;
    s.defaultAutoKill = true;
    s.timeScale = 1;
    s.rng = 0x9E3779B97F4A7C15ull;
}

int installTweenUpdates() {
    static int id = 0;
    if (id == 0)
        id = Engine::addHook(FramePhase::AfterUpdate,
                             [] { Tweens::update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    return id;
}

}  // namespace zt::platform
