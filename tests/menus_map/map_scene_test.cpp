// The level select inside the game: which portals the saved progress shows
// (and locks), the texts under a portal, moving between screens, opening a
// level row and painting the planets on the colour screen.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "core/world_map_jumps.h"
#include "menus/debug_panel.h"
#include "menus/hidden_worlds.h"
#include "menus/pause_menu.h"
#include "menus/phone_menu.h"
#include "menus/planet_colours.h"
#include "menus/rating_prompt.h"
#include "menus/world_map_portal.h"
#include "platform/render/sprite_renderer.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

using platform::Key;

// Loads the real level select scene with progress set in memory, drives it with simulated keys and
// pointer, and reads the menu's public fields to see what happened. A test sets its progress
// first, then calls open(), because the portals are built from the progress found at loading.
// After that, time moves only through frame(), seconds() and the helpers that call them, so input
// has no effect until one of these runs. Save data, unlock flags and the static menu link outlive
// a test, which is why set-up resets them.
struct MapTest : FlowTest {
    void SetUp() override {
        FlowTest::SetUp();
        // Start-up (once per process) reads the save: run it before the test
        // sets progress. Progress lives in memory across tests: each starts
        // from a new save.
        QorBase::Startup();
        Persistence::ClearData();
        // A flag left on by an earlier test would put an extra portal in the second lane and
        // change what lanes() returns.
        for (auto set : {Persistence::SetUnlockedXF, Persistence::SetUnlockedXC, Persistence::SetUnlockedXH,
                         Persistence::SetUnlockedXR})
            set(false);
        MobileMenuLink::speedTrialsMode = false;
        // -1 stands for no earlier visit. With a real count left here, the next opening could take
        // old portals for newly unlocked ones.
        MobileMenuLink::worldsUnlockedCount = -1;
    }
    void TearDown() override {
        MobileMenuLink::speedTrialsMode = false;
        FlowTest::TearDown();
    }
    scnMobileMenu* open() {
        // With the tutorial passed, the scene comes up as the map and not as the tutorial road.
        Persistence::SetPassedMobileTutorial(true);
        platform::SceneManager::loadScene(GCNS::sceneLevelSelectMobile);
        // The scene needs some frames to load before its instance can be used. Each call loads the
        // scene again, so take the returned pointer anew and drop the old one.
        seconds(0.1);
        return scnMobileMenu::instance();
    }
    static void complete(std::initializer_list<const char*> worlds) {
        for (const char* w : worlds) Persistence::SetPercentCompletion(GCNS::indexOf(w), 1);
    }
    // "1 2 6(locked)" per lane, in lane order.
    static std::string lanes(scnMobileMenu& m) {
        std::string s;
        for (const auto& [n, lane] : m.portalLanes) {
            // The separator is added before a lane even if that lane is empty: a new save gives "1
            // | ", with nothing after the bar. It depends on earlier text, so an empty first lane
            // would leave no bar. A star directly after a name marks a locked portal.
            s += (s.empty() ? "" : " | ");
            for (size_t k = 0; k < lane.visiblePortals.size(); ++k)
                s += (k ? " " : "") + lane.visiblePortals[k]->worldName +
                     (m.IsWorldLocked(lane.visiblePortals[k]->worldName) ? "*" : "");
        }
        return s;
    }
    // The pointer over a world point, as the map's camera shows it.
    void pointAt(scnMobileMenu& m, platform::Vec3 world) {
        // The result holds only for the camera's present place, so call this again once the camera
        // has moved. It moves the pointer but runs no frame; the caller does that.
        const platform::Vec3 s = m.camera->worldToScreenPoint(world);
        platform::Input::mouseMoved({s.x, s.y});
    }
    void press(Key k) {
        // The key is down for one frame and up for the next, so two presses in a row count as two
        // and not as one long hold.
        platform::Input::keyEvent(k, true);
        frame();
        platform::Input::keyEvent(k, false);
        frame();
    }
};

