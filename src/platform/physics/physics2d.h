// 2D colliders on layers, with point-overlap and ray queries. No simulation:
// floors and menu props are found by these queries.
#pragma once
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace zt::platform {

class Collider2D : public Component {
public:
    Vec2 offset;
    bool isTrigger = false;
    void onEnable() override;
    void onDisable() override;
    // Point in world space inside this collider.
    virtual bool overlapsPoint(Vec2 world) const = 0;
    // Distance along the ray (unit direction) to the first hit, if within maxDistance.
    virtual std::optional<float> raycast(Vec2 origin, Vec2 dir, float maxDistance) const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    bool overlapsPoint(Vec2 world) const override;
    std::optional<float> raycast(Vec2 origin, Vec2 dir, float maxDistance) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool overlapsPoint(Vec2 world) const override;
    std::optional<float> raycast(Vec2 origin, Vec2 dir, float maxDistance) const override;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int kAllLayers = ~0;
    static Collider2D* overlapPoint(Vec2 p, int layerMask = kAllLayers);
    static std::vector<Collider2D*> overlapPointAll(Vec2 p, int layerMask = kAllLayers);
    static RaycastHit2D raycast(Vec2 origin, Vec2 dir, float distance = 1e9f, int layerMask = kAllLayers);
    static std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 dir, float distance = 1e9f, int layerMask = kAllLayers);
};

}  // namespace zt::platform
