// How a level dresses itself as it opens: the boss backdrop picked by the
// visual quality, the lanterns' autumn look on its days, and a menu planet
// riding its moving floor.
#include <cstdlib>

#include "effects/boss_background.h"
#include "effects/camera_flip.h"
#include "foundation/persistence.h"
#include "play_fixture.h"
#include "platform/render/device.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace zt::test {
namespace {

struct LevelLooks : PlayTest {
    void SetUp() override {
        PlayTest::SetUp();
        platform::installRenderResourceLoaders();
    }
    void TearDown() override {
        ::unsetenv("ZENTORRA_DATE");
        PlayTest::TearDown();
    }
    void buildBoss(const std::string& name) {
        configure = [](PlayRig& r) {
            r.controller->isbosslevel = true;
            BuildBossBackground(*r.controller->camy->gameObject()->getComponent<platform::Camera>(), *r.controller);
        };
        build(name);
        frame();
    }
};

TEST_F(LevelLooks, ABossLevelShowsItsBackdropAtHighQualityAndTheStillPictureBelow) {
    for (VisualQuality q : {VisualQuality::High, VisualQuality::Low}) {
        SCOPED_TRACE(enumName(q));
        Persistence::SetVisualQuality(q);
        buildBoss("9-X");
        platform::GameObject* bg = ctl->background.get();
        platform::SpriteRenderer* lofi = ctl->lofiBackground.get();
        ASSERT_TRUE(bg && lofi);
        EXPECT_EQ(bg->activeSelf(), q == VisualQuality::High);
        EXPECT_EQ(lofi->gameObject()->activeSelf(), q == VisualQuality::Low);
        if (q == VisualQuality::Low) {
            // Ten units tall, as wide as the screen's shape asks.
            const float h = lofi->sprite()->rect().height, w = lofi->sprite()->rect().width;
            const float aspect = float(platform::Screen::width()) / float(platform::Screen::height());
            EXPECT_NEAR(lofi->transform().localScale().y * h, 10, 1e-4);
            EXPECT_NEAR(lofi->transform().localScale().x * w, 10 * aspect * 1.0005f, 1e-3);
        }
    }
    Persistence::SetVisualQuality(VisualQuality::High);
}

// The first world's boss level hangs pumpkin lanterns from 24 October to
// 2 November once the first world is complete; any other day, level or
// progress keeps the paper ones.
TEST_F(LevelLooks, TheAutumnWeekSwapsTheLanternsOfTheFirstBossLevel) {
    struct Case {
        const char* date;
        const char* level;
        bool worldDone;
        bool pumpkins;
    };
    const Case cases[] = {{"10-24", "1-X", true, true},  {"11-02", "1-X", true, true},
                          {"11-03", "1-X", true, false}, {"10-31", "1-X", false, false},
                          {"10-31", "2-X", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.level);
        ::setenv("ZENTORRA_DATE", c.date, 1);
        Persistence::SetPercentCompletion(0, c.worldDone ? 1.0f : 0.0f);
        buildBoss(c.level);
        int pumpkins = 0, paper = 0;
        for (platform::SpriteRenderer* r : ctl->background->getComponentsInChildren<platform::SpriteRenderer>()) {
            const std::string name = r->sprite() ? r->sprite()->name() : "";
            pumpkins += name.find("halloween_lantern") != std::string::npos;
            paper += name.find("lanterns_") != std::string::npos;
        }
        EXPECT_EQ(pumpkins > 0, c.pumpkins);
        EXPECT_EQ(paper > 0, !c.pumpkins);
    }
}

// On the first of April, once the first world is complete, the menus are
// shown upside down (mirrored both ways); levels are not.
TEST_F(LevelLooks, TheFirstOfAprilTurnsTheMenusOver) {
    struct Case {
        const char* date;
        bool menu;
        bool worldDone;
        bool flipped;
    };
    const Case cases[] = {{"04-01", true, true, true},
                          {"04-02", true, true, false},
                          {"04-01", false, true, false},
                          {"04-01", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + (c.menu ? " menu" : " level") + (c.worldDone ? "" : ", world 1 open"));
        ::setenv("ZENTORRA_DATE", c.date, 1);
        Persistence::SetPercentCompletion(0, c.worldDone ? 1.0f : 0.0f);
        const bool menu = c.menu;
        configure = [menu](PlayRig& r) { r.controller->gameworld = !menu; };
        build(c.menu ? "menuTest" : "levelTest");
        frame();
        auto* flip = ctl->camy->gameObject()->getComponent<CameraFlip>();
        const bool on = flip && flip->enabled() && flip->flipHorizontal && flip->flipVertical;
        EXPECT_EQ(on, c.flipped);
    }
}

// On a menu scene a planet standing on a moving floor is carried along and
// presses wait until the floor stops.
TEST_F(LevelLooks, AMenuPlanetRidesItsMovingFloor) {
    configure = [](PlayRig& r) { r.controller->gameworld = false; };
    build("menuTest");
    frame();
    // A menu's floors stand in its scene; here the path maker lays them.
    if (lm->floorCount() == 0) lm->MakeLevel();
    scrFloor* f = lm->floorAt(0);
    ctl->chosenplanet->currfloor = f;
    f->gameObject()->setTag("MovingFloor");
    frame();
    EXPECT_FALSE(ctl->moving);
    for (int i = 1; i <= 3; ++i) {
        f->transform().setPosition({0.2f * i, 0.1f * i, 0});
        frame();
        EXPECT_TRUE(ctl->moving);
        EXPECT_FALSE(ctl->responsive);
        const platform::Vec3 p = ctl->chosenplanet->transform().position();
        EXPECT_NEAR(p.x, 0.2f * i, 1e-5);
        EXPECT_NEAR(p.y, 0.1f * i, 1e-5);
    }
    frame();
    EXPECT_FALSE(ctl->moving);
    EXPECT_TRUE(ctl->responsive);
}

}  // namespace
}  // namespace zt::test
