// Set pieces of built-in levels, each placed on a floor of an auto-played
// level and checked on the objects it makes or moves.
#include <cmath>

#include "effects/options_visuals.h"
#include "effects/set_pieces.h"
#include "foundation/kv_constants.h"
#include "objects_fixture.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"

namespace zt::test {
namespace {

using platform::Color;
using platform::GameObject;
using platform::SpriteRenderer;
using platform::Vec3;

// Finds spawned pieces by their object name, which is how these tests count the butterflies,
// diamonds and shapes that effects create without returning them. Most tests place an effect on a
// floor, land on it and step time; a few call the effect directly to check one run by itself.
// Results are read from transforms, parents, sprite colours and object counts. Quality and effects
// settings are changed inside a test where the piece should behave differently, and objects are
// looked up again after time has run, since pieces may have been destroyed.
std::vector<GameObject*> named(const std::string& name) {
    std::vector<GameObject*> out;
    for (SpriteRenderer* r : GameObject::findObjectsOfType<SpriteRenderer>())
        if (r->gameObject()->name() == name) out.push_back(r->gameObject());
    return out;
}

struct SetPieces : ObjectsTest {};

TEST(SetPieceMaths, ButterflyStepsOptionsWrapCaptionAndAngle) {
    // 360 / 7 is 51.43, and the step is kept in whole degrees: seven steps cover 357, leaving the
    // last gap 3 degrees wider.
    EXPECT_EQ(ffxButterflyCircle::StepDegrees(7), 51);
    EXPECT_EQ(ffxButterflyCircle::StepDegrees(12), 30);
    // The row spans -6 to 6, so leaving one side moves a window by the full 12: -6.1 + 12 = 5.9.
    // At -5.9 the edge is not yet passed and nothing changes.
    EXPECT_FLOAT_EQ(scrOptionsWindows::Wrap(-6.1f, -1, 6), 5.9f);
    EXPECT_FLOAT_EQ(scrOptionsWindows::Wrap(-5.9f, -1, 6), -5.9f);
    EXPECT_FLOAT_EQ(scrOptionsWindows::Wrap(6.2f, 1, 6), -5.8f);
    struct Case { double t; int i; float x; };
    // Copy i starts at i * 800 and drifts by -150 per second. With three copies the cycle is 2400
    // wide: after 17 s copy 0 would be at -2550, and adding 2400 gives -150.
    for (const Case c : {Case{0, 0, 0}, Case{0, 1, 800}, Case{0, 2, 1600}, Case{1, 0, -150}, Case{1, 1, 650},
                         Case{17, 0, -150}}) {
        EXPECT_NEAR(scrOptionsExperiencingText::CopyX(c.t, -150, 800, c.i, 3), c.x, 1e-3) << c.t << " " << c.i;
    }
    EXPECT_EQ(scrOptionsExperiencingText::AngleText(22.5f), "22.5");
    EXPECT_EQ(scrOptionsExperiencingText::AngleText(90), "90");
    EXPECT_FLOAT_EQ(ffxSetOptionsText::AngleDegrees(zt::kPi / 2), 90);
}

TEST_F(SetPieces, ButterfliesCircleOutThenFlyAway) {
    auto* b = place<ffxButterflyCircle>(2);
    b->butterflyCount = 4;
    b->butterflyColor = Color{1, 0.5f, 0, 1};
    // Taken before the landing, as the centre from which the flight radius is measured.
    const Vec3 p = floorObject(2)->transform().position();
    landOn(2);
    auto flies = named(KvConstants::data().prefab_butterfly);
    ASSERT_EQ(flies.size(), 4u);
    run(0.8);
    for (GameObject* f : flies) {
        const Vec3 d = f->transform().position() - p;
        // By 0.8 s the butterflies have reached their circle of radius 3 round the tile.
        EXPECT_NEAR(std::hypot(d.x, d.y), 3, 0.05);
        expectColor(f->getComponent<SpriteRenderer>()->color(), b->butterflyColor);
    }
    run(3.5);
    EXPECT_TRUE(named(KvConstants::data().prefab_butterfly).empty());
}

TEST_F(SetPieces, AFailedAttemptReleasesButterfliesOnceWhereThePlanetStood) {
    auto* watcher = GameObject::create("watcher")->addComponent<scrButterfliesOnFail>();
    landOn(3);
    script.reset();  // no more presses: the planet overshoots and the attempt fails
    KvC::setAuto(false);
    // Stops at the failed state or after 10 simulated seconds, and the assertion below tells the
    // two apart.
    for (double t = 0; t < 10 && ctl->GetState() != States::Fail2; t += kStep) frame();
    ASSERT_EQ(ctl->GetState(), States::Fail2);
    frame();
    frame();
    const std::string fly = KvConstants::data().prefab_butterfly;
    // Exactly twelve means one release; a second one in the extra frames would have raised the
    // count.
    EXPECT_EQ(named(fly).size(), 12u);
    int made = 0;
    // The watcher adds the butterfly component to a floor itself, so the floors are searched for
    // it, and just one may have it.
    for (int k = 0; k < lm->floorCount(); ++k)
        if (auto* b = floorObject(k)->getComponent<ffxButterflyCircle>()) {
            ++made;
            EXPECT_TRUE(b->planetColors);
        }
    EXPECT_EQ(made, 1);
    // The watcher is gone after the release, so its pointer must not be dereferenced from here on.
    EXPECT_EQ(GameObject::findObjectOfType<scrButterfliesOnFail>(), nullptr);
    (void)watcher;
}

TEST_F(SetPieces, TheRatTakesTheFloorsBehindIt) {
    GameObject* rat = spriteObject("ratking1");
    GameObject* mouth = GameObject::create("mouth");
    mouth->transform().setPosition({0, -3, 0});
    auto* r = place<ffxDamageRat>(6);
    r->target = mouth;
    frame();
    // The test never hands the rat to the effect, yet its renderer is known after one frame.
    EXPECT_EQ(ffxDamageRat::ratObj().get(), rat->getComponent<SpriteRenderer>());
    landOn(6);
    ASSERT_EQ(r->targetFloors.size(), 4u);  // floorCount + 1: floors 2 to 5
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(lm->floorAt(k)->transform().parent(), &mouth->transform()) << k;
    // Floor 1 lies just outside the range. Its parent is compared with floor 0's, so the check
    // does not depend on what floors normally hang from.
    EXPECT_EQ(lm->floorAt(1)->transform().parent(), lm->floorAt(0)->transform().parent());
    run(0.7);
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(lm->floorAt(k)->transform().localScale(), (Vec3{0, 0, 0})) << k;
}

TEST_F(SetPieces, ALightBridgeShowsItsHiddenTiles) {
    auto* bridge = place<ffxLightBridge>(2);
    bridge->tilesAhead = 2;
    bridge->tileRange = 2;
    bridge->color = Color{0.4f, 1, 0.6f, 1};
    bridge->BindReferences();  // with the range set, as a scene would have it
    // The bridge starts tilesAhead floors on, at 2 + 2 = 4, and the range includes its end, 4 + 2
    // = 6. That makes three floors.
    ASSERT_EQ(bridge->floors.size(), 3u);
    // The tiles are already invisible before any landing, as soon as the references are bound.
    for (int k = 4; k <= 6; ++k) EXPECT_FLOAT_EQ(lm->floorAt(k)->floorsprite->color().a, 0) << k;
    landOn(2);
    run(0.6);
    for (int k = 4; k <= 6; ++k) expectColor(lm->floorAt(k)->floorsprite->color(), bridge->color);
}

TEST_F(SetPieces, TheMenuSpeedFloorAlternates) {
    auto* s = place<ffxMenuPlanetSpeedChange>(3);
    EXPECT_EQ(lm->floorAt(3)->floorIcon, FloorIcon::Rabbit);
    ctl->speed = 1;
    // Called directly, so the planets need not travel and the speed starts from the 1 set above.
    s->doEffect();
    EXPECT_EQ(ctl->speed, 2.0);
    // The icon announces what the next landing will do: after doubling to 2 it shows the snail,
    // because the next run halves the speed.
    EXPECT_EQ(lm->floorAt(3)->floorIcon, FloorIcon::Snail);
    s->doEffect();
    EXPECT_EQ(ctl->speed, 1.0);
    EXPECT_EQ(lm->floorAt(3)->floorIcon, FloorIcon::Rabbit);
}

TEST_F(SetPieces, DiamondBurstsGrowAndFade) {
    auto* d = place<ffxPADiamond>(2);
    d->doubleDiamond = d->circle = d->heart = true;
    landOn(2);
    const KvConstants& k = KvConstants::data();
    // doubleDiamond gives two diamonds, while the circle and the heart add one object each.
    EXPECT_EQ(named(k.prefab_PA_diamond).size(), 2u);
    EXPECT_EQ(named(k.prefab_PA_circle).size(), 1u);
    ASSERT_EQ(named(k.prefab_PA_heart).size(), 1u);
    // The heart appears half a unit above the centre of the floor.
    EXPECT_NEAR(named(k.prefab_PA_heart)[0]->transform().position().y,
                floorObject(2)->transform().position().y + 0.5f, 1e-4);
    run(4.5);
    // Growth and fading end separately: the diamonds are near full size when their alpha reaches
    // 0.
    for (GameObject* g : named(k.prefab_PA_diamond)) {
        EXPECT_GT(g->transform().localScale().x, 0.9f);
        EXPECT_FLOAT_EQ(g->getComponent<SpriteRenderer>()->color().a, 0);
    }
}

TEST_F(SetPieces, RatPhaseAndGoat) {
    GameObject* head = spriteObject("head");
    GameObject* eye = spriteObject("eye", head);
    auto* phase = place<ffxRatPhase>(2);
    // The target is the head, but the new colour goes to the eye, its child. The head must stay
    // white, which is checked below.
    phase->target = head->getComponent<SpriteRenderer>();
    phase->newEyeColor = Color{1, 0, 0, 1};
    GameObject* eyes = spriteObject("goatEyes", nullptr, Color{1, 1, 1, 0});
    GameObject* goat = spriteObject("goat");
    auto* g = place<ffxActivateGoat>(3);
    g->goatEyes = eyes->getComponent<SpriteRenderer>();
    g->goatTrans = goat;
    g->targetAngle = 20;
    // Passing floor 2 on the way also triggers the rat phase.
    landOn(3);
    expectColor(eye->getComponent<SpriteRenderer>()->color(), Color{1, 0, 0, 1});
    expectColor(head->getComponent<SpriteRenderer>()->color(), Color::white());
    run(1.0);
    EXPECT_NEAR(goat->transform().eulerAngles().z, 20, 0.1);
}

TEST_F(SetPieces, TheBeamAtLowQualityShrinksItsFloorsAway) {
    // Lowered before the effect is placed, so the whole run happens at low quality.
    Persistence::SetVisualQuality(VisualQuality::Low);
    GameObject* ship = GameObject::create("ship");
    auto* beam = place<ffxTractorbeamFloors>(2);
    beam->tractorbeamSource = ship;
    beam->tileRange = 2;
    landOn(2);
    // The effect spreads to following floors by adding copies of itself, marked as not being the
    // origin. Floor 5 is three floors on, outside the range of 2, and gets none.
    ASSERT_NE(floorObject(3)->getComponent<ffxTractorbeamFloors>(), nullptr);
    EXPECT_FALSE(floorObject(3)->getComponent<ffxTractorbeamFloors>()->origin);
    EXPECT_EQ(floorObject(5)->getComponent<ffxTractorbeamFloors>(), nullptr);
    // Ten beats are 5 s, so 1.5 s are left to spare.
    run(6.5);  // at most 6 + 2 + 2 beats of 0.5 s, from the landing on floor 2
    EXPECT_EQ(floorObject(2)->transform().localScale(), (Vec3{0, 0, 0}));
    // The floor keeps the same parent as its neighbour, so at low quality it shrinks without being
    // attached to the ship.
    EXPECT_EQ(floorObject(2)->transform().parent(), floorObject(1)->transform().parent());
}

TEST_F(SetPieces, OptionsShapesSpawnNearThePlanetAndGo) {
    auto* s = place<ffxSpawnOptionsShape>(2);
    s->targetShape = OptionsShape::Cross;
    EXPECT_TRUE(s->hifiEffect);
    landOn(2);
    s->StartEffect();
    auto shapes = named(KvConstants::data().prefab_options_shape);
    // Counts shapes after both the landing and the direct call, so the two together must yield
    // just one.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->getComponent<SpriteRenderer>()->sprite(), s->crossSprite);
    run(2.5);
    EXPECT_TRUE(named(KvConstants::data().prefab_options_shape).empty());
    Persistence::SetVisualQuality(VisualQuality::Low);
    // The same component now spawns nothing, which shows that the quality setting is read at the
    // call and not fixed at creation.
    s->StartEffect();
    EXPECT_TRUE(named(KvConstants::data().prefab_options_shape).empty());
}

TEST_F(SetPieces, CaptionTakesTheNextTurnAndWindowsHideAtLowQuality) {
    auto* capObj = GameObject::create("caption");
    auto* cap = capObj->addComponent<scrOptionsExperiencingText>();
    auto* t1 = GameObject::create("copy1")->addComponent<platform::ui::Text>();
    auto* t2 = GameObject::create("copy2")->addComponent<platform::ui::Text>();
    cap->experiencingTexts = {t1, t2};
    auto* fx = place<ffxSetOptionsText>(2);
    fx->experiencingText = cap;
    landOn(2);
    fx->StartEffect();
    // A straight path turns 180 degrees at every floor.
    EXPECT_EQ(t1->text().find("180") != std::string::npos, true) << t1->text();
    // Every listed copy must carry the same text, or the scrolling caption would change between
    // copies.
    EXPECT_EQ(t2->text(), t1->text());

    Persistence::SetVisualQuality(VisualQuality::Low);
    auto* rowObj = GameObject::create("windows");
    rowObj->addComponent<scrOptionsWindows>();
    // No frame has been stepped: adding the component is enough to hide the row.
    EXPECT_FALSE(rowObj->activeSelf());
    Persistence::SetVisualEffects(VisualEffects::Minimum);
    auto* dotsObj = GameObject::create("dots");
    dotsObj->addComponent<scrOptionsDot>();
    // Quality is still low at this point, so the dots are hidden with both settings turned down.
    EXPECT_FALSE(dotsObj->activeSelf());
}

TEST_F(SetPieces, WindowsSlideAndBounceAndIconsFadeOnShapes) {
    GameObject* row = nullptr;
    scrOptionsWindows* w = nullptr;
    {
        platform::BuildScope scene;
        row = GameObject::create("windows");
        for (int i = 0; i < 3; ++i) {
            GameObject* win = spriteObject("window", row);
            // Places the windows at x = -3, 0 and 3.
            win->transform().setLocalPosition({-3.0f + 3.0f * i, 0, 0});
            spriteObject("icon", win);
        }
        w = row->addComponent<scrOptionsWindows>();
        // Set while the build scope is open; values derived from the row, such as farthestX, are
        // read after it closes.
        w->windowSpeed = -2;
    }
    EXPECT_FLOAT_EQ(w->farthestX, 3);
    EXPECT_EQ(scrOptionsWindows::opWinRef(), w);
    EXPECT_EQ(scrOptionsWindows::icons().size(), 3u);
    run(0.5);
    // Half a second at -2 per second moves the window by -1. The tolerance of 0.02 allows for one
    // frame, which moves it by about 0.017.
    EXPECT_NEAR(w->windows[1]->transform().localPosition().x, -1, 0.02);
    // From -3 it would reach -4; passing the edge adds the row's width of 6 and gives 2.
    EXPECT_NEAR(w->windows[0]->transform().localPosition().x, 2, 0.02);  // wrapped past -3
    EXPECT_FLOAT_EQ(scrOptionsWindows::IconFadeSeconds(true), 0.5f);
}

}  // namespace
}  // namespace zt::test