TEST_F(MapTest, TheSavedProgressDecidesWhichPortalsShowAndWhichAreLocked) {
    // World 1 brings in worlds 2 to 12 at once, with 6 and up locked. A single attempt opens a
    // locked world, as 9 shows, without opening its neighbours. Finishing 1 to 5 opens 6 to 10 and
    // brings PA into the second lane.
    struct Case {
        const char* what;
        std::function<void()> progress;
        const char* lanes;  // "*" marks a locked portal
    } cases[] = {
        {"a new save", [] {}, "1 | "},
        {"world 1 complete", [] { complete({"1"}); }, "1 2 3 4 5 6* 7* 8* 9* 10* 11* 12* | "},
        {"a locked world once attempted is open",
         [] {
             complete({"1"});
             Persistence::SetWorldAttempts(GCNS::indexOf("9"), 1);
         },
         "1 2 3 4 5 6* 7* 8* 9 10* 11* 12* | "},
        {"worlds 1 to 5", [] { complete({"1", "2", "3", "4", "5"}); }, "1 2 3 4 5 6 7 8 9 10 11* 12* | PA"},
        {"the pig's flag", [] { Persistence::SetUnlockedXF(true); }, "1 | XF"},
    };
    for (const Case& c : cases) {
        // Only the save is cleared between rows, not the flags that set-up resets, so the row that
        // sets an unlock flag stands last.
        Persistence::ClearData();
        c.progress();
        scnMobileMenu* m = open();
        ASSERT_TRUE(m) << c.what;
        EXPECT_EQ(lanes(*m), c.lanes) << c.what;
    }
}

TEST_F(MapTest, AWorldCompletedSinceTheLastVisitLightsTheRightArrowAndEndsTheSpeedTrialMode) {
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->buttonRightGlow->gameObject()->activeSelf()) << "the first visit of a process lights nothing";
    // Opening the map stores the number of unlocked worlds. The second opening below compares
    // against this 1.
    EXPECT_EQ(MobileMenuLink::worldsUnlockedCount, 1);
    complete({"1"});
    MobileMenuLink::speedTrialsMode = true;
    m = open();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->buttonRightGlow->gameObject()->activeSelf());
    // Portal indexes count from 0, so 1 is world 2, the first of the portals that finishing world
    // 1 brought in.
    EXPECT_EQ(m->newlyUnlockedPortalIndex, 1);
    EXPECT_FALSE(MobileMenuLink::speedTrialsMode);
    m->MoveToPortal(0, 1, true);
    EXPECT_FALSE(m->buttonRightGlow->gameObject()->activeSelf()) << "reaching the new portal puts the glow out";
}

TEST_F(MapTest, ThePortalTextsFollowTheProgressAndTheSpeedTrialMode) {
    const int w = GCNS::indexOf("3");
    Persistence::SetWorldAttempts(w, 3);
    Persistence::SetPercentCompletion(w, 0.425f);
    const std::string partial = WorldMapTexts::Stats("3", false, false);
    // The search includes the closing bracket of the tag before the number, so a longer number
    // that merely ends in the same digits does not match. 0.425 has to appear with two decimals,
    // as 42.50.
    EXPECT_NE(partial.find(">42.50</size>"), std::string::npos) << partial;
    EXPECT_NE(partial.find(">3</size>"), std::string::npos) << partial;
    EXPECT_NE(partial.find("    "), std::string::npos) << "the two lines share one line on the map: " << partial;
    // World 3 is only partly done, so in speed-trial mode the condition for the trial replaces its
    // numbers.
    EXPECT_EQ(WorldMapTexts::Stats("3", true, false), KvString::Get("levelSelect.completeForTrial"));
    EXPECT_EQ(WorldMapTexts::Stats("7", false, true), KvString::Get("world7.requirement"));
    // Accuracy above 1 is split: 1.0325 becomes a full 100% plus the 3.25 left over. At 0.97 there
    // is nothing to split, and the number stands alone without a percent sign.
    EXPECT_EQ(WorldMapTexts::Accuracy(1.0325f), "100% + 3.25");
    EXPECT_EQ(WorldMapTexts::Accuracy(0.97f), "97.00");
    EXPECT_NE(WorldMapTexts::WorldName("3", true).find(KvString::Get("levelSelect.SpeedTrial")), std::string::npos);
}

