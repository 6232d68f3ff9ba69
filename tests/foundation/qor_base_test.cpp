// The component base: registered controllers across scene changes, level-name
// arithmetic, scene names, dates; the world table and the constants asset.
#include "foundation/qor_base.h"

#include <cstring>

#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "foundation/singleton.h"
#include "foundation/small_components.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/render/device.h"
#include "platform/tween/tween.h"
#include "platform/core/scene.h"
#include "test_env.h"

namespace zt {
// Stand-in for the play controller: registers itself when it wakes, like the real one.
class scrController : public QorBase {
public:
    // Still empty when awake() runs, because the scene callbacks assign it after addComponent
    // returns. Code that reacts to the registration itself cannot rely on it yet.
    std::string levelName;
    void awake() override { Registered<scrController>::set(this); }
};
}  // namespace zt

using namespace zt;
using namespace zt::platform;

namespace {

// Registers four small scenes whose callbacks build their objects when the scene is loaded. Two of
// them contain a controller and differ in its levelName, which is how a test tells the controllers
// apart.
struct Scenes : test::FoundationEnv {
    void SetUp() override {
        FoundationEnv::SetUp();
        Engine::reset();
        SceneManager::registerScene("scnLevelA", [](Scene&) {
            GameObject::create("Controller")->addComponent<scrController>()->levelName = "1-3";
        });
        SceneManager::registerScene("scnLevelB", [](Scene&) {
            GameObject::create("Controller")->addComponent<scrController>()->levelName = "2-1";
        });
        SceneManager::registerScene("scnEmpty", [](Scene&) { GameObject::create("Nothing"); });
        SceneManager::registerScene("scnLoading", [](Scene&) { GameObject::create("Loader"); });
    }
    void TearDown() override {
        // The registration is static and outlives the fixture, so without this the next test would
        // begin with a controller left by this one.
        Registered<scrController>::clear();
        FoundationEnv::TearDown();
    }
};

TEST_F(Scenes, EachSceneControllerIsReadUntilItsSceneGoes) {
    using Ctl = Registered<scrController>;
    EXPECT_EQ(Ctl::get(), nullptr) << "no scene yet";
    SceneManager::loadScene("scnLevelA");
    // A load is requested first and looked at after one engine step, so the tests step once
    // between loadScene and their checks.
    Engine::step(0.016f);
    ASSERT_NE(Ctl::get(), nullptr);
    EXPECT_EQ(Ctl::get()->levelName, "1-3");

    SceneManager::loadScene("scnLevelB");
    Engine::step(0.016f);
    ASSERT_NE(Ctl::get(), nullptr);
    EXPECT_EQ(Ctl::get()->levelName, "2-1") << "never the destroyed controller of the old scene";

    // This scene has no controller, so nothing overwrites the old registration. The null result
    // below has to come from noticing that the registered object was destroyed.
    SceneManager::loadScene("scnEmpty");
    Engine::step(0.016f);
    EXPECT_EQ(Ctl::get(), nullptr) << "destroyed with its scene counts as absent";
    // No engine step follows: awake() runs inside addComponent, so the controller is registered as
    // soon as it is created.
    GameObject::create("Late")->addComponent<scrController>()->levelName = "3-X";
    ASSERT_NE(Ctl::get(), nullptr);
    EXPECT_EQ(Ctl::get()->levelName, "3-X");
}

TEST_F(Scenes, SceneNameSkipsTheLoadingScene) {
    SceneManager::loadScene("scnLoading");
    Engine::step(0.016f);
    EXPECT_EQ(QorBase::sceneName(), "");
    // Additive keeps scnLoading loaded beside the new scene. The name must therefore come from
    // picking the scene that is not the loading one, where before there was none to pick and the
    // result was empty.
    SceneManager::loadScene("scnLevelB", LoadMode::Additive);
    Engine::step(0.016f);
    EXPECT_EQ(QorBase::sceneName(), "scnLevelB");
    EXPECT_FALSE(QorBase::playerIsOnIntroScene());
}

TEST_F(Scenes, SceneMovesStopTweensAndLoadByName) {
    bool fired = false;
    SceneManager::loadScene("scnLevelA");
    Engine::step(0.016f);
    // The delay of 5 is far longer than the few steps of 0.016 taken here, so the callback cannot
    // run by itself. If fired became true, stopping the tween would have completed it.
    tween::delayedCall(5, [&] { fired = true; });
    ASSERT_EQ(Tweens::activeCount(), 1);
    QorBase::RestartScene();
    Engine::step(0.016f);
    EXPECT_EQ(Tweens::activeCount(), 0);
    EXPECT_FALSE(fired) << "killed, not completed";
    EXPECT_EQ(SceneManager::activeScene()->name(), "scnLevelA");
    // The level select target is a changeable global. It is pointed at a scene this fixture
    // registers so that the load can succeed, and put back at the end for later tests.
    GCNS::sceneLevelSelect = "scnLevelB";
    // A value other than 1, so that the return to 1.0 checked after the scene moves is a visible
    // change.
    GCS::currentSpeedRun = 1.3f;
    tween::delayedCall(5, [&] { fired = true; });
    QorBase::GoToLevelSelect();
    Engine::step(0.016f);
    EXPECT_EQ(Tweens::activeCount(), 0);
    EXPECT_EQ(SceneManager::activeScene()->name(), "scnLevelB");
    QorBase::GoToCalibration();  // not registered here: refused, but the state is reset
    EXPECT_EQ(GCS::currentSpeedRun, 1.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    GCNS::sceneLevelSelect = "scnMobileMenu";
    Tweens::reset();
}

// Without a video system (a null display) the display is the device's own size.
TEST_F(Scenes, DisplaySizeAndFrameRateComeFromTheDisplay) {
    ASSERT_TRUE(Display::open(DisplayKind::Null, {.width = 800, .height = 600}));
    EXPECT_EQ(QorBase::GetDisplayWidth(), 800);
    EXPECT_EQ(QorBase::GetDisplayHeight(), 600);
    EXPECT_EQ(Persistence::GetTargetFramerate(), 60) << "the null display's modes run at 60 Hz";
    // The display is shared by the whole process. Left open, it would decide the size that later
    // tests read.
    Display::close();
}

// The type passes itself as the template argument, which gives it an Instance() separate from that
// of other singletons.
struct OneScene : SingletonOneScene<OneScene> {};

TEST_F(Scenes, ASecondOneSceneSingletonRemovesItself) {
    GameObject* first = GameObject::create("first");
    OneScene* a = first->addComponent<OneScene>();
    GameObject* second = GameObject::create("second");
    second->addComponent<OneScene>();
    // The duplicate is looked for after a step, once the engine has had the chance to carry out
    // the removal.
    Engine::step(0.016f);
    EXPECT_EQ(OneScene::Instance(), a);
    // The component goes but its GameObject stays, which is why second can still be queried here.
    // The pointer to the second component was deliberately not kept, since it would dangle.
    EXPECT_EQ(second->getComponent<OneScene>(), nullptr);
}

// Gives the log calls a known class and method name. Both the type name and the method name are
// part of the expected text, so renaming either means changing the check in the test below.
struct Caller {
    void Method() { KvClassDll::printem(42); }
    static void Quiet() { KvBaseDll::printes("not in a released game"); }
};

TEST(Logging, DevelopmentMessagesNameTheirCallerAndStaySilentOtherwise) {
    std::vector<std::string> seen;
    int hook = Log::addHook([&](const LogEntry& e) { seen.push_back(e.message); });
    // Quiet mode does not cut off hooks: the message from Method() is still collected while it is
    // on. The empty result for Quiet() therefore comes from the development log being off.
    Log::setQuiet(true);
    Caller::Quiet();
    EXPECT_TRUE(seen.empty());
    Log::setDevelopmentLog(true);
    Caller().Method();
    Log::setDevelopmentLog(false);
    Log::setQuiet(false);
    Log::removeHook(hook);
    ASSERT_EQ(seen.size(), 1u);
    // The caller is written as type, dot, method and empty brackets, without the enclosing unnamed
    // namespace, and the printed value follows the arrow.
    EXPECT_EQ(seen[0], "Caller.Method() -> 42");
}

TEST(LevelNames, Arithmetic) {
    std::string world;
    // The lambda refers to the local string, so the link has to be cleared before this function
    // returns. Otherwise a later call would read a destroyed string.
    ControllerLink::currentWorldString = [&] { return world; };
    // X stands for the number 7, so 1-6 is followed by 1-X and 1-X is preceded by 1-6. In the
    // short world B the X comes right after B-1. Going back from a first level stays on it: 1-1
    // gives 1-1. Going on from 1-X gives the plain 1-7.
    struct Case {
        const char* world;
        const char* level;
        int number;
        const char* next;
        const char* previous;
    } cases[] = {
        {"1", "1-1", 1, "1-2", "1-1"},  {"1", "1-6", 6, "1-X", "1-5"}, {"1", "1-X", 7, "1-7", "1-6"},
        {"3", "3-1", 1, "3-2", "3-1"},  {"B", "B-1", 1, "B-X", "B-1"}, {"XF", "XF-2", 2, "XF-3", "XF-1"},
        {"12", "12-X", 7, "12-7", "12-6"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The world reaches the arithmetic through the link and not as an argument, so it must
        // match the level before the three calls.
        world = c.world;
        EXPECT_EQ(QorBase::GetLevelNumber(std::string(c.level)), c.number);
        EXPECT_EQ(QorBase::GetNextLevelName(std::string(c.level)), c.next);
        EXPECT_EQ(QorBase::GetPreviousLevelName(std::string(c.level)), c.previous);
    }
    // Without a name: the play controller's level.
    ControllerLink::levelName = [] { return std::string("1-X"); };
    world = "1";
    EXPECT_EQ(QorBase::GetLevelNumber(), 7);
    EXPECT_TRUE(QorBase::IsCurrentLevelBossLevel());
    ControllerLink::levelName = nullptr;
    ControllerLink::currentWorldString = nullptr;
    // A text without the world-level form gives 0, with both links already cleared. Real levels in
    // the table start at 1, so 0 can be told apart from them.
    EXPECT_EQ(QorBase::GetLevelNumber(std::string("nonsense")), 0);
}

using Dates = test::FoundationEnv;

// The rows sit on both edges of the ranges: 24 October and 2 November are inside, 23 October and 3
// November are outside, and 1 April counts while 2 April does not.
TEST_F(Dates, HalloweenWeekAndAprilFoolsNeedTheFirstWorld) {
    struct Case {
        int month, day;
        bool halloween, fools;
    } cases[] = {{10, 23, false, false}, {10, 24, true, false}, {11, 2, true, false},
                 {11, 3, false, false},  {4, 1, false, true},   {4, 2, false, false}};
    for (auto& c : cases) {
        // Nothing is completed yet, so even the matching dates must answer false.
        EXPECT_FALSE(QorBase::IsHalloweenWeekOn(c.month, c.day));
        EXPECT_FALSE(QorBase::IsAprilFoolsOn(c.month, c.day));
    }
    // Index 0 is world 1 in the world table, and 1 is full completion. This is the sole change
    // between the two loops.
    Persistence::SetPercentCompletion(0, 1);
    for (auto& c : cases) {
        EXPECT_EQ(QorBase::IsHalloweenWeekOn(c.month, c.day), c.halloween) << c.month << "/" << c.day;
        EXPECT_EQ(QorBase::IsAprilFoolsOn(c.month, c.day), c.fools) << c.month << "/" << c.day;
    }
}

TEST(WorldTable, TheShippedTable) {
    // This is the listing order, which differs from the index order: B is listed after 12 but has
    // index 6. World 6 has index 5 and world 7 has index 7, so an index cannot be worked out from
    // a world number or a list position.
    const std::vector<std::string> order{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "B", "XF",
                                         "XO", "XC", "XH", "PA", "XT", "XR"};
    EXPECT_EQ(GCNS::allWorlds(), order);
    EXPECT_EQ(GCNS::numOfWorlds(), 20);
    struct Row {
        const char* key;
        int index, levels;
        bool checkpoints;
        float aim;
        IntPair jump, trial;
    } rows[] = {
        {"1", 0, 7, false, 1.5f, {13, -2}, {14, -2}},   {"6", 5, 5, false, 1.1f, {48, -2}, {49, -2}},
        {"7", 7, 6, false, 1.3f, {13, -6}, {14, -6}},   {"11", 11, 7, true, 1.2f, {41, -6}, {42, -6}},
        {"B", 6, 2, true, 0.0f, {55, -2}, {56, -2}},    {"XO", 51, 3, true, 1.0f, {0, 23}, {0, 23}},
        {"PA", 54, 2, true, 1.3f, {0, 11}, {0, 11}},    {"XT", 55, 9, true, 0.9f, {0, 23}, {0, 23}},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.key);
        auto w = GCNS::world(r.key);
        EXPECT_EQ(GCNS::worldIndex().at(r.key), r.index);
        EXPECT_EQ(w.levelCount, r.levels);
        EXPECT_EQ(w.hasCheckpoints, r.checkpoints);
        EXPECT_EQ(w.trialAim, r.aim);
        EXPECT_EQ(w.jumpPortalPosition, r.jump);
        EXPECT_EQ(w.trialPortalPosition, r.trial);
    }
    for (const char* x : {"XF", "XC", "XH", "PA", "XR"}) EXPECT_EQ(GCNS::world(x).jumpPortalPosition, GCNS::XtraPortal);
    // An unknown key yields a record marked by index -1 and does not fail, so callers have to test
    // the index before using the rest.
    EXPECT_EQ(GCNS::world("nope").index, -1);
    // The reverse lookup works on the index: 6 leads to B, not to world 6 or 7.
    EXPECT_EQ(GCNS::keyOfIndex(6), "B");
}

TEST(ConstantsAsset, TheShippedAssetIsCompleteAndItsDebugFlagsStartOff) {
    auto text = LoadTextResource("KvConstants");
    ASSERT_TRUE(text);
    KvConstants c;
    std::string err;
    EXPECT_TRUE(KvConstants::parse(*text, c, &err)) << err;
    EXPECT_EQ(c.planetColors.size(), 26u);
    EXPECT_EQ(c.worldColourScheme.size(), 20u);
    EXPECT_FALSE(c.latinFont.empty());

    // An asset that sets the debug switches still starts with them off.
    std::string on = *text;
    // Both texts end in the five letters of false. Cutting those and adding true turns the 13
    // characters of the auto entry into its first 8 plus true. The assertion on find matters
    // because without a replacement the checks below would prove nothing.
    for (const char* k : {"\"debug\": false", "\"auto\": false"}) {
        auto p = on.find(k);
        ASSERT_NE(p, std::string::npos);
        on.replace(p, std::strlen(k), std::string(k).substr(0, std::strlen(k) - 5) + "true");
    }
    Resources::registerText("KvConstants", on);
    // The parsed constants are cached. Registering new text has no effect on them until they are
    // unloaded and the next access parses again.
    KvConstants::unload();
    EXPECT_FALSE(KvC::debug());
    EXPECT_FALSE(KvC::autoPlay());
    KvC::setAuto(true);
    EXPECT_TRUE(KvC::autoPlay());
    // Puts the shipped text back and drops the altered constants, so that later tests do not read
    // the edited asset.
    Resources::registerText("KvConstants", *text);
    KvConstants::unload();
}

TEST(ConstantsAsset, MissingPlanetColourIsGreyAndBrokenAssetsAreReported) {
    KvConstants c;
    Log::setQuiet(true);
    // The object was never filled by parse, so it holds no planet colours and the lookup falls
    // back to grey.
    EXPECT_EQ(c.GetPlanetColor(PlanetColor::Metal), Color(0.5f, 0.5f, 0.5f, 1));
    std::string err;
    EXPECT_FALSE(KvConstants::parse("[1,2]", c, &err));
    // One parse reports several faults together: the number 1 is not taken as a flag, and the
    // missing latinFont is named in the same error text.
    EXPECT_FALSE(KvConstants::parse("{\"debug\":1}", c, &err));
    EXPECT_NE(err.find("debug is not a flag"), std::string::npos) << err;
    EXPECT_NE(err.find("latinFont is missing"), std::string::npos) << err;
    Log::setQuiet(false);
    EXPECT_EQ(KvConstants::data().GetPlanetColor(PlanetColor::DefaultRed), Color(1, 0, 0, 1));
}

TEST_F(Scenes, SmallComponentsActOnceWhenCreated) {
    PrefsJson::SetInt("visualQuality", 10);
    SceneManager::registerScene("scnBits", [](Scene&) {
        auto* extra = GameObject::create("extra");
        // Inactive before HifiEnabler receives it, so it can become findable solely by being
        // switched on.
        extra->setActive(false);
        GameObject::create("hifi")->addComponent<HifiEnabler>()->objectsToActivate.push_back(extra);
        GameObject::create("gone")->addComponent<DisableAtAwake>();
        // With this value the object stays active in the test, while desktopOnly, which keeps the
        // field's default, is switched off.
        GameObject::create("mobileOnly")->addComponent<KvDisableOnPlatform>()->disableIfPlatformIs = KvPlatform::Desktop;
        GameObject::create("desktopOnly")->addComponent<KvDisableOnPlatform>();
        GameObject::create("later")->addComponent<SetInactiveOnStart>();
    });
    SceneManager::loadScene("scnBits");
    Engine::step(0.016f);
    PrefsJson::SetInt("visualQuality", 20);  // too late for this scene
    Engine::step(0.016f);
    // The object exists but find does not return inactive ones, so null here means inactive.
    // Raising the quality after the first step did not make the component look again.
    EXPECT_EQ(GameObject::find("extra"), nullptr) << "low quality leaves it inactive";
    EXPECT_EQ(GameObject::find("gone"), nullptr);
    EXPECT_NE(GameObject::find("mobileOnly"), nullptr);
    EXPECT_EQ(GameObject::find("desktopOnly"), nullptr);
    EXPECT_EQ(GameObject::find("later"), nullptr);
}

}  // namespace
