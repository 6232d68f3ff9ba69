// The tween manager: the list of top-level tweens and the per-frame update.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

namespace zt::platform {

using tween::detail::Core;

namespace {

struct State {
    std::vector<std::shared_ptr<Core>> active;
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

// Drops the killed and the nested (their sequence owns them now).
void sweep() {
    State& s = state();
    if (s.updating) return;
    std::erase_if(s.active, [](const std::shared_ptr<Core>& c) { return c->killed || c->parent; });
}

bool live(const Core& c) { return !c.killed && !c.parent; }

// Runs `f` on each live top-level tween with the key; tweens added meanwhile wait.
template <class F>
int forTarget(const void* target, F&& f) {
    State& s = state();
    ++s.updating;
    int n = 0;
    size_t count = s.active.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Core> c = s.active[i];
        if (!live(*c) || c->target != target) continue;
        ++n;
        f(*c);
    }
    --s.updating;
    sweep();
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
void registerCore(const std::shared_ptr<Core>& c) { state().active.push_back(c); }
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
    for (auto& c : state().active)
        if (live(*c) && c->target == target && !c->linkDead() && (!playingOnly || c->isPlaying()))
            return true;
    return false;
}
std::vector<Tween> Tweens::tweensOf(const void* target, bool playingOnly) {
    std::vector<Tween> out;
    for (auto& c : state().active)
        if (live(*c) && c->target == target && !c->linkDead() && (!playingOnly || c->isPlaying()))
            out.emplace_back(c);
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
    for (auto& c : s.active) c->killSilently();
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