TEST_F(MapTest, ArrowsPanBetweenTheScreensAndAPortalOpensItsLevelRow) {
    complete({"1"});
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->selectedPortalIndex, -1) << "the home screen";
    // World 1 complete: colour screen at -15, credits at -30, and no further.
    press(Key::LeftArrow);
    press(Key::LeftArrow);
    // The index goes from -1 to -2 to -3, and this third press has no screen left to reach.
    press(Key::LeftArrow);
    seconds(1.2);
    EXPECT_EQ(m->selectedPortalIndex, -3);
    EXPECT_NEAR(m->camera->transform().position().x, -30, 0.01);
    // Three steps lead back from -3 through the colour screen and the home screen to index 0,
    // world 1.
    for (int k = 0; k < 3; ++k) press(Key::RightArrow);
    seconds(0.6);
    EXPECT_EQ(m->selectedWorld(), "1");
    press(Key::Return);
    EXPECT_EQ(m->mobileMenuPhase, scnMobileMenu::MobileMenuPhase::PortalWasExpanded);
    press(Key::RightArrow);
    EXPECT_EQ(m->selectedWorld(), "1") << "the arrows choose a level while the row is open";
    // Levels are counted from 0, so 1 is the second button, and Return then loads "1-2".
    EXPECT_EQ(m->focusedLevel, 1);
    press(Key::Return);
    EXPECT_EQ(m->mobileMenuPhase, scnMobileMenu::MobileMenuPhase::PortalWasSelected);
    EXPECT_EQ(GCS::sceneToLoad, "1-2");
}

TEST_F(MapTest, DraggingAPlanetOntoCloudsPaintsItAndClimbsASemitonePerNewColour) {
    complete({"1", "2"});
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    PlanetColours* c = m->colours.get();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->availableColors.size(), 4u);
    EXPECT_EQ(c->availableColors.front(), PlanetColor::DefaultRed) << "hue 0 first";
    // The planet and the clouds must be in view before their places are turned into pointer
    // positions, so the move to the colour screen, index -2, comes first.
    m->MoveToPortal(0, -2, true);
    frame();
    auto pointAt = [&](platform::Vec3 world) { MapTest::pointAt(*m, world); };
    auto cloudOf = [&](PlanetColor col) {
        // The colour list and the clouds run in parallel, so an index found in one is used in the
        // other. The colour asked for must be in the list, or the index would point past the last
        // cloud.
        auto it = std::find(c->availableColors.begin(), c->availableColors.end(), col);
        return c->colorClouds[size_t(it - c->availableColors.begin())]->transform().position();
    };
    // The pointer has to be on the planet before the button goes down, as the press decides which
    // planet is picked up; 0 is the red one.
    pointAt(c->redPlanet->transform().position());
    platform::Input::keyEvent(Key::Mouse0, true);
    frame();
    ASSERT_EQ(c->selectedPlanet, 0);
    for (PlanetColor col : {PlanetColor::Orange, PlanetColor::Orange, PlanetColor::LightBlue}) {
        pointAt(cloudOf(col));
        frame();
        frame();
    }
    // Traced through the loop: the first orange makes 1, the second orange leaves it at 1, and
    // light blue makes 2.
    EXPECT_EQ(c->paintCombo, 2) << "two new colours, the repeated one paints once";
    // The button is still held here, so the colour is saved at the moment of painting and not on
    // release.
    const platform::Color saved = Persistence::GetPlayerColor(true);
    EXPECT_EQ(saved, KvUtils::GetColor(PlanetColor::LightBlue));
    platform::Input::keyEvent(Key::Mouse0, false);
    frame();
    EXPECT_EQ(c->paintCombo, 0);
    EXPECT_EQ(c->selectedPlanet, -1);
}

