/*
 * Moves particles step by step and draws them as camera-facing quads. The per-frame update calls
 * simulate(), which ages and moves live particles, drops the dead, then spawns new ones from the
 * rate and the bursts. Births draw from one generator in a fixed order, so adding or moving a
 * rand01() call changes the later particles of a seeded run. In world space the transform is
 * applied once, at birth; in local space it is applied when bounds and quads are built, so live
 * particles follow it.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

namespace zt::platform {

// Keys must be in ascending time order, as the first key at or after t ends the segment.
Color Gradient::evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Keys almost at the same time would divide by nearly zero, so the later colour is
            // taken.
            float k = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
            return lerp(keys[i - 1].color, keys[i].color, k);
        }
    return keys.back().color;
}

void ParticleSystem::setSeed(uint32_t s) {
    // Xorshift never leaves a zero state, so seed 0 becomes 1.
    seed_ = s ? s : 1;
    state_ = seed_;
}

float ParticleSystem::rand01() {
    // xorshift32: small, fast and the same on every machine.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, which keeps the result below 1.
    return float(state_ >> 8) / float(1u << 24);
}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // Resuming keeps the clock, random state and burst progress; only a fresh start resets them.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitAccum_ = 0;
    state_ = seed_;
    burstState_.assign(bursts.size(), {});
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    paused_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::spawn(const Mat4& toWorld) {
    // Births over the cap are dropped, not queued, and use no random numbers.
    if (int(particles_.size()) >= maxParticles) return;
    Particle p;
    // The square root spreads births evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float r = shapeRadius * std::sqrt(rand01());
    float a = rand01() * 2 * kPi;
    Vec3 local{std::cos(a) * r, std::sin(a) * r, 0};
    // An angle of 25 gives -12.5 to 12.5 degrees around +y.
    float spread = (rand01() - 0.5f) * std::clamp(shapeAngle, 0.0f, 360.0f) * kDeg2Rad;
    Vec3 dir{-std::sin(spread), std::cos(spread), 0};
    float speed = range(startSpeed);
    // The lower limit keeps age / lifetime in emit() from dividing by zero.
    p.lifetime = std::max(1e-3f, range(startLifetime));
    p.size = range(startSize);
    p.rotation = range(startRotation);
    p.color = startColor.evaluate(rand01());
    if (simulationSpace == SimulationSpace::World) {
        p.position = toWorld.transformPoint(local);
        p.velocity = toWorld.transformVector(dir).normalized() * speed;
    } else {
        p.position = local;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
    Mat4 m = gameObject() ? transform().localToWorld() : Mat4::identity();
    for (int i = 0; i < count; ++i) spawn(m);
}

void ParticleSystem::simulate(float dt) {
    if (paused_ || dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before the births, which makes room under maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    Mat4 m = gameObject() ? transform().localToWorld() : Mat4::identity();
    time_ += dt;
    // The fraction carries over: at rate 10 and dt 0.016 each step adds 0.16, so the seventh
    // reaches 1.12, spawns one and keeps 0.12.
    emitAccum_ += std::max(0.0f, rateOverTime) * dt;
    int n = int(emitAccum_);
    emitAccum_ -= float(n);
    for (int i = 0; i < n; ++i) spawn(m);
    if (burstState_.size() != bursts.size()) burstState_.resize(bursts.size());
    for (size_t i = 0; i < bursts.size(); ++i) {
        const Burst& b = bursts[i];
        // The loop catches up after a long step. With time 1, three cycles and interval 0.5 it
        // fires at 1, 1.5 and 2.
        while (burstState_[i].done < std::max(1, b.cycles) && time_ >= b.time + float(burstState_[i].done) * b.interval) {
            for (int k = 0; k < b.count; ++k) spawn(m);
            ++burstState_[i].done;
        }
    }
    if (time_ >= duration) {
        if (looping && duration > 0) {
            // The overshoot is kept, so 5.1 of 5 becomes 0.1. Bursts are re-armed after their loop
            // has run, so one at time 0 fires in the next step.
            time_ = std::fmod(time_, duration);
            burstState_.assign(bursts.size(), {});
            ++loopIndex_;
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::update() { simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

Bounds ParticleSystem::bounds() const {
    if (particles_.empty() || !gameObject()) return {};
    Mat4 m = simulationSpace == SimulationSpace::World ? Mat4::identity() : transform().localToWorld();
    Bounds b;
    for (const Particle& p : particles_) {
        Vec3 c = m.transformPoint(p.position);
        // A turned quad's corner reaches about 0.71 of its size from the centre, so the full size
        // covers any rotation.
        float s = p.size * std::max(1.0f, sizeOverLifetimeEnd);
        b.encapsulate(c - Vec3{s, s, 0});
        b.encapsulate(c + Vec3{s, s, 0});
    }
    return b;
}

void ParticleSystem::emit(DrawList& out, const RenderView& view) {
    if (particles_.empty()) return;
    Mat4 m = simulationSpace == SimulationSpace::World ? Mat4::identity() : transform().localToWorld();
    // Quads face the camera, turned with its roll.
    Vec3 right{1, 0, 0}, up{0, 1, 0};
    if (view.camera) {
        right = view.camera->transform().right();
        up = view.camera->transform().up();
    }
    uint32_t* idx = nullptr;
    Vertex* v = out.allocate(particles_.size() * 4, particles_.size() * 6, &idx, texture.get(), drawMaterial(),
                             propertyBlock());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        float t = p.age / p.lifetime;
        float half = p.size * lerp(1.0f, sizeOverLifetimeEnd, t) * 0.5f;
        Color c = p.color * colorOverLifetime.evaluate(t);
        float ca = std::cos(p.rotation * kDeg2Rad), sa = std::sin(p.rotation * kDeg2Rad);
        Vec3 r = (right * ca + up * sa) * half, u = (up * ca - right * sa) * half;
        Vec3 centre = m.transformPoint(p.position);
        Vertex* q = v + i * 4;
        q[0] = {centre - r - u, {0, 0}, c};
        q[1] = {centre + r - u, {1, 0}, c};
        q[2] = {centre + r + u, {1, 1}, c};
        q[3] = {centre - r + u, {0, 1}, c};
        // Indices count from this allocation's first vertex: particle 2 has vertices 8 to 11 and
        // triangles 8, 9, 10 and 8, 10, 11.
        uint32_t b = uint32_t(i * 4);
        uint32_t* k = idx + i * 6;
        k[0] = b;
        k[1] = b + 1;
        k[2] = b + 2;
        k[3] = b;
        k[4] = b + 2;
        k[5] = b + 3;
    }
}

}  // namespace zt::platform
