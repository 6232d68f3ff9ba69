// Portal travel: what each destination code opens next and what it leaves in
// the global state, how a won level moves on, and that a controller travels
// once.
#include <fstream>
#include <functional>

#include "flow_fixture.h"
#include "foundation/persistence.h"

namespace zt::test {

using namespace platform;

namespace {

// Calls PortalTravel on a controller that never wakes and checks the globals it leaves behind, the
// wipe it starts and, in some tests, the scene that opens. SetUp loads a bare scene whose builder
// fills `ctl` and `ui`, so loading "travelFrom" again replaces both pointers. The two table tests
// put globals, tweens and controller fields back before each row, let the row's `given` change
// what it needs, then make one call and compare. Most checks come before any frame runs, so they
// see what the call itself did.
struct TravelTest : FlowTest {
    scrController* ctl = nullptr;
    scrUIController* ui = nullptr;

    void SetUp() override {
        FlowTest::SetUp();
        registerLoadingScene();
        SceneManager::registerScene("travelFrom", [this](Scene&) {
            GameObject::create("Main Camera")->addComponent<Camera>();
            InterfaceOptions o;
            o.hud = false;
            o.wipeInOnStart = false;
            ui = BuildInLevelInterface(o);
            ctl = detachedController();
        });
        SceneManager::loadSceneNow("travelFrom");
        frame();
    }
    // The level the controller is in, as its scene would set it.
    void inLevel(const std::string& level) {
        // Both values are needed: "3-2" gives the level name "3-2" and the world "3".
        // resetTravelState() clears the world, so this has to be called after it.
        ctl->levelName = level;
        scrController::currentWorldString = level.substr(0, level.find('-'));
    }
};

// One call and the state expected after it. `args` goes into the controller's portalArguments, and
// `given` may be null when the defaults will do.
struct DestinationRow {
    const char* name;
    int code;
    std::string args;
    std::function<void(TravelTest&)> given;
    std::string scene;
    bool speedTrial;
    float nextSpeed;
    bool standalone;
    WipeDirection direction;
};

}  // namespace

TEST_F(TravelTest, EachDestinationCodeSetsItsSceneAndFlags) {
    // Going back, to the previous level or a lower speed, wipes from the left; the other rows
    // expect the right.
    const auto R = WipeDirection::StartsFromRight, L = WipeDirection::StartsFromLeft;
    // Row order matters for the boss rows: world attempts are saved progress that
    // resetTravelState() leaves alone, so the world never attempted has to come before the rows
    // that add an attempt.
    const std::vector<DestinationRow> rows = {
        {"last level played", -2, "", [](TravelTest&) { Persistence::SetSavedCurrentLevel("3-2"); }, "3-2", false,
         1.0f, false, R},
        {"calibration", -3, "", nullptr, "scnCalibration", false, 1.0f, false, R},
        {"editor leaves a speed trial", -4, "", [](TravelTest&) { GCS::speedTrialMode = true; }, "scnEditor", false,
         1.0f, false, R},
        {"editor keeps a standalone speed trial", -4, "",
         [](TravelTest&) { GCS::speedTrialMode = GCS::standaloneLevelMode = true; }, "scnEditor", true, 1.0f, true, R},
        {"custom levels reset the speeds", -5, "",
         [](TravelTest&) {
             // All three start away from their defaults, so the row fails if any checked value is
             // merely left as it was.
             GCS::speedTrialMode = true;
             GCS::currentSpeedRun = 1.3f;
             GCS::nextSpeedRun = 1.4f;
         },
         "scnCLS", false, 1.0f, false, R},
        {"previous level", -10, "", [](TravelTest& t) { t.inLevel("3-2"); }, "3-1", false, 1.0f, false, L},
        {"previous level stops at 1", -10, "", [](TravelTest& t) { t.inLevel("3-1"); }, "3-1", false, 1.0f, false, L},
        {"next level before the boss", -11, "", [](TravelTest& t) { t.inLevel("1-6"); }, "1-X", false, 1.0f, false, R},
        {"lower speed", -12, "",
         [](TravelTest& t) {
             // One step down from the current speed: 1.2 becomes 1.1 for the next run, while the
             // level stays the same.
             t.inLevel("2-X");
             GCS::currentSpeedRun = 1.2f;
         },
         "2-X", false, 1.1f, false, L},
        {"higher speed", -13, "",
         [](TravelTest& t) {
             // The same start as the row above, with the step going up: 1.2 becomes 1.3.
             t.inLevel("2-X");
             GCS::currentSpeedRun = 1.2f;
         },
         "2-X", false, 1.3f, false, R},
        {"a level leaves trials and standalone play", -14, "2-3",
         [](TravelTest&) {
             // A plain level has to clear both modes and bring the next speed from 1.5 back to 1.
             GCS::speedTrialMode = GCS::standaloneLevelMode = true;
             GCS::nextSpeedRun = 1.5f;
         },
         "2-3", false, 1.0f, false, R},
        {"the hidden level", -14, "?", nullptr, PortalTravel::hiddenLevelScene, false, 1.0f, false, R},
        {"speed trial of the first crown level", -15, "XO-X", nullptr, "XO-X", true, 1.0f, false, R},
        {"speed trial of another level", -15, "3-X", nullptr, "3-X", true, 1.1f, false, R},
        {"boss of a world never attempted", -16, "3", nullptr, "3-1", false, 1.0f, false, R},
        {"boss of a world attempted", -16, "3", [](TravelTest&) { Persistence::IncrementWorldAttempts(2); }, "3-X",
         false, 1.0f, false, R},
        {"boss in booth mode", -16, "3",
         [](TravelTest&) {
             // World "3" has index 2 here, as attempts count worlds from zero. The set-up matches
             // the row before except for booth mode, which alone sends the player to 3-1 instead
             // of the boss.
             Persistence::IncrementWorldAttempts(2);
             GCS::d_booth = true;
         },
         "3-1", false, 1.0f, false, R},
        {"store page", -77777, "", nullptr, "scnMobileMenu", false, 1.0f, false, R},
        {"unknown code keeps the scene", -7, "", [](TravelTest&) { GCS::sceneToLoad = "kept"; }, "kept", false, 1.0f,
         false, R},
    };
    for (const DestinationRow& row : rows) {
        SCOPED_TRACE(row.name);
        resetTravelState();
        // Drops the wipe begun by the previous row, so that the wipe checked below is this row's
        // own.
        Tweens::killAll();
        // A controller that is already travelling ignores further calls, and the global reset does
        // not reach this field.
        ctl->transitioningLevel = false;
        ctl->portalArguments = row.args;
        // A default level for rows that do not care; `given` runs later and may replace it.
        inLevel("1-1");
        scrUIController::wipeDirection = row.direction == R ? L : R;  // must be set by the travel
        if (row.given) row.given(*this);

        // No frame follows inside the loop, so the chosen scenes are never opened and need not be
        // registered.
        PortalTravel::Action(*ctl, row.code);

        EXPECT_EQ(GCS::sceneToLoad, row.scene);
        EXPECT_EQ(GCS::speedTrialMode, row.speedTrial);
        EXPECT_FLOAT_EQ(GCS::nextSpeedRun, row.nextSpeed);
        EXPECT_EQ(GCS::standaloneLevelMode, row.standalone);
        EXPECT_EQ(scrUIController::wipeDirection, row.direction);
        EXPECT_TRUE(ui->isWipingToBlack());
        EXPECT_TRUE(ctl->transitioningLevel);
        EXPECT_EQ(ctl->portalDestination, row.code);
    }
    // Checked once for the whole table: the list is not cleared between rows, so this also shows
    // that no other destination opened a page.
    EXPECT_EQ(openedPages, std::vector<std::string>{PortalTravel::storePageUrl});
}

// Unlike in the table above, `given` is called without a check, so every row has to supply one.
struct EndRow {
    const char* name;
    std::function<void(TravelTest&)> given;
    std::string scene;   // GCS::sceneToLoad afterwards
    float nextSpeed;
    bool wipes;          // false: the scene loads at once
};

TEST_F(TravelTest, EndOfLevelGoesWhereTheLevelKindSays) {
    // Only the practised boss opens its level within this test, so 1-X is the one destination that
    // has to exist.
    SceneManager::registerScene("1-X", [](Scene&) {});
    const std::vector<EndRow> rows = {
        {"custom world, more files to come",
         [](TravelTest&) {
             // The index starts at 0 of two files, so the win moves it to 1 and the editor scene
             // opens again for the main file.
             GCS::sceneToLoad = "scnEditor";
             GCS::standaloneLevelMode = true;
             GCS::customLevelPaths = {"a/sub1.qorvan", "a/main.qorvan"};
         },
         "scnEditor", 1.0f, true},
        {"custom world, last file",
         [](TravelTest&) {
             GCS::sceneToLoad = "scnEditor";
             GCS::standaloneLevelMode = true;
             GCS::customLevelPaths = {"a/sub1.qorvan", "a/main.qorvan"};
             // Already at the second of two files, so nothing is left to play and travel returns
             // to the custom level list.
             GCS::customLevelIndex = 1;
         },
         "scnCLS", 1.0f, true},
        {"custom speed trial goes faster",
         [](TravelTest&) {
             // A speed trial repeats its file instead of moving on: the speed goes from 1.3 to 1.4
             // and the index stays put.
             GCS::sceneToLoad = "scnEditor";
             GCS::standaloneLevelMode = GCS::speedTrialMode = true;
             GCS::customLevelPaths = {"a/main.qorvan"};
             GCS::currentSpeedRun = 1.3f;
         },
         "scnEditor", 1.4f, true},
        {"custom level played outside standalone mode", [](TravelTest&) { GCS::customLevelPaths = {"a.qorvan"}; },
         "scnCLS", 1.0f, true},
        {"solo level repeats faster",
         [](TravelTest& t) {
             // A solo level has no successor here, so it is offered again at 1.1, one step above
             // the default speed.
             t.inLevel("XF-2");
             t.ctl->issololevel = true;
         },
         "XF-2", 1.1f, true},
        {"first speed-trial win goes home",
         [](TravelTest& t) {
             t.inLevel("3-X");
             GCS::speedTrialMode = true;
             t.ctl->endLevelType = EndLevelType::FirstWinSpeedTrial;
         },
         "scnMobileMenu", 1.0f, true},
        {"boss level goes home",
         [](TravelTest& t) {
             t.inLevel("6-X");
             t.ctl->isbosslevel = true;
             t.ctl->endLevelType = EndLevelType::FirstWin;
         },
         "scnMobileMenu", 1.0f, true},
        {"a level goes to the next one", [](TravelTest& t) { t.inLevel("1-3"); }, "1-4", 1.0f, true},
        {"a practised boss is played again at once",
         [](TravelTest& t) {
             // The marker in sceneToLoad has to survive, because this case loads 1-X directly and
             // passes by both the wipe and the loading scene.
             t.inLevel("1-X");
             t.ctl->isbosslevel = true;
             GCS::practiceMode = true;
             GCS::sceneToLoad = "untouched";
         },
         "untouched", 1.0f, false},
    };
    for (const EndRow& row : rows) {
        SCOPED_TRACE(row.name);
        resetTravelState();
        Tweens::killAll();
        ctl->transitioningLevel = false;
        ctl->issololevel = ctl->isbosslevel = false;
        ctl->endLevelType = EndLevelType::None;
        // Filled in for every row, so that the check below can tell a cleared entrance from a kept
        // one. Only the win in 6-X may empty it.
        GCS::worldEntrance = "6";
        inLevel("1-1");
        row.given(*this);
        // Read after `given`, which may move the index, and before the travel that is being
        // measured.
        const int index = GCS::customLevelIndex;
        const bool wasStandalone = GCS::standaloneLevelMode;

        PortalTravel::Action(*ctl, scrController::EndOfLevel);

        EXPECT_EQ(GCS::sceneToLoad, row.scene);
        EXPECT_FLOAT_EQ(GCS::nextSpeedRun, row.nextSpeed);
        EXPECT_EQ(ui->isWipingToBlack(), row.wipes);
        EXPECT_TRUE(ctl->transitioningLevel);
        if (row.scene == "scnEditor") {
            EXPECT_TRUE(GCS::standaloneLevelMode);
            // A custom world steps on by one file, 0 to 1 in the first row, while a speed trial
            // keeps its index.
            EXPECT_EQ(GCS::customLevelIndex, GCS::speedTrialMode ? index : index + 1);
        }
        if (row.scene == "scnCLS" || row.scene == "scnMobileMenu") { EXPECT_FALSE(GCS::standaloneLevelMode) << wasStandalone; }
        EXPECT_EQ(GCS::worldEntrance.empty(), ctl->levelName == "6-X");
        if (!row.wipes) {
            EXPECT_FALSE(GCS::practiceMode);
            // The load takes effect during this frame. It closes the scene that holds `ctl` and
            // `ui`, so "travelFrom" is loaded again to give later rows valid pointers.
            frame();
            EXPECT_EQ(activeName(), "1-X");
            SceneManager::loadSceneNow("travelFrom");
            frame();
        }
    }
}

TEST_F(TravelTest, TwoPressesTravelOnce) {
    SceneManager::registerScene("1-4", [](Scene&) {});
    inLevel("1-3");
    ctl->portalDestination = scrController::EndOfLevel;
    std::vector<std::string> loadingOpened;
    // Stands in for the real load to record each scene the loader asks for; it still opens the
    // scene, so the journey can finish.
    scrLoader::startLoad = [&](const std::string& s) {
        loadingOpened.push_back(s);
        SceneManager::loadScene(s, LoadMode::Additive);
        return scrLoader::Load{s, [s] { return isOpen(s); }};
    };

    // With this code the destination comes from the controller's portalDestination, set above to
    // the end of the level, so 1-3 leads to 1-4.
    PortalTravel::Action(*ctl, -999);
    // A second press in the same frame and one a little later, with a new
    // destination in between: neither changes where the first one goes.
    ctl->portalArguments = "5-1";
    PortalTravel::Action(*ctl, -999);
    seconds(0.1);
    // Names its own destination, and the argument "5-1" is waiting for it; if it were accepted,
    // the scene and the stored destination checked below would both change.
    PortalTravel::Action(*ctl, scrController::GoToLevel);
    EXPECT_EQ(GCS::sceneToLoad, "1-4");
    EXPECT_EQ(ctl->portalDestination, scrController::EndOfLevel);

    ASSERT_TRUE(runUntil([] { return isOpen("1-4"); }, 2.0));
    // A single entry shows that the ignored presses did not queue a second load behind the first.
    EXPECT_EQ(loadingOpened, std::vector<std::string>{"1-4"});
    EXPECT_EQ(activeName(), "1-4");
}

TEST_F(TravelTest, CustomLevelsOpenThePlayAndEditSceneStandalone) {
    namespace fs = std::filesystem;
    const fs::path world = dir / "World";
    fs::create_directories(world);
    // Empty objects are enough, as the test checks which files are listed and never opens the
    // editor scene.
    for (const char* f : {"main.qorvan", "sub1.qorvan", "sub2.qorvan", "sub4.qorvan"})
        std::ofstream(world / f) << "{}";
    const std::string main = (world / "main.qorvan").string();

    // Parts are listed by number up to the first gap, and the main file comes last: sub1, sub2,
    // main.
    PortalTravel::LoadCustomWorld(main);
    EXPECT_EQ(GCS::sceneToLoad, "scnEditor");
    EXPECT_TRUE(GCS::standaloneLevelMode);
    // sub3 is missing, so sub4 is not part of the world.
    EXPECT_EQ(GCS::customLevelPaths,
              (std::vector<std::string>{(world / "sub1.qorvan").string(), (world / "sub2.qorvan").string(), main}));
    EXPECT_TRUE(ui->isWipingToBlack());

    // Ends the wipe of the first call before the second one. Opening a single level must then
    // replace the three-file list, not add to it, and start at index 0.
    Tweens::killAll();
    PortalTravel::LoadCustomLevel(main);
    EXPECT_EQ(GCS::customLevelPaths, std::vector<std::string>{main});
    EXPECT_EQ(GCS::customLevelIndex, 0);
}

}  // namespace zt::test