TEST_F(MapTest, ThePauseMenusSecretButtonOpensTheHiddenWorldOnce) {
    Persistence::SetUnlockedXF(true);
    Persistence::SetUnlockedXC(true);
    complete({"XF", "XC"});
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    // Only the part from the bar on is compared, so the first lane's portals do not matter to this
    // test.
    EXPECT_EQ(lanes(*m).substr(lanes(*m).find('|')), "| XF XC");
    ASSERT_TRUE(scrController::instance()->TogglePauseGame());
    frame();
    frame();
    PauseMenu* pause = PauseMenu::instance();
    ASSERT_TRUE(pause && pause->xhContainer && pause->xhContainer->activeInHierarchy());
    auto* secret = pause->xhContainer->getComponentInChildren<platform::ui::Button>();
    ASSERT_TRUE(secret);
    // The second press comes with no frame in between and must do nothing more: XH may appear in
    // the lane only once.
    secret->press();
    secret->press();
    EXPECT_TRUE(Persistence::GetUnlockedXH());
    EXPECT_EQ(lanes(*m).substr(lanes(*m).find('|')), "| XF XC XH");
    EXPECT_EQ(m->laneWithNewLevel, 1) << "the down arrow points at the new portal";
    // With the hidden world open, the button must not be offered again.
    EXPECT_FALSE(HiddenWorlds::OfferSecretButton());
}

TEST_F(MapTest, EachHiddenWorldSoundIsOneOfItsOwn) {
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    HiddenWorlds* h = m->hidden.get();
    // The loops below rely on exactly eight clips, and the index given to PlayXtraSfx picks the
    // clip at that same place.
    ASSERT_EQ(h->xtraClips.size(), 8u);
    std::set<std::string> names;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(h->xtraClips[size_t(i)]) << i;
        const std::string name = h->xtraClips[size_t(i)]->name();
        // Position 0 means the name starts with this prefix; a clip that merely contains it would
        // fail.
        EXPECT_EQ(name.find("sndMenuXtra"), 0u) << name << ": not a menu click";
        names.insert(name);
        h->PlayXtraSfx(i);
        EXPECT_EQ(h->xtraSrc->clip(), h->xtraClips[size_t(i)]);
    }
    EXPECT_EQ(names.size(), 8u) << "eight different sounds";
}

TEST_F(MapTest, APigFlungFarEnoughOpensItsWorldAShortThrowSlidesBack) {
    complete({"1", "2", "3", "4", "5", "6"});
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    HiddenWorlds* h = m->hidden.get();
    ASSERT_TRUE(h && h->xfPig) << "no pig";
    ASSERT_TRUE(h->xfPig->gameObject()->activeInHierarchy()) << "world 6 complete shows the pig";
    platform::Transform& pig = h->xfPig->transform();
    // The resting place is noted before the first throw, since the short throw is measured against
    // it.
    const float rest = pig.localPosition().x;
    // The pointer stays still during the hold, so the length of the hold alone decides how far the
    // pig flies. Its position is read anew for each throw.
    auto fling = [&](double holdSeconds) {
        pointAt(*m, pig.position());
        platform::Input::keyEvent(Key::Mouse0, true);
        seconds(holdSeconds);
        platform::Input::keyEvent(Key::Mouse0, false);
        frame();
    };
    fling(0.3);
    // The pig needs this time to slide back; the second throw has to start from rest.
    seconds(1.5);
    EXPECT_NEAR(pig.localPosition().x, rest, 0.01) << "a short throw comes back";
    EXPECT_FALSE(Persistence::GetUnlockedXF());
    fling(2.0);
    seconds(2.5);
    EXPECT_TRUE(Persistence::GetUnlockedXF());
    // XF joins the lane while the scene is open, without a new loading. PA is there because worlds
    // 1 to 5 are complete.
    EXPECT_EQ(lanes(*m).substr(lanes(*m).find('|')), "| XF PA");
    EXPECT_FALSE(h->xfPig->gameObject()->activeInHierarchy());
}

