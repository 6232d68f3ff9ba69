// Start-up: one run per process for any number of callers, the version line,
// the error panel fed by the log hook, the minimum resolution, failures that
// stop the sequence on the panel, and the event icons.
#include "foundation/startup.h"

#include <filesystem>
#include <set>

#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/qor_base.h"
#include "foundation/error_canvas.h"
#include "foundation/later_layers.h"
#include "foundation/level_event_type.h"
#include "foundation/test_env.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/json/json.h"
#include "platform/render/device.h"

using namespace zt;
using namespace zt::platform;

namespace {

// A component that may be the first one created in a scene.
struct FirstToWake : QorBase {
    // Whichever object wakes first starts the sequence, and later calls must find it already done.
    // This lets scenes be opened in any order.
    void awake() override { QorBase::Startup(); }
};

struct Startup : test::FoundationEnv {
    // The start-up guard lasts for the whole process, so without the reset only the first test
    // here would run the sequence. The resolution is set above the minimum so that start-up has no
    // reason to change it.
    void SetUp() override {
        FoundationEnv::SetUp();
        Engine::reset();
        QorStartup::ResetForTesting();
        Screen::setResolution(1280, 720, false);
        // The menus give the dialog its look; the foundation needs only the component.
        Templates::registerTemplate("ErrorCanvas", [](Transform*) {
            GameObject* go = GameObject::create("ErrorCanvas");
            go->addComponent<ErrorCanvas>();
            return go;
        });
    }
    // The schema reader and the event tables are static. A reader left behind by the failing-step
    // test would make start-up throw in later tests as well.
    void TearDown() override {
        QorStartup::ResetForTesting();
        LevelLink::readEventSchema = nullptr;
        GCS::levelEventsInfo.clear();
        GCS::settingsInfo.clear();
        FoundationEnv::TearDown();
    }
    int messagesStartingWith(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. Its result counts as 1 or 0.
        for (auto& e : logged) n += e.message.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(Startup, RunsOnceForEveryCallerAndSceneAndLogsTheVersion) {
    SceneManager::registerScene("scnFirst", [](Scene&) {
        // Three components call Startup within one scene and the second scene adds a fourth, so
        // the single run expected below has to hold both within a scene and across a scene change.
        for (const char* n : {"Splash", "Conductor", "Planet"}) GameObject::create(n)->addComponent<FirstToWake>();
    });
    SceneManager::registerScene("scnSecond", [](Scene&) { GameObject::create("Menu")->addComponent<FirstToWake>(); });
    SceneManager::loadScene("scnFirst");
    Engine::step(0.016f);
    SceneManager::loadScene("scnSecond");
    Engine::step(0.016f);

    EXPECT_EQ(QorStartup::runs(), 1);
    EXPECT_TRUE(QorStartup::startup());
    EXPECT_FALSE(GCNS::buildDate.empty());
    EXPECT_EQ(messagesStartingWith("Version r"), 1);
    EXPECT_TRUE(loggedContaining("Version r70, (" + GCNS::buildDate + ")"));
    // The sequence reached its end: platform known, presets chosen, level select named.
    EXPECT_EQ(QorBase::platform, QorBase::DetectPlatform());
    EXPECT_FALSE(CalibrationPresets::defaultPresets.empty());
    EXPECT_EQ(GCNS::sceneLevelSelect, "scnMobileMenu");
    EXPECT_EQ(QorStartup::errorCanvas(), nullptr) << "a clean start shows no error";
}

// One logged message and whether it should bring up the panel.
struct HookCase {
    LogType type;
    const char* text;
    bool opensPanel;
};

TEST_F(Startup, LogHookShowsErrorsAssertsAndExceptionsOnly) {
    // The type alone does not decide: the shader link message is an Error and still stays off the
    // panel, while the other Error opens it.
    const HookCase cases[] = {
        {LogType::Log, "plain message", false},
        {LogType::Warning, "a warning", false},
        {LogType::Error, "Shader: GLSL link error in tile", false},
        {LogType::Assert, "index in range", true},
        {LogType::Error, "texture missing", true},
        {LogType::Exception, "null reference", true},
    };
    QorStartup::InstallLogHook();
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Removes the panel opened by the previous row, so that finding one afterwards proves this
        // message opened it. The hook is installed again after the reset.
        QorStartup::ResetForTesting();
        QorStartup::InstallLogHook();
        Log::write(c.type, c.text, "at Somewhere()");
        ErrorCanvas* panel = QorStartup::errorCanvas();
        EXPECT_EQ(panel != nullptr, c.opensPanel);
        if (panel) {
            // The report is the type name with a colon, then the message, then the stack, each on
            // its own line.
            EXPECT_EQ(panel->reportText(),
                      std::string(Log::typeName(c.type)) + ":\n" + c.text + "\nat Somewhere()");
        }
    }
}

TEST_F(Startup, ErrorsInARowReuseOnePanelThatSurvivesSceneLoads) {
    SceneManager::registerScene("scnA", [](Scene&) { GameObject::create("Thing"); });
    SceneManager::registerScene("scnB", [](Scene&) { GameObject::create("Other"); });
    SceneManager::loadScene("scnA");
    Engine::step(0.016f);
    QorStartup::InstallLogHook();
    Log::error("first");
    ErrorCanvas* panel = QorStartup::errorCanvas();
    ASSERT_NE(panel, nullptr);
    Log::error("second");
    EXPECT_EQ(QorStartup::errorCanvas(), panel);
    EXPECT_EQ(panel->timesShown(), 2);
    // The new report replaces the old one instead of adding to it. It ends with a line break
    // because Log::error gave no stack to put after it.
    EXPECT_EQ(panel->reportText(), "Error:\nsecond\n");
    SceneManager::loadScene("scnB");
    Engine::step(0.016f);
    EXPECT_EQ(QorStartup::errorCanvas(), panel) << "the panel outlives the scene it appeared in";

    QorStartup::RemoveLogHook();
    // The panel still exists, so its unchanged text shows that the message no longer reaches it.
    Log::error("after the menu took the hook away");
    EXPECT_EQ(panel->reportText(), "Error:\nsecond\n");
}

TEST_F(Startup, FailingStepStopsTheSequenceAndShowsOnThePanel) {
    // Supplies a schema text for start-up to read. The reader below ignores it and throws,
    // standing for any step that fails midway.
    Resources::registerText("LevelEditorProperties", R"({"levelEvents":[{"name":"SetSpeed"}],"settings":[]})");
    LevelLink::readEventSchema = [](const std::string&) {
        throw std::runtime_error("schema entry SetSpeed has no properties");
    };
    // A complete run sets this to "scnMobileMenu", so a marker that survives proves the sequence
    // stopped before that step.
    GCNS::sceneLevelSelect = "untouched";
    QorBase::Startup();

    ASSERT_NE(QorStartup::errorCanvas(), nullptr);
    // The exception does not escape Startup. It reaches the panel through the log, with its
    // message under the "Exception:" heading.
    EXPECT_NE(QorStartup::errorCanvas()->reportText().find("Exception:\nschema entry SetSpeed has no properties"),
              std::string::npos);
    EXPECT_TRUE(QorStartup::startup()) << "stays set: the sequence never runs twice";
    EXPECT_TRUE(CalibrationPresets::defaultPresets.empty()) << "later steps did not run";
    EXPECT_EQ(GCNS::sceneLevelSelect, "untouched");
    // The name is static, so the usual value is put back for the tests that follow.
    GCNS::sceneLevelSelect = "scnMobileMenu";
}

struct ResolutionCase {
    int w, h, wantW, wantH;
};

// If either side is too small, both are replaced: 639x1000 becomes 640x360, not 640x1000. Exactly
// 640x360 is already enough.
TEST_F(Startup, ResolutionIsRaisedToAtLeast640By360) {
    const ResolutionCase cases[] = {
        {600, 400, 640, 360}, {1920, 1080, 1920, 1080}, {639, 1000, 640, 360}, {800, 359, 640, 360}, {640, 360, 640, 360},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Starts in full screen, so that the windowed check below can only pass if FixResolution
        // changed the mode.
        Screen::setResolution(c.w, c.h, true);
        QorStartup::FixResolution();
        EXPECT_EQ(Screen::width(), c.wantW);
        EXPECT_EQ(Screen::height(), c.wantH);
        if (c.wantW != c.w || c.wantH != c.h) { EXPECT_FALSE(Screen::fullScreen()) << "the small window is windowed"; }
    }
}

TEST_F(Startup, EventIconsExistExactlyForTypesWithASprite) {
    // Loading sprites needs an open display, and the null kind provides one without a window.
    ASSERT_TRUE(Display::open(DisplayKind::Null, {}));
    QorStartup::LoadLevelEventSprites();
    // The expected names come from the image files on disk and the others from the loaded icons,
    // so adding a sprite needs no change here. Files whose name is not an event type are left out.
    std::set<std::string> expected, got;
    for (auto& f : std::filesystem::directory_iterator(Paths::assetsDir() + "/sprites/LevelEditor/LevelEvents"))
        if (auto t = enumFromName<LevelEventType>(f.path().stem().string())) expected.insert(enumName(*t));
    for (auto& [value, sprite] : GCS::levelEventIcons) {
        EXPECT_NE(sprite, nullptr);
        got.insert(enumName(LevelEventType(value)));
    }
    Display::close();
    // Two empty sets would compare equal, so this guards against passing when no sprite was found
    // at all.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(GCS::levelEventIcons.count(int(LevelEventType::None)), 0u);
    // The icons are kept in a static map, so they are removed before the next test.
    GCS::levelEventIcons.clear();
}

}  // namespace
