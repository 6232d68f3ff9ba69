// The sprite and object effects: each put on a floor of an auto-played level
// (or started by the timeline) and checked on the object it animates.
#include <cmath>

#include "effects/ffx_sprite_effects.h"
#include "objects_fixture.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/text.h"

namespace zt::test {
namespace {

using platform::Color;
using platform::GameObject;
using platform::SpriteRenderer;
using platform::Vec3;

// Runs the landing and timeline effects that fade, flash, recolour, move, turn and scale objects,
// or call functions and set the menu phase. In most tests an effect is placed on a floor, its
// public fields are filled in, and landOn plays up to that floor so that the landing starts it.
// The run calls then let game time pass, and the target's transform or colour is read midway or
// after the end. The timeline variants get a start time and are handed to vfx with AddInOrder
// instead. The fields must be set before the landing or the start time is reached.
float alpha(GameObject* go) { return go->getComponent<SpriteRenderer>()->color().a; }

struct SpriteFx : ObjectsTest {};

TEST_F(SpriteFx, FadeInReachesItsAlphaAndShowsOffChildrenUnfaded) {
    GameObject* root = spriteObject("root", nullptr, Color{1, 1, 1, 0});
    GameObject* on = spriteObject("on", root, Color{1, 1, 1, 0});
    GameObject* off = spriteObject("off", root, Color{1, 1, 1, 0});
    off->setActive(false);
    GameObject* text = GameObject::create("text", &root->transform());
    text->addComponent<platform::ui::Text>()->setColor(Color{1, 1, 1, 0});
    // With the root off as well, the landing has to switch on both it and the child that was off
    // by itself.
    root->setActive(false);
    auto* f = place<ffxFadeIn>(2);
    f->objFade = root;
    f->time = 0.5f;
    f->value = 0.8f;
    landOn(2);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    // The fade lasts 0.5 s, so 0.6 s is past its end and the final alpha can be compared closely.
    run(0.6);
    EXPECT_NEAR(alpha(root), 0.8f, 1e-3);
    EXPECT_NEAR(alpha(on), 0.8f, 1e-3);
    EXPECT_NEAR(text->getComponent<platform::ui::Text>()->color().a, 0.8f, 1e-3);
    EXPECT_FLOAT_EQ(alpha(off), 0);  // was off when the targets were taken
    EXPECT_EQ(f->sprFade.get(), root->getComponent<SpriteRenderer>());
}

TEST_F(SpriteFx, FadeInWithoutChildrenLeavesThemAlone) {
    GameObject* root = spriteObject("root", nullptr, Color{1, 1, 1, 0});
    GameObject* kid = spriteObject("kid", root, Color{1, 1, 1, 0});
    auto* f = place<ffxFadeIn>(2);
    f->objFade = root;
    f->time = 0.2f;
    f->includeChildren = false;
    landOn(2);
    run(0.3);
    // No value was set here, so this also pins the default target alpha of 1.
    EXPECT_NEAR(alpha(root), 1, 1e-3);
    EXPECT_FLOAT_EQ(alpha(kid), 0);
}

TEST_F(SpriteFx, FlashSpriteGoesFromOpaqueToClear) {
    GameObject* root = spriteObject("root", nullptr, Color{0, 1, 0, 0.2f});
    GameObject* kid = spriteObject("kid", root, Color{1, 0, 0, 0});
    auto* f = place<ffxFlashSprite>(2);
    f->objFade = root;
    f->time = 0.4f;
    landOn(2);
    // The root began at alpha 0.2 and the child at 0, so a value near 1 shows that the flash sets
    // its own opaque start and ignores the old alpha.
    EXPECT_GT(alpha(root), 0.9f);
    EXPECT_GT(alpha(kid), 0.9f);
    run(0.5);
    // Only the alpha is spent: the green the sprite had before the flash is still there.
    expectColor(root->getComponent<SpriteRenderer>()->color(), Color{0, 1, 0, 0});
    EXPECT_FLOAT_EQ(alpha(kid), 0);
}

TEST_F(SpriteFx, FlashSpriteWithoutObjectSaysSo) {
    std::vector<std::string> said;
    // The hook writes into a local vector by reference, so it has to be removed before that vector
    // goes out of scope.
    int hook = platform::Log::addHook([&](const platform::LogEntry& e) { said.push_back(e.message); });
    place<ffxFlashSprite>(2);
    landOn(2);
    platform::Log::removeHook(hook);
    EXPECT_NE(std::find(said.begin(), said.end(), "ObjFade is null"), said.end());
}

TEST_F(SpriteFx, HueTweenRecoloursTheHierarchy) {
    const Color teal{0, 0.5f, 0.5f, 1};
    GameObject* root = spriteObject("root");
    GameObject* kid = spriteObject("kid", root);
    auto* h = place<ffxHueSpriteTween>(2);
    h->spriteObject = root;
    h->color = teal;
    h->time = 0.3f;
    landOn(2);
    run(0.4);
    expectColor(root->getComponent<SpriteRenderer>()->color(), teal);
    expectColor(kid->getComponent<SpriteRenderer>()->color(), teal);
}

TEST_F(SpriteFx, MoveWaitsItsOffsetThenGlidesInBeats) {
    GameObject* go = spriteObject("mover");
    auto* m = place<ffxSpriteMove>(2);
    m->targetSprite = go;
    m->targetLocalPosition = {3, -1};
    m->offsetBeats = 1;    // 0.5 s at 120 bpm
    m->durationBeats = 2;  // 1 s
    landOn(2);
    // Still 0.05 s short of the one-beat offset, so the object must not have moved at all.
    run(0.45);
    EXPECT_EQ(go->transform().localPosition(), (Vec3{0, 0, 0}));
    // Now 1.05 s after landing, about 0.55 s into the one-second glide. The bounds are wide
    // because the test does not depend on the exact easing.
    run(0.6);
    EXPECT_GT(go->transform().localPosition().x, 0.5f);
    EXPECT_LT(go->transform().localPosition().x, 2.9f);
    // At 1.65 s the offset and the glide, 1.5 s together, are both over.
    run(0.6);
    EXPECT_NEAR(go->transform().localPosition().x, 3, 1e-3);
    EXPECT_NEAR(go->transform().localPosition().y, -1, 1e-3);
}

TEST_F(SpriteFx, MoveWithoutOffsetStartsAtOnce) {
    GameObject* go = spriteObject("mover");
    auto* m = place<ffxSpriteMove>(2);
    m->targetSprite = go;
    m->targetLocalPosition = {2, 0};
    m->durationBeats = 1;
    landOn(2);
    run(0.1);
    EXPECT_GT(go->transform().localPosition().x, 0.1f);
}

TEST_F(SpriteFx, RotateInBeatsConvertsOnceAndSkipsLowQuality) {
    GameObject* go = spriteObject("spinner");
    auto* r = place<ffxSpriteRotate>(2);
    r->spriteObject = go;
    r->angleDegrees = {0, 0, 90};
    r->time = -2;  // two beats: 1 s at 120 bpm
    landOn(2);
    // A negative time counts beats and is replaced by seconds on landing: 2 beats x 0.5 s = 1.
    // Being positive from then on, it is not converted again on a later run.
    EXPECT_FLOAT_EQ(r->time, 1);
    run(0.5);
    EXPECT_GT(go->transform().localEulerAngles().z, 20);
    EXPECT_LT(go->transform().localEulerAngles().z, 80);
    run(0.6);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 90, 0.1);

