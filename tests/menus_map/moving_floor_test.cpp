// The world maps' moving floors (gems): the planet standing on one rides with
// it; the extra island's gem carries it there and back, hops while the island
// is locked, pops in and out, and the scene's rides restart by their ids.
#include <algorithm>
#include <string>

#include "foundation/persistence.h"
#include "menus/map_props_moving_floor.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "rhythm_play/play_fixture.h"

namespace zt::test {
namespace {

using platform::Vec3;

// Puts one menu gem on the first floor of a small built level and checks where the gem, the
// planet, the collider and the camera end up. SetUp makes that floor the planet's current one and
// adds the collider and the gem to it. Each test then calls a gem method, advances frames with run
// and compares positions and flags. Log messages gather in infos, because two of the rides are
// told apart by the line they log. The hook that fills infos points back into the fixture, so
// TearDown has to remove it.
struct MovingFloor : PlayTest {
    scrFloor* f = nullptr;
    scrMenuMovingFloor* gem = nullptr;
    platform::BoxCollider2D* coll = nullptr;
    std::vector<std::string> infos;
    int infoHook = 0;
    void SetUp() override {
        PlayTest::SetUp();
        infoHook = platform::Log::addHook([this](const platform::LogEntry& e) { infos.push_back(e.message); });
        configure = [](PlayRig& r) { r.controller->gameworld = false; };
        build("gemTest");
        frame();
        // floorAt(0) needs a floor to return, so a level that has none yet is made here.
        if (lm->floorCount() == 0) lm->MakeLevel();
        f = lm->floorAt(0);
        ctl->chosenplanet->currfloor = f;
        f->gameObject()->setTag("MovingFloor");
        coll = f->gameObject()->addComponent<platform::BoxCollider2D>();
        gem = f->gameObject()->addComponent<scrMenuMovingFloor>();
        frame();
    }
    void TearDown() override {
        platform::Log::removeHook(infoHook);
        PlayTest::TearDown();
    }
    // Steps whole frames until s is reached, so it can overshoot by part of a frame; the tests
    // pick times with some slack around each ride's end.
    void run(double s) {
        for (double t = 0; t < s; t += kStep) frame();
    }
    Vec3 at() const { return f->transform().position(); }
    Vec3 planet() const { return ctl->chosenplanet->transform().position(); }
    bool logged(const std::string& line) const { return std::find(infos.begin(), infos.end(), line) != infos.end(); }
};

void expectNear(Vec3 a, Vec3 b, float tol = 0.02f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

TEST_F(MovingFloor, WhileTheIslandIsLockedTheGemLeapsAndSettlesAStepUpWithThePlanet) {
    const Vec3 rest = at();
    gem->Hop();
    EXPECT_TRUE(gem->moving);
    EXPECT_FALSE(coll->enabled());
    // 0.35 s is close to the top of the leap, four units up. The gem is sampled in flight there,
    // hence the wider tolerance of 0.1.
    run(0.35);
    expectNear(at(), rest + Vec3{0, 4, 0}, 0.1f);
    expectNear(planet(), at(), 0.1f);
    EXPECT_FALSE(ctl->responsive) << "no press while the floor rides";
    // 0.35 + 0.7 = 1.05 s in all, by which time the leap is over and the gem rests one unit above
    // its start.
    run(0.7);
    expectNear(at(), rest + Vec3{0, 1, 0});
    expectNear(planet(), at());
    EXPECT_TRUE(gem->moving) << "it waits there until the scene puts it back";
    // No frame runs between this call and the checks, so position, flag and collider must all be
    // restored within the call itself.
    gem->ResetPos();
    expectNear(at(), rest);
    EXPECT_FALSE(gem->moving);
    EXPECT_TRUE(coll->enabled());
}

TEST_F(MovingFloor, TheIslandGemCarriesThePlanetToTheIslandAndBack) {
    scrCamera* cam = scrCamera::instance();
    ASSERT_TRUE(cam);
    // Cleared by hand so that the true seen after the hop can only come from the hop.
    cam->isMoveTweening = false;
    gem->Hop2Xtra();  // the first ride opens the island
    // Checked before any frame runs: the unlock is saved when the ride starts, not when it lands.
    EXPECT_TRUE(Persistence::GetUnlockedXF());
    EXPECT_TRUE(logged("hop2xtra"));
    EXPECT_TRUE(cam->isMoveTweening);
    EXPECT_EQ(cam->positionState, scrCamera::gemToXtra);
    run(0.5);
    // The tolerance is far tighter than for the landing spots: the camera target must equal the
    // gem's position in the same frame, not trail behind it.
    EXPECT_NEAR(cam->topos.x, at().x, 1e-4) << "the view rides with the gem";
    EXPECT_NEAR(cam->topos.y, at().y, 1e-4);
    run(0.7);
    // 0.5 + 0.7 = 1.2 s after the start the ride is over. originalPos must now hold the landing
    // spot as well, and the camera state has moved on from gemToXtra to moveToXtra.
    expectNear(at(), {-9, 10, 0});
    expectNear(planet(), {-9, 10, 0});
    expectNear(gem->originalPos, {-9, 10, 0});
    EXPECT_FALSE(gem->moving);
    EXPECT_TRUE(coll->enabled());
    EXPECT_EQ(gem->xtraState, 1);
    EXPECT_EQ(cam->positionState, scrCamera::moveToXtra);

    gem->Hop();  // from the island, the same gem rides back to the front
    // The same Hop that leaps in place while the island is locked now picks the ride home, since
    // the island is open and xtraState is 1.
    EXPECT_TRUE(logged("xtra2front"));
    EXPECT_EQ(cam->positionState, 0);
    run(1.0);
    // The front spot is given in the parent's space, so the local position is compared here, while
    // the planet is held against the gem's world position.
    expectNear(f->transform().localPosition(), {0, 3, 0});
    expectNear(planet(), at());
    EXPECT_EQ(gem->xtraState, 0);
    EXPECT_FALSE(gem->moving);
}

TEST_F(MovingFloor, TheGemPopsUpWhiteAndItsColliderComesOnlyIfNotHiddenMeanwhile) {
    auto* s = f->floorsprite.get();
    ASSERT_TRUE(s);
    // Red, with the collider off, so that the white colour and the enabled collider below are
    // proven to be the pop's work.
    s->setColor({1, 0, 0, 1});
    coll->setEnabled(false);
    const Vec3 rest = at();
    gem->XtraPop(true);
    EXPECT_EQ(s->color(), platform::Color::white());
    EXPECT_FALSE(gem->xtraHidden);
    run(0.6);
    expectNear(at(), rest + Vec3{0, 1, 0});
    EXPECT_TRUE(coll->enabled());

    coll->setEnabled(false);
    gem->XtraPop(false);
    gem->XtraPop(true);
    // Only 0.2 s into the pop, before its end would switch the collider on.
    run(0.2);
    gem->XtraPop(false);  // hidden before the pop ends
    // Long enough for the interrupted pop to have finished; a collider switched on late by it
    // would show here.
    run(0.6);
    expectNear(at(), rest);
    EXPECT_TRUE(gem->xtraHidden);
    EXPECT_FALSE(coll->enabled());
}

TEST_F(MovingFloor, RidesRestartByTheirIdsOnTheWholeSceneOrOnTheGemItself) {
    // Builds a half-second ride to a point five units below the object's current local position.
    // Restarts pick rides by id, so the id decides which call moves what.
    auto ride = [](platform::GameObject* go, const char* id) {
        auto* a = go->addComponent<scrGemAnimation>();
        a->id = id;
        a->localTo = go->transform().localPosition() + Vec3{0, -5, 0};
        a->duration = 0.5f;
        return a;
    };
    platform::GameObject* other = platform::GameObject::create("Scenery");
    // The gem and the scenery share one id, which lets the test tell a restart on the gem alone
    // from one across the scene.
    ride(f->gameObject(), "MoveGemDown");
    ride(other, "MoveGemDown");
    ride(other, "MoveGemUp");
    const float ownY = at().y, otherY = other->transform().position().y;
    scrCamera::instance()->isMoveTweening = false;

    gem->RunAnimation(true);  // its own rides only
    run(0.6);
    EXPECT_NEAR(at().y, ownY - 5, 0.02);
    EXPECT_NEAR(other->transform().position().y, otherY, 1e-4);
    EXPECT_TRUE(gem->moving);
    EXPECT_FALSE(coll->enabled());
    EXPECT_TRUE(scrCamera::instance()->isMoveTweening);

    gem->RunAnimationGlobal(true);  // every "MoveGemDown", each from its rest
    run(0.6);
    // localTo is a fixed place, not an offset, so the second ride ends at ownY - 5 again and not
    // at ownY - 10.
    EXPECT_NEAR(at().y, ownY - 5, 0.02);
    EXPECT_NEAR(other->transform().position().y, otherY - 5, 0.02) << "the up ride stays put";

    f->gameObject()->setActive(false);
    // Reset by hand, as the earlier rides set it; a true afterwards would have to come from the
    // last call.
    gem->moving = false;
    gem->RunAnimationGlobal(false);
    EXPECT_FALSE(gem->moving) << "an inactive gem starts nothing";
}

TEST_F(MovingFloor, CameraStatesAndTheNamedGemsOfTheScene) {
    // A member pointer lets both camera methods share one loop; the flag picks one of two states
    // for each.
    struct Case {
        void (scrMenuMovingFloor::*call)(bool);
        bool down;
        int state;
    } cases[] = {
        {&scrMenuMovingFloor::MoveCamera, true, scrCamera::moveToDLC},
        {&scrMenuMovingFloor::MoveCamera, false, scrCamera::moveToLevels},
        {&scrMenuMovingFloor::MoveCameraX, true, scrCamera::moveToXtra},
        {&scrMenuMovingFloor::MoveCameraX, false, scrCamera::moveToOrigin},
    };
    for (const Case& c : cases) {
        (gem->*c.call)(c.down);
        EXPECT_EQ(scrCamera::instance()->positionState, c.state);
    }
    // A bottom gem waits hidden; the hop gem stands invisible and takes no planet.
    platform::GameObject* bottom = platform::GameObject::create("MovingGem_Bottom");
    bottom->addComponent<scrMenuMovingFloor>();
    EXPECT_FALSE(bottom->activeSelf());
    platform::GameObject* hop = platform::GameObject::create("MovingGem_Hop");
    // The sprite and collider go on before the gem component, because it switches both off while
    // being added: the checks follow with no frame between.
    auto* sprite = hop->addComponent<platform::SpriteRenderer>();
    auto* c = hop->addComponent<platform::BoxCollider2D>();
    hop->addComponent<scrMenuMovingFloor>();
    EXPECT_FALSE(c->enabled());
    EXPECT_FLOAT_EQ(sprite->color().a, 0);
}

}  // namespace
}  // namespace zt::test
