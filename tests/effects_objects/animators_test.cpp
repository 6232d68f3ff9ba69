// Beat and ambient animators on scene objects of a played level: what each
// does to the object it moves, on the clock's beats or frame by frame.
#include <cmath>
#include <set>

#include "effects/ambient_animators.h"
#include "effects/beat_animators.h"
#include "objects_fixture.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace zt::test {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Sprite;
using platform::SpriteRenderer;
using platform::Vec3;

// Drives each animator in one of two ways: by calling OnBeat directly, which gives an exact number
// of beats, or by letting the song clock and the frames run. Results are read from the moved
// object's transform, sprite or colour, and from the animator's own counters. Tests that count
// beats by hand first empty the clock's beat list, so that no extra beat reaches the animator.
// Waits are chosen a little longer than the tween they follow, so that the end state can be
// compared.
std::vector<std::shared_ptr<Sprite>> threeSprites() {
    std::vector<std::shared_ptr<Sprite>> out;
    for (int i = 0; i < 3; ++i) out.push_back(Sprite::create(std::make_shared<platform::Texture2D>(4, 4, Color::white()), 4));
    return out;
}

// Finds the sprite by identity, not by its pixels, which are the same for all three. Gives -1 when
// the renderer shows none of them.
int shown(const GameObject* go, const std::vector<std::shared_ptr<Sprite>>& s) {
    auto* r = go->getComponent<SpriteRenderer>();
    for (size_t i = 0; i < s.size(); ++i)
        if (r->sprite() == s[i]) return int(i);
    return -1;
}

TEST(Gear, TurnsOnEveryFourthBeatFromItsBeatInBar) {
    struct Case { int beat, inBar; bool turns; };
    // Beats count from 0 but places in the bar from 1, so a gear turns when beat % 4 equals inBar
    // - 1. For place 3, beat 6 gives 6 % 4 = 2 and turns, while beat 3 gives 3 and does not.
    for (const Case c : {Case{2, 3, true}, Case{6, 3, true}, Case{10, 3, true}, Case{0, 3, false}, Case{1, 3, false},
                         Case{3, 3, false}, Case{0, 1, true}, Case{4, 1, true}, Case{1, 2, true}}) {
        EXPECT_EQ(scrACGear::TurnsOn(c.beat, c.inBar), c.turns) << c.beat << " in bar " << c.inBar;
    }
}

struct Animators : ObjectsTest {};

TEST_F(Animators, BeatTaggedObjectsFlipThroughTheirSpritesWithTheSong) {
    auto sprites = threeSprites();
    GameObject* go = spriteObject("flipper");
    go->setTag("Beat");
    auto* flip = go->addComponent<scrFlipOnBeat>();
    flip->sprites = sprites;
    // Takes the flipper off the clock's list, so only the calls below advance it.
    cond->clearOnBeats();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        flip->OnBeat();
        seen.push_back(shown(go, sprites));
    }
    // The counter moves before the sprite is chosen, so the first beat shows sprite 1, and the
    // third wraps round to 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // Through the song clock's hook: the counter runs on with the beats.
    landOn(4);
    // A value above 5 with only three sprites shows that the counter itself is not wrapped, only
    // the sprite index taken from it.
    EXPECT_GT(flip->counter, 5);
}

TEST_F(Animators, ColourChangesNeverRepeatAndOneColourStays) {
    GameObject* go = spriteObject("lamp");
    auto* c = go->addComponent<scrColorChangeOnBeat>();
    c->arrcolors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
    int last = c->currcolor;
    for (int i = 0; i < 30; ++i) {
        c->OnBeat();
        // Thirty beats over three colours make a chance repeat very likely to show up if the last
        // colour were not excluded.
        EXPECT_NE(c->currcolor, last);
        expectColor(go->getComponent<SpriteRenderer>()->color(), c->arrcolors[size_t(c->currcolor)]);
        last = c->currcolor;
    }
    // With a single entry there is no other colour to pick, and the old index may lie beyond the
    // shortened list; the beat must settle on 0.
    c->arrcolors = {Color{1, 1, 0, 1}};
    c->OnBeat();
    EXPECT_EQ(c->currcolor, 0);
    expectColor(go->getComponent<SpriteRenderer>()->color(), Color{1, 1, 0, 1});
}