    Persistence::SetVisualQuality(VisualQuality::Low);
    // A target of 0 differs from the present 90 degrees, so an effect that did run would show. The
    // 1.1 s wait is longer than its one-second turn.
    r->angleDegrees = {0, 0, 0};
    r->doEffect();
    run(1.1);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 90, 0.1);
}

TEST_F(SpriteFx, ScaleReachesItsSize) {
    GameObject* go = spriteObject("grower");
    // Starting inactive shows that the effect switches its object on before scaling it.
    go->setActive(false);
    auto* s = place<ffxSpriteScale>(2);
    s->spriteObject = go;
    s->scale = {2, 3, 1};
    s->time = 0.3f;
    landOn(2);
    EXPECT_TRUE(go->activeSelf());
    run(0.4);
    EXPECT_EQ(go->transform().localScale(), (Vec3{2, 3, 1}));
}

TEST_F(SpriteFx, ScriptEnablePlaysAndPausesAPath) {
    GameObject* go = spriteObject("walker");
    auto* path = go->addComponent<platform::PathAnimation>();
    path->waypoints = {{4, 0, 0}};
    path->duration = 2;
    // With autoPlay off, only the effect on floor 2 can start the walk.
    path->autoPlay = false;
    frame();
    auto* play = place<ffxScriptEnable>(2);
    play->path = path;
    auto* pause = place<ffxScriptEnable>(3);
    pause->path = path;
    pause->enable = false;
    landOn(2);
    run(0.2);
    EXPECT_TRUE(path->isPlaying());
    landOn(3);
    const float x = go->transform().localPosition().x;
    // Some distance must have been covered, or the standstill checked below would also pass for a
    // path that never played.
    EXPECT_GT(x, 0);
    run(0.3);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, x);
}