// Objects that exist only in some situations go by their own conditions: the
// pig until its world is open, the debug panel in the debug mode, the rating
// prompt on a phone (always, in this build).
TEST_F(MapTest, TheMapsConditionalObjectsFollowTheirConditions) {
    // The panel is reached through its holder, since a panel that is switched off must still be
    // found. A missing panel gives null and fails the test, so "not shown" means present but
    // inactive.
    auto debugPanel = [](scnMobileMenu&) -> platform::GameObject* {
        platform::GameObject* holder = platform::GameObject::find("DebugPanelHolder");
        DebugPanel* p = holder ? holder->getComponent<DebugPanel>() : nullptr;
        return p ? p->debugPanel.get() : nullptr;
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<platform::GameObject*(scnMobileMenu&)> object;
        bool shown;
    } cases[] = {
        {"the pig, its world still locked", [] { complete({"1", "2", "3", "4", "5", "6"}); },
         [](scnMobileMenu& m) { return m.hidden->xfPig->gameObject(); }, true},
        {"the pig, its world open",
         [] {
             complete({"1", "2", "3", "4", "5", "6"});
             Persistence::SetUnlockedXF(true);
         },
         [](scnMobileMenu& m) { return m.hidden->xfPig->gameObject(); }, false},
        {"the debug panel, debug mode off", [] {},
         debugPanel, false},
        {"the debug panel, debug mode on", [] { KvC::setDebug(true); },
         debugPanel, true},
        {"the rating prompt, back from a level of world 1",
         [] {
             complete({"1"});
             // The entrance world makes the opening count as a return from a level, which is what
             // brings up the prompt.
             GCS::worldEntrance = "1";
         },
         [](scnMobileMenu& m) { return m.ratingPrompt->ratingPromptCanvas.get(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything a row may have changed is put back first, then the row sets its own
        // condition, and only then is the scene opened. In another order the reset would wipe out
        // the condition, or the scene would not see it.
        Persistence::ClearData();
        Persistence::SetUnlockedXF(false);
        KvC::setDebug(false);
        GCS::worldEntrance.clear();
        c.before();
        scnMobileMenu* m = open();
        ASSERT_TRUE(m);
        platform::GameObject* o = c.object(*m);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->activeInHierarchy(), c.shown);
    }
    // Set-up resets neither the debug mode nor the entrance world, so they are cleared here for
    // the tests that follow.
    KvC::setDebug(false);
    GCS::worldEntrance.clear();
}

TEST_F(MapTest, AGlitchCaughtThreeTimesWithACarriedPlanetOpensItsWorld) {
    complete({"1", "XF"});
    Persistence::SetUnlockedXF(true);
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    HiddenWorlds* h = m->hidden.get();
    ASSERT_TRUE(h && h->xcActive);
    platform::SpriteRenderer* glitch = h->xcGlitch.get();
    m->MoveToPortal(0, -2, true);
    frame();
    platform::Camera* cam = m->camera.get();
    auto pointAt = [&](platform::Vec3 world) {
        MapTest::pointAt(*m, world);
        frame();
    };
    // Carries the held planet toward `world`, along the screen's edge when it is off screen.
    auto carryTo = [&](platform::Vec3 world) {
        // A pointer 6 units from the middle makes the camera pan while a planet is held. With the
        // camera at -15 and the target near 0, the pointer goes to -9 and is moved on after each
        // 0.1 s until the target is less than 5 units away. The limit of 40 rounds keeps a camera
        // that does not move from hanging the test.
        for (int k = 0; k < 40; ++k) {
            const float c = cam->transform().position().x;
            if (std::abs(world.x - c) < 5) break;
            pointAt({world.x > c ? c + 6.0f : c - 6.0f, world.y, 0});
            seconds(0.1);
        }
        // The camera has to settle before the target is turned into a screen position, or the
        // pointer would land beside it.
        seconds(0.6);
        pointAt(world);
    };
    pointAt(m->colours->redPlanet->transform().position());
    platform::Input::keyEvent(Key::Mouse0, true);
    frame();
    ASSERT_TRUE(m->colours->holding());
    carryTo(glitch->transform().position());
    EXPECT_EQ(h->xcGlitchPosition, 1);
    // The glitch needs time to reach its next hiding place; its position is read only when the
    // next line runs.
    seconds(0.6);
    carryTo(glitch->transform().position());
    EXPECT_EQ(h->xcGlitchPosition, 2) << "the glitch hid on the home screen";
    seconds(0.6);
    carryTo(glitch->transform().position());
    EXPECT_EQ(h->xcGlitchPosition, 3) << "and then beside the credits";
    EXPECT_FALSE(m->buttonLeft->interactable()) << "the arrows rest while it opens";
    platform::Input::keyEvent(Key::Mouse0, false);
    // The world opens over time after the third catch, and the arrows are given back only at the
    // end of it.
    seconds(2.2);
    EXPECT_TRUE(Persistence::GetUnlockedXC());
    EXPECT_TRUE(m->buttonLeft->interactable());
    EXPECT_NE(lanes(*m).find("XC"), std::string::npos);
}

TEST_F(MapTest, RosesHandedToTheirHaresOpenTheLastHiddenWorld) {
    complete({"XH"});
    Persistence::SetUnlockedXH(true);
    scnMobileMenu* m = open();
    ASSERT_TRUE(m);
    HiddenWorlds* h = m->hidden.get();
    ASSERT_EQ(h->xrRoses.size(), 3u);
    m->MoveToPortal(0, 0, true);
    frame();
    platform::Camera* cam = m->camera.get();
    auto pointAt = [&](platform::Vec3 world) {
        MapTest::pointAt(*m, world);
        frame();
    };
    // Roses and hares are paired by index. The hare comes out only once its rose is picked up, so
    // its position is read after the press.
    auto drag = [&](size_t rose, bool toHare) {
        pointAt(h->xrRoses[rose]->transform().position());
        platform::Input::keyEvent(Key::Mouse0, true);
        frame();
        EXPECT_EQ(h->draggedRose, int(rose));
        EXPECT_TRUE(h->xrHares[rose]->gameObject()->activeSelf()) << "its hare peeks in";
        // Away from the hare: the middle of the screen.
        const platform::Vec3 c = cam->transform().position();
        pointAt(toHare ? h->xrHares[rose]->transform().position() : platform::Vec3{c.x, c.y + 2, 0});
        platform::Input::keyEvent(Key::Mouse0, false);
        frame();
        // A dropped rose takes a moment to go back, and it must be at rest before it can be picked
        // up again.
        seconds(0.6);
    };
    drag(0, false);
    EXPECT_EQ(h->rosesCollected, 0) << "dropped away from its hare, the rose goes back";
    EXPECT_TRUE(h->xrRoses[0]->gameObject()->activeSelf());
    // Rose 0 is used again on purpose: a failed drop must not spoil it, and the count still ends
    // at 3.
    for (size_t k = 0; k < 3; ++k) drag(k, true);
    EXPECT_EQ(h->rosesCollected, 3);
    EXPECT_TRUE(Persistence::GetUnlockedXR());
    EXPECT_NE(lanes(*m).find("XR"), std::string::npos);
}

TEST_F(MapTest, WorldMapKeysChooseByWhereThePlanetStands) {
    // Height changes what a key means. Key 3 gives world 3 at y -2 but world 9 at y -6, while key
    // 7 gives B at both heights tried. At y 22 the wipe is asked for as well, and key 50 asks for
    // it even at 0. An empty world with ignored set is a key that is not handled, unlike key 0,
    // which has no world but is not ignored.
    struct Case {
        int key;
        float x, y;
        const char* world;
        bool wipe, ignored;
    } cases[] = {
        {0, 0, 0, "", false, false},   {0, 0, 22, "", true, false},  {3, 13, -2, "3", false, false},
        {3, 13, -6, "9", false, false}, {7, 0, 0, "B", false, false}, {7, 13, -6, "B", false, false},
        {50, 0, 0, "50", true, false}, {8, 0, 0, "", false, true},   {2, 0, 22, "2", true, false},
    };
    for (const Case& c : cases) {
        // Both flags are filled in by the call, so they start as false for each row and nothing
        // carries over from the one before.
        bool wipe = false, ignored = false;
        EXPECT_EQ(WorldMapJumps::WorldForKey(c.key, c.x, c.y, wipe, ignored), c.world) << c.key << " at " << c.y;
        EXPECT_EQ(wipe, c.wipe) << c.key << " at " << c.y;
        EXPECT_EQ(ignored, c.ignored) << c.key;
    }
}

}  // namespace
}  // namespace zt::test
