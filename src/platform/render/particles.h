// A small particle system: particles born at the transform (optionally spread
// over a circle), flying at a start speed in a direction within a cone, their
// colour multiplied by a colour-over-lifetime gradient and their size by a
// size-over-lifetime ramp. Emission by rate over time and timed bursts. The
// random stream comes from a seed, so a run is the same every time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/renderer.h"

namespace zt::platform {

class Texture;

// Colour keys at times 0..1, linearly interpolated (held past the ends).
struct Gradient {
    struct Key { float time; Color color; };
    std::vector<Key> keys;
    Color evaluate(float t) const;
    static Gradient constant(Color c) { return Gradient{{{0, c}}}; }
    static Gradient between(Color a, Color b) { return Gradient{{{0, a}, {1, b}}}; }
};

// A value drawn uniformly between min and max for each particle.
struct RangeF {
    float min = 0, max = 0;
    RangeF() = default;
    RangeF(float v) : min(v), max(v) {}
    RangeF(float a, float b) : min(a), max(b) {}
};

enum class SimulationSpace { Local, World };

class ParticleSystem : public Renderer {
public:
    struct Burst { float time; int count; int cycles = 1; float interval = 0.01f; };
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0, lifetime = 1;
        float size = 1, rotation = 0;
        Color color;
    };

    // Main settings.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    RangeF startLifetime{1};
    RangeF startSpeed{5};
    RangeF startSize{1};
    RangeF startRotation{0};  // degrees
    Gradient startColor = Gradient::constant(Color::white());  // drawn at a random point
    float gravity = 0;        // world units per second squared, downward
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool useUnscaledTime = false;
    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    // Shape: a cone around local +y of `angle` degrees (360: every direction),
    // births spread over a disc of `radius`.
    float shapeAngle = 25;
    float shapeRadius = 0;
    // Over lifetime.
    Gradient colorOverLifetime = Gradient::constant(Color::white());
    float sizeOverLifetimeEnd = 1;  // size multiplier at the end of life (1 at birth)
    std::shared_ptr<Texture> texture;

    void setSeed(uint32_t seed);
    uint32_t seed() const { return seed_; }

    void play();
    // Stops emitting; live particles finish unless clear is asked for too.
    void stop(bool clearParticles = false);
    void pause() { paused_ = true; }
    void clear() { particles_.clear(); }
    void emit(int count);
    // Advances the simulation by dt seconds (the per-frame update does this).
    void simulate(float dt);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    void awake() override;
    void update() override;
    Bounds bounds() const override;
    void emit(DrawList& out, const RenderView& view) override;

private:
    float rand01();
    float range(const RangeF& r) { return r.min + (r.max - r.min) * rand01(); }
    void spawn(const Mat4& toWorld);
    std::vector<Particle> particles_;
    uint32_t seed_ = 1, state_ = 1;
    bool playing_ = false, paused_ = false;
    float time_ = 0, emitAccum_ = 0;
    struct BurstState { int done = 0; };
    std::vector<BurstState> burstState_;
    int loopIndex_ = 0;
};

}  // namespace zt::platform