TEST_F(Animators, OpacityCyclesAndPulsesReturn) {
    GameObject* go = spriteObject("blinker", nullptr, Color{1, 0, 0, 1});
    auto* o = go->addComponent<scrOpacityChangeOnBeat>();
    o->arrOpacity = {0.2f, 0.6f};
    o->OnBeat();
    // The index advances before it is used, so the first beat gives the second opacity. Red, green
    // and blue stay as they were.
    expectColor(go->getComponent<SpriteRenderer>()->color(), Color{1, 0, 0, 0.6f});
    o->OnBeat();
    EXPECT_FLOAT_EQ(go->getComponent<SpriteRenderer>()->color().a, 0.2f);

    GameObject* p = spriteObject("pulser");
    p->transform().setLocalScale({2, 2, 1});
    auto* pulse = p->addComponent<scrPulseOnBeat>();
    pulse->pulsewidth = 3;
    pulse->time = 0.2f;
    frame();
    pulse->OnBeat();
    // The pulse width replaces the scale on all three axes and does not multiply it: 2 becomes 3,
    // not 6, and z also goes to 3 until the pulse is over.
    EXPECT_EQ(p->transform().localScale(), (Vec3{3, 3, 3}));
    run(0.3);
    EXPECT_EQ(p->transform().localScale(), (Vec3{2, 2, 1}));
}

TEST_F(Animators, OnBeatColourFlashesAndFadesOff) {
    auto* img = GameObject::create("img")->addComponent<platform::ui::Image>();
    auto* oc = img->gameObject()->addComponent<scrOnBeatColor>();
    oc->image = img;
    oc->colorOn = Color{1, 1, 1, 1};
    oc->colorOff = Color{0, 0, 0, 0.2f};
    oc->transitionDuration = 0.2f;
    oc->OnBeat();
    // The on colour is there at once, with no fade in; only the way back to the off colour takes
    // the 0.2 s.
    expectColor(img->color(), Color{1, 1, 1, 1});
    run(0.3);
    expectColor(img->color(), Color{0, 0, 0, 0.2f});
}

TEST_F(Animators, GearTurnsByItsAngleOnItsBeatsOnly) {
    GameObject* go = nullptr;
    scrACGear* g = nullptr;
    {
        platform::BuildScope scene;  // placed values are in before it wakes
        go = spriteObject("gear");
        g = go->addComponent<scrACGear>();
        g->rotAnim.duration = 0.1f;
        g->rotAnim.endValue = {0, 0, 30};
    }
    frame();
    cond->clearOnBeats();
    // The gear becomes the only listener, so the landing below sends the clock's beats to it
    // alone.
    cond->setOnBeats({platform::Handle<QorBase>(g)});
    EXPECT_FLOAT_EQ(g->dur, 0.1f);
    landOn(1);
    cond->setOnBeats({});  // the test gives the beats now
    // Taken after the landing, whose beats may already have turned the gear; the checks measure
    // from here.
    const float before = go->transform().localEulerAngles().z;
    cond->beatNumber = 1;
    g->OnBeat();
    run(0.2);
    EXPECT_NEAR(go->transform().localEulerAngles().z, before, 1e-3);
    // Beat 1 leaves the gear still and beat 2 turns it, which is the pattern of place 3 in the
    // bar.
    cond->beatNumber = 2;
    g->OnBeat();
    run(0.2);
    // Adding 360 before the remainder keeps the difference positive when the angle wraps. From 350
    // to 20 it is 20 - 350 + 360 = 30.
    EXPECT_NEAR(std::fmod(go->transform().localEulerAngles().z - before + 360, 360), 30, 0.1);
}

TEST_F(Animators, FloatFollowsTheSongAndPausesForAShake) {
    // Nothing drawn here: an object without a renderer always counts as seen.
    GameObject* go = GameObject::create("gem");
    go->transform().setPosition({0, 1, 0});
    auto* f = go->addComponent<scrGfxFloat>();
    f->amplitude = 0.5f;
    landOn(2);
    run(0.1);
    // The object swings around the height it was placed at, 1, by at most the amplitude, so
    // between 0.5 and 1.5. The expected height uses the animator's own clock value, so it holds
    // wherever the song has got to.
    const float want = 1 + 0.5f * float(std::sin(f->c + f->swingoffsetpct * zt::kPi));
    EXPECT_NEAR(go->transform().position().y, want, 0.02);
    EXPECT_GT(f->c, 0.5);
    f->Shake();
    EXPECT_TRUE(f->isPortalShaking);
    const float y = go->transform().position().y;
    run(0.1);
    EXPECT_FLOAT_EQ(go->transform().position().y, y);  // only x shakes; the float waits
    run(0.2);
    EXPECT_FALSE(f->isPortalShaking);
}