TEST_F(SpriteFx, CallFunctionRunsItsCallsInOrderWhileEnabled) {
    std::string seen;
    auto* c = place<ffxCallFunction>(2);
    c->ue = {[&] { seen += "a"; }, [&] { seen += "b"; }};
    auto* off = place<ffxCallFunction>(3);
    off->ue = {[&] { seen += "x"; }};
    landOn(2);
    off->setEnabled(false);
    // Disabled, the effect must ignore both this direct call and the landing on floor 3 that
    // follows.
    off->doEffect();
    landOn(3);
    EXPECT_EQ(seen, "ab");
}

TEST_F(SpriteFx, MenuPhaseIsSetOnTheController) {
    place<ffxSetMenuPhase>(2)->phase = 3;
    landOn(2);
    EXPECT_EQ(ctl->menuPhase, 3);
}

TEST_F(SpriteFx, TimedFadeAndFlashWrapTheirLandingEffectsAndIgnoreLanding) {
    GameObject* a = spriteObject("a", nullptr, Color{1, 1, 1, 0});
    GameObject* b = spriteObject("b", nullptr, Color{1, 1, 1, 0});
    auto* fade = place<ffxFadeInPlus>(2);
    fade->objFade = a;
    fade->time = 5;
    fade->value = 1;
    // With the fade's own 5 s, alpha would still be low after the 0.35 s run below; reaching 1 by
    // then proves that 0.2 s was used.
    fade->duration = 0.2f;  // replaces the fade's time
    fade->startTime = 1.5;
    vfx->AddInOrder(fade);
    auto* flash = place<ffxFlashSpritePlus>(2);
    flash->objFade = b;
    flash->time = 0.3f;
    flash->startTime = 1.5;
    vfx->AddInOrder(flash);
    // Each timeline effect holds an inner landing component, and the flag on it marks it as driven
    // by the timeline, which is why a landing leaves it alone.
    ASSERT_TRUE(fade->fadeComp && fade->fadeComp->usedByFfxPlus);
    ASSERT_TRUE(flash->flashComp && flash->flashComp->usedByFfxPlus);
    // Landing on floor 2 before the timeline reaches them runs neither.
    fade->startTime = flash->startTime = 1e6;
    landOn(2);
    run(0.1);
    EXPECT_FLOAT_EQ(alpha(a), 0);
    EXPECT_FLOAT_EQ(alpha(b), 0);
    // Started by hand, since the start time is now out of reach.
    fade->StartEffect();
    flash->StartEffect();
    EXPECT_GT(alpha(b), 0.9f);
    run(0.35);
    EXPECT_NEAR(alpha(a), 1, 1e-3);
    EXPECT_FLOAT_EQ(alpha(b), 0);
}

TEST_F(SpriteFx, RotateObjTurnsFromWhereItStandsOnTheTimeline) {
    GameObject* go = spriteObject("dial");
    go->transform().setLocalRotation(platform::Quat::euler(0, 0, 30));
    auto* r = place<ffxRotateObjPlus>(3);
    r->objRot = go;
    r->targetAngle = 45;
    r->duration = 0.5f;
    landOn(1);
    // The start is set relative to the present song position, so it lies 0.2 s ahead however long
    // the landing took.
    r->startTime = cond->songposition_minusi() + 0.2;
    vfx->AddInOrder(r);
    // Only half of the 0.2 s wait has passed, so the dial still shows its own 30 degrees.
    run(0.1);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 30, 0.1);
    run(0.8);
    // The target angle is added to the standing one: 30 + 45 = 75. The turn ends 0.7 s after it
    // was set up, and 0.9 s have passed.
    EXPECT_NEAR(go->transform().localEulerAngles().z, 75, 0.1);
    EXPECT_TRUE(r->triggered);
}

}  // namespace
}  // namespace zt::test
