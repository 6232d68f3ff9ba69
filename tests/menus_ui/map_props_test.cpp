// The world maps' props (the description and the best multiplier by where the
// planet stands, the portal sparks, the birthday greeting, the following sign,
// the continue object) and the web build's highest-level text and
// hold-to-erase, each on a small scene of its own.
#include <map>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/persistence.h"
#include "menus/map_props.h"
#include "menus/web_save_tools.h"
#include "menus/world_map_portal.h"
#include "menus_ui/ui_fixture.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/text.h"

namespace zt::test {
namespace {

using platform::ui::Text;

// Sets map props in a running level and checks what they show as the planet, the camera, saved
// progress or held keys change. SetUp registers and loads a small level, which supplies the
// planet, controller and camera, then adds a canvas for labels. Most tests change one input, let a
// frame pass so the prop can notice it, and read the result. Component fields that have to be in
// place early are filled inside a BuildScope, together with adding the component. The text table
// for the highest level needs no scene and runs without this fixture.
struct Props : UiTest {
    LevelParts parts;
    void SetUp() override {
        UiTest::SetUp();
        // The scene is loaded by name on the next line, so the level must be registered under that
        // name first.
        registerLevel("7-3", "RRRR", &parts);
        platform::SceneManager::loadScene("7-3");
        seconds(0.1);
        canvas = platform::ui::controls::canvas("Props Canvas");
    }
    // Moves only the planet's transform and leaves its current floor alone, so props tested this
    // way must judge by position.
    void standOn(IntPair cell) {
        parts.ctl->chosenplanet->transform().setPosition({float(cell.x), float(cell.y), 0});
        frame();
    }
    // Makes a label with a Text and the prop under test beside it. The Text is added first, and
    // fill runs in the same BuildScope as the prop's creation, so the prop has both before its
    // first frame.
    template <class T> std::pair<T*, Text*> onText(const std::function<void(T&)>& fill = {}) {
        platform::GameObject* go = platform::GameObject::create("Label", &canvas->transform());
        Text* t = go->addComponent<Text>();
        T* c = nullptr;
        {
            platform::BuildScope scope;
            c = go->addComponent<T>();
            if (fill) fill(*c);
        }
        frame();
        return {c, t};
    }
};

TEST_F(Props, TheDescriptionFollowsThePortalThePlanetStandsOn) {
    auto [flavour, text] = onText<scrFlavourText>();
    const IntPair portal = GCNS::world("2").jumpPortalPosition;
    standOn(portal);
    EXPECT_EQ(text->text(), WorldMapTexts::Description("2"));
    EXPECT_FALSE(text->text().empty());
    // One cell right and three up is already off the portal, so the old description must be
    // cleared and not just left standing.
    standOn({portal.x + 1, portal.y + 3});
    EXPECT_EQ(text->text(), "") << "between portals: nothing";
}

TEST_F(Props, TheBestMultiplierBesideATrialPortalShowsTheAimWhileThePlanetIsOnIt) {
    // The line break is the sign of the aim: off the portal the text must be a single line, on it
    // the multiplier is followed by a second one.
    struct Case {
        std::string world;
        bool onPortal;
        std::string contains, lacks;
    };
    // World 1 has no checkpoints (best at least 1.0); world 11 has them (0.0).
    const Case cases[] = {
        {"1", false, "1.0", "\n"},
        {"11", false, "0.0", "\n"},
        {"1", true, "1.0x\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world + (c.onPortal ? " on its portal" : ""));
        // The expected numbers rest on which world has checkpoints, so the table's assumption is
        // checked before it is used.
        ASSERT_TRUE(GCNS::world("11").hasCheckpoints && !GCNS::world("1").hasCheckpoints);
        // Cell (-100, -100) stands for being away from the portal.
        standOn(c.onPortal ? GCNS::world(c.world).trialPortalPosition : IntPair{-100, -100});
        auto [best, text] = onText<scrBestMultiplierText>([&](scrBestMultiplierText& b) { b.world = c.world; });
        frame();
        EXPECT_NE(text->text().find(c.contains), std::string::npos) << text->text();
        // An empty string is found at position 0 of every text, so a case with nothing to exclude
        // has to skip this check.
        if (!c.lacks.empty()) EXPECT_EQ(text->text().find(c.lacks), std::string::npos) << text->text();
    }
}

TEST_F(Props, PortalSparksRunOnlyWhileTheirPortalIsWhollyShownAtFullSize) {
    platform::GameObject* portal = platform::GameObject::create("Portal");
    auto* sprite = portal->addComponent<platform::SpriteRenderer>();
    platform::GameObject* sparksObj = platform::GameObject::create("Sparks", &portal->transform());
    auto* sparks = sparksObj->addComponent<platform::ParticleSystem>();
    // Keeps the system from starting by itself, so that emission reflects the prop's decision.
    sparks->playOnAwake = false;
    {
        platform::BuildScope scope;
        sparksObj->addComponent<scrPortalParticles>();
    }
    struct Case {
        float alpha, scale;
        bool emitting;
    };
    // The full state comes back between the faded and the shrunken one, so the sparks must restart
    // as well as stop, and each false is a real change from true.
    const Case cases[] = {{1, 1, true}, {0.2f, 1, false}, {1, 1, true}, {1, 0.8f, false}};
    for (const Case& c : cases) {
        sprite->setColor({1, 1, 1, c.alpha});
        portal->transform().setLocalScale({c.scale, c.scale, 1});
        frame();
        EXPECT_EQ(sparks->isEmitting(), c.emitting) << c.alpha << " " << c.scale;
    }
}

TEST_F(Props, ABirthdayGreetsTheChatUserOnce) {
    DiscordController::currentUsername = "Ada";
    platform::GameObject* particles = platform::GameObject::create("Confetti");
    // Starts inactive so that being active later shows the greeting switched it on.
    particles->setActive(false);
    auto [check, text] = onText<scrBirthdayCheck>([&](scrBirthdayCheck& b) { b.birthdayParticles = particles; });
    EXPECT_EQ(text->text(), "") << "not a birthday";
    DiscordController::isBirthday = true;
    frame();
    EXPECT_NE(text->text().find("Ada"), std::string::npos) << text->text();
    EXPECT_TRUE(particles->activeSelf());
    // A prop that rewrote its greeting each frame would replace this text during the next one.
    text->setText("changed");
    frame();
    EXPECT_EQ(text->text(), "changed") << "the greeting is written once";
    // These are statics and outlive the scene; left set, they would greet in later tests too.
    DiscordController::isBirthday = false;
    DiscordController::currentUsername.clear();
}

TEST_F(Props, TheSignFollowsTheCameraWithinItsLimitsAndTheContinueObjectWaitsForProgress) {
    platform::GameObject* sign = platform::GameObject::create("Sign");
    sign->transform().setPosition({0, 2, 0});
    auto* c = sign->addComponent<scrComingSoon>();
    c->minX = -1;
    c->maxX = 4;
    platform::Camera* cam = platform::Camera::main();
    ASSERT_TRUE(cam);
    parts.ctl->camy->setEnabled(false);  // the camera stays where the test puts it
    // With limits -1 and 4, a camera at 2.5 is followed exactly, 9 is held at 4 and -6 at -1. The
    // sign's own height of 2 must survive each move.
    for (auto [camX, signX] : {std::pair{2.5f, 2.5f}, std::pair{9.0f, 4.0f}, std::pair{-6.0f, -1.0f}}) {
        const platform::Vec3 p = cam->transform().position();
        cam->transform().setPosition({camX, p.y, p.z});
        frame();
        EXPECT_FLOAT_EQ(sign->transform().position().x, signX);
        EXPECT_FLOAT_EQ(sign->transform().position().y, 2);
    }
    for (auto [saved, shown] : {std::pair{"1-1", false}, std::pair{"3-2", true}}) {
        // Saved before the object is made, because the component decides while it is being added:
        // activeSelf is read with no frame between.
        Persistence::SetSavedCurrentLevel(saved);
        platform::GameObject* go = platform::GameObject::create("Continue");
        go->addComponent<scrMenuContinueDisable>();
        EXPECT_EQ(go->activeSelf(), shown) << saved;
    }
}

TEST_F(Props, AnExtraIslandChooserOpensItsWorldOnThePortalFloorAndAnUnearnedOneStaysInert) {
    Persistence::CompleteWorld(GCNS::indexOf("XF"), false, false);  // XF's trial is earned, XC's is not
    platform::GameObject* portals = platform::GameObject::create("Portals");
    std::map<std::string, scrPortal*> portal;
    for (const char* w : {"XF", "XC"}) {
        platform::BuildScope scope;
        portal[w] = platform::GameObject::create(std::string("Portal ") + w, &portals->transform())->addComponent<scrPortal>();
        // Set inside the BuildScope, so the portal knows its world before its first frame.
        portal[w]->world = w;
    }
    platform::GameObject* xtra = platform::GameObject::create("Xtra");
    scrFloor* portalFloor = nullptr;
    {
        platform::BuildScope scope;
        portalFloor = platform::GameObject::create("PortalFloor")->addComponent<scrFloor>();
    }
    struct Chooser {
        std::string world;
        bool trial;
        scrSetPortalToLevel* c = nullptr;
    };
    // The order matters: Landing picks choosers by index, 0 for XF, 1 for XF's trial and 2 for
    // XC's trial, which is not earned.
    Chooser choosers[] = {{"XF", false}, {"XF", true}, {"XC", true}};
    for (Chooser& ch : choosers) {
        platform::BuildScope scope;
        platform::GameObject* go = platform::GameObject::create("Chooser", &xtra->transform());
        scrFloor* f = go->addComponent<scrFloor>();
        ch.c = go->addComponent<scrSetPortalToLevel>();
        ch.c->floor = f;
        // All the choosers write to this one floor, so it holds whatever the latest effective
        // landing put there.
        ch.c->portalFloor = portalFloor;
        ch.c->worldIndex = ch.world;
        ch.c->speedTrial = ch.trial;
    }
    frame();
    frame();
    EXPECT_TRUE(portalFloor->dontChangeMySprite);
    EXPECT_FALSE(choosers[2].c->enabled()) << "XC's trial is not earned: inert";

    struct Landing {
        int chooser;
        int levelnumber;
        std::string arguments;
    };
    // The same world gives two destinations: the plain chooser passes "XF", the trial one adds
    // "-X" and uses the other level number.
    for (const Landing& l : {Landing{0, -16, "XF"}, Landing{1, -15, "XF-X"}}) {
        choosers[l.chooser].c->doEffect();
        EXPECT_TRUE(portalFloor->isportal);
        EXPECT_EQ(portalFloor->levelnumber, l.levelnumber);
        EXPECT_EQ(portalFloor->arguments, l.arguments);
        EXPECT_TRUE(portal["XF"]->fadetoggle) << "its world's statistics show";
        EXPECT_FALSE(portal["XC"]->fadetoggle);
    }
    // Called directly, which a disabled component does not prevent, so doEffect itself has to
    // refuse. The floor keeps the values of the trial landing before it.
    choosers[2].c->doEffect();
    EXPECT_EQ(portalFloor->arguments, "XF-X") << "the inert chooser changes nothing";
}

TEST(WebSaveTools, TheHighestLevelTextReadsTheEraseState) {
    // This test has no fixture to load the strings, so they are set up here before the table looks
    // them up.
    KvString::Setup();
    struct Case {
        int level, warning;
        bool mobile;
        std::string shown;
    };
    // Warning 0 shows the record, 1 the holding text and 2 the erased text. Level 18 selects the
    // complete wording where 7 gets the plain one, and at warning 0 the mobile flag drops the
    // reset hint.
    const Case cases[] = {
        {7, 0, true, "Highest Level Reached: 7"},
        {7, 0, false, KvString::Get("webgl.maxLevel") + " 7\n" + KvString::Get("webgl.reset")},
        {7, 1, true, KvString::Get("webgl.holding")},
        {18, 1, true, KvString::Get("webgl.holdingComplete")},
        {7, 2, false, KvString::Get("webgl.erased")},
        {18, 2, false, KvString::Get("webgl.erasedComplete")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scrMaxLevelTracker::TextFor(c.level, c.warning, c.mobile), c.shown) << c.level << " " << c.warning;
        // Expected texts come from the same lookup as the shown ones, so a missing key would agree
        // on both sides; this catches it.
        EXPECT_EQ(c.shown.find("missing key"), std::string::npos) << c.shown;
    }
}

TEST_F(Props, HoldingRWarnsThenErasesTheHighestLevelPastThreeAndAHalfSeconds) {
    // The loader is what watches the key; the controller only carries the warning stage that is
    // read below.
    platform::GameObject::create("Loader")->addComponent<scrSaveLoader>();
    GCS::maxLevel = 12;
    platform::Input::keyEvent(platform::Key::R, true);
    seconds(1);
    EXPECT_EQ(parts.ctl->clearwarning, 1);
    // 1 + 2.2 = 3.2 s of holding: past the second warning but still short of the three and a half
    // seconds that erase.
    seconds(2.2);
    EXPECT_EQ(parts.ctl->clearwarning, 2) << "about to erase";
    platform::Input::keyEvent(platform::Key::R, false);
    frame();
    EXPECT_EQ(parts.ctl->clearwarning, 0);
    EXPECT_EQ(GCS::maxLevel, 12) << "let go in time: nothing erased";

    platform::Input::keyEvent(platform::Key::R, true);
    // 3.6 s in a single hold crosses the limit.
    seconds(3.6);
    platform::Input::keyEvent(platform::Key::R, false);
    EXPECT_EQ(GCS::maxLevel, 0);
    // The default of -1 tells a stored zero from a missing entry, so the erase must have been
    // written to the preferences and not just to memory.
    EXPECT_EQ(platform::Prefs::getInt("maxlevel", -1), 0);
}

}  // namespace
}  // namespace zt::test
