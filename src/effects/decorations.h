// Decorations: images a custom level places in the scene, on a tile, in the
// world or following a planet, each with a pivot offset, rotation, scale, a
// depth (drawing side and parallax strength) and tags that move effects target.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace zt {

class scrExtImgHolder;
class scrParallax;
class scrPlanet;

class scrDecoration : public QorBase {
public:
    // The decoration's objects: this one with the parallax mover, a pivot child
    // that turns and scales, and the image renderer below the pivot.
    static scrDecoration* Create(platform::Transform* parent);

    platform::Vec2 startPos{};
    platform::Handle<scrPlanet> followPlanet;
    platform::Handle<platform::GameObject> pivotTrans;
    platform::Vec2 pivotPosVec{};
    platform::Vec2 pivotOffsetVec{};
    float startRot = 0;
    float rotAngle = 0;
    platform::Handle<platform::SpriteRenderer> spriteRenderer;
    platform::Handle<scrParallax> parallax;
    std::vector<platform::Tween> eventTweens;

    void SetSprite(std::shared_ptr<platform::Sprite> sprite);
    void SetPosition(platform::Vec2 pivotPos, platform::Vec2 pivotOffset);
    // startRot + rotAngle; the argument only mirrors the callers' habit.
    void SetRotation(float angle = 0);
    void SetScale(platform::Vec2 scale);
    void SetDepth(int depth);
    void Place();

    void update() override { Place(); }
};

class scrDecorationManager : public QorBase {
public:
    std::map<std::string, std::vector<platform::Handle<scrDecoration>>> decorations;
    std::vector<platform::Handle<scrDecoration>> allDecorations;
    std::shared_ptr<scrExtImgHolder> imageHolder;
    std::shared_ptr<platform::Sprite> defaultSprite;

    static scrDecorationManager* instance() { return Registered<scrDecorationManager>::get(); }
    // Tags of a tag text: split on blanks, "NO TAG" when none remains.
    static std::vector<std::string> SplitTags(const std::string& keyTag);
    // A plain framed square, for decorations that name no image.
    static std::shared_ptr<platform::Sprite> MakeDefaultSprite();

    scrDecoration* AddDecoration(const std::string& keyTag, const std::string& filename, platform::Vec2 pos,
                                 platform::Vec2 pivotOffset, platform::Vec2 scale, float angle, int depth,
                                 scrPlanet* followPlanet);
    void ClearDecorations();

    void awake() override;
};

}  // namespace zt