TEST_F(Animators, JitterKeepsItsHomeAndYieldsOnlyToAStrongerOne) {
    GameObject* go = spriteObject("thing");
    go->transform().setLocalPosition({5, 5, 0});
    auto* j = go->addComponent<scrThingShake>();
    // The first argument counts sixtieths of a second, so 30 gives 0.5 s and the 60 used later
    // gives 1 s.
    j->activateThingJitter(30, 1);  // half a second, one unit
    frame();
    EXPECT_NE(go->transform().localPosition(), (Vec3{5, 5, 0}));
    EXPECT_LE(std::abs(go->transform().localPosition().x - 5), 1.0f);
    // Strength is the second argument; a longer time at equal strength does not restart the
    // jitter, so the time left stays below the first 0.5 s.
    j->activateThingJitter(60, 1);  // not stronger: nothing changes
    EXPECT_LT(j->thingJitterTime, 0.5f);
    j->activateThingJitter(60, 2);
    EXPECT_FLOAT_EQ(j->thingJitterTime, 1.0f);
    // The stronger jitter starts while the object is off its place. Were the current position
    // saved as home then, the object would come to rest at the shifted spot.
    EXPECT_FLOAT_EQ(j->saveThingX, 5);
    run(1.1);
    EXPECT_EQ(go->transform().localPosition(), (Vec3{5, 5, 0}));
    EXPECT_FALSE(j->enabled());  // idle jitters leave the frame list
}

TEST_F(Animators, SpriteFadeOutAndBackToItsAlpha) {
    GameObject* go = spriteObject("ghost", nullptr, Color{1, 1, 1, 0.7f});
    GameObject* kid = spriteObject("kid", go, Color{1, 1, 1, 0.5f});
    auto* f = go->addComponent<scrSpriteFade>();
    f->fadeTime = 0.2f;
    kid->addComponent<scrSpriteFade>()->fadeTime = 0.2f;
    // True takes the children along, as the kid's opacity of 0 shows below.
    f->FadeOut(true);
    EXPECT_TRUE(f->isTweening);
    run(0.3);
    EXPECT_TRUE(f->isFadedOut);
    EXPECT_FLOAT_EQ(go->getComponent<SpriteRenderer>()->color().a, 0);
    EXPECT_FLOAT_EQ(kid->getComponent<SpriteRenderer>()->color().a, 0);
    // False fades in this object alone: it returns to its own 0.7, not to 1, and the kid stays
    // invisible.
    f->FadeIn(false);
    run(0.3);
    EXPECT_FALSE(f->isFadedOut || f->isTweening);
    EXPECT_NEAR(go->getComponent<SpriteRenderer>()->color().a, 0.7f, 1e-4);
    EXPECT_FLOAT_EQ(kid->getComponent<SpriteRenderer>()->color().a, 0);
}

TEST_F(Animators, FlipBookRotationDriftAndFloatTween) {
    auto sprites = threeSprites();
    GameObject* book = spriteObject("book");
    auto* a = book->addComponent<scrSpriteAnimator>();
    a->sprites = sprites;
    a->fps = 10;
    GameObject* cloud = spriteObject("cloud");
    cloud->addComponent<scrMove>()->velocity = {2, 0};
    GameObject* bob = spriteObject("bob");
    auto* ft = bob->addComponent<scrFloatTween>();
    ft->distance = 0.5f;
    ft->duration = 0.5f;
    frame();
    run(0.25);
    // The frame value keeps its fraction: 10 pictures a second for 0.25 s is 2.5. The drift below
    // is 2 units a second over the same time, so 0.5.
    EXPECT_NEAR(a->frame, 2.5, 0.15);
    EXPECT_NEAR(cloud->transform().position().x, 0.5f, 0.05f);
    const float y = bob->transform().localPosition().y;
    EXPECT_LT(y, 0.5f);
    EXPECT_GT(y, -0.5f);
    // Both start outside the allowed range of -0.5 to 0.5 and on the wrong side, so the first
    // sample replaces them.
    float lo = 1, hi = -1;
    for (int i = 0; i < 150; ++i) {
        frame();
        lo = std::min(lo, bob->transform().localPosition().y);
        hi = std::max(hi, bob->transform().localPosition().y);
    }
    EXPECT_GE(lo, -0.5f - 1e-3f);
    EXPECT_LE(hi, 0.5f + 1e-3f);
    // An object that never moved would pass the two limits above; this asks for real travel of
    // more than half the distance.
    EXPECT_GT(hi - lo, 0.25f);
}

TEST_F(Animators, PicturesNeverSeenAreNotMoved) {
    // A sprite the camera has not drawn keeps its place; its clock runs on.
    GameObject* go = spriteObject("hidden");
    auto* f = go->addComponent<scrGfxFloat>();
    landOn(2);
    run(0.2);
    // Compared exactly, so even a slight swing would fail. Unlike the gem in the float test, this
    // object has a renderer and must first be drawn.
    EXPECT_EQ(go->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_GT(f->c, 0.5);
}

}  // namespace
}  // namespace zt::test
