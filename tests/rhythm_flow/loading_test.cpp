// The loading scene: it opens the named scene beside itself and hands over,
// shows its planets only for slow loads, and never waits on a scene that
// does not exist.
#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

namespace {

// Opens the loading scene with different requests in GCS::sceneToLoad and watches which scene
// becomes active, what was logged and whether the waiting objects appeared. The request has to be
// in place before the loading scene opens. The loader then starts the load through
// scrLoader::startLoad, polls it until it is done and hands over to the opened scene. One test
// replaces that hook to make loads slow, and the last one checks the circling planet in a scene of
// its own.
struct LoadingTest : FlowTest {
    void SetUp() override {
        // Comes first because the base set-up resets the level select's name, which would undo the
        // change below.
        FlowTest::SetUp();
        registerLoadingScene();
        // A level select of its own: the game's scenes may be registered under the real name.
        GCNS::sceneLevelSelect = "flowLevelSelect";
        registerInterfaceScene(GCNS::sceneLevelSelect);
        registerInterfaceScene("target");
    }
    static scrLoader* loader() {
        // Looks in the loading scene by name, since another scene may be the active one by now.
        // The result is null when the loading scene is not open.
        Scene* s = SceneManager::sceneByName(GCNS::sceneLoading);
        if (!s) return nullptr;
        for (GameObject* go : s->rootObjects())
            if (auto* l = go->getComponent<scrLoader>()) return l;
        return nullptr;
    }
};

}  // namespace

TEST_F(LoadingTest, OpensTheSceneBesideItselfAndMakesItActive) {
    GCS::sceneToLoad = "target";
    SceneManager::loadSceneNow(GCNS::sceneLoading);
    ASSERT_TRUE(runUntil([] { return activeName() == "target"; }, 1.0));
    EXPECT_TRUE(isOpen(GCNS::sceneLoading)) << "the loading scene stays until the next move";
    EXPECT_EQ(QorBase::sceneName(), "target");
    ASSERT_NE(loader(), nullptr);
    EXPECT_FALSE(loader()->gameObject()->activeSelf());
    // The load finished at once, so the planets never had a reason to appear.
    EXPECT_FALSE(loader()->objectsShown);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LoadingTest, AMissingSceneNameFallsBackToTheLevelSelect) {
    // Three requests that cannot be met: no name, a name nobody registered, and the loading scene
    // itself.
    for (std::string requested : {std::string(), std::string("noSuchScene"), std::string(GCNS::sceneLoading)}) {
        SCOPED_TRACE(requested);
        warnings.clear();
        GCS::sceneToLoad = requested;
        SceneManager::loadSceneNow(GCNS::sceneLoading);
        ASSERT_TRUE(runUntil([] { return activeName() == GCNS::sceneLevelSelect; }, 1.0));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("level select"), std::string::npos) << warnings[0];
        // Only the unregistered name has to be quoted in the warning, so that a mistyped scene can
        // be found from the log.
        if (!requested.empty() && requested != GCNS::sceneLoading) {
            EXPECT_NE(warnings[0].find(requested), std::string::npos) << warnings[0];
        }
    }
}

TEST_F(LoadingTest, PlanetsShowOnlyWhenTheLoadTakesOverASecond) {
    struct Row {
        double loadSeconds;
        bool planetsShown;
    };
    // 0.95 s sits just under the one-second threshold and 1.6 s well past it.
    for (Row r : {Row{0.4, false}, Row{0.95, false}, Row{1.6, true}}) {
        SCOPED_TRACE(r.loadSeconds);
        const double begun = Time::unscaledTime();
        scrLoader::startLoad = [&](const std::string& s) {
            // The loader polls the returned function repeatedly. The flag is shared between copies
            // of that function, so the scene is requested a single time however often it is asked.
            auto requested = std::make_shared<bool>(false);
            return scrLoader::Load{s, [s, r, begun, requested] {
                                       if (!*requested && Time::unscaledTime() - begun >= r.loadSeconds) {
                                           SceneManager::loadScene(s, LoadMode::Additive);
                                           *requested = true;
                                       }
                                       return isOpen(s);
                                   }};
        };
        GCS::sceneToLoad = "target";
        SceneManager::loadSceneNow(GCNS::sceneLoading);
        scrLoader* l = loader();
        ASSERT_NE(l, nullptr);
        EXPECT_FALSE(l->planets->activeSelf());
        EXPECT_FALSE(l->canvas->activeSelf());
        bool everShown = false;
        ASSERT_TRUE(runUntil(
            [&] {
                if (l->planets->activeSelf()) {
                    everShown = true;
                    // The clock was read before the loading scene opened, so planets seen within
                    // the first second are too early however the load is going.
                    EXPECT_GT(Time::unscaledTime() - begun, 1.0);
                }
                return activeName() == "target";
            },
            3.0));
        EXPECT_EQ(everShown, r.planetsShown);
        // Still readable after the hand-over: the loading scene stays open, and activeSelf() gives
        // the canvas's own flag even though its parent has been switched off.
        EXPECT_EQ(l->canvas->activeSelf(), r.planetsShown);
    }
}

TEST_F(LoadingTest, LoadingPlanetCirclesHalfATurnPerSecond) {
    SceneManager::registerScene("orbit", [](Scene&) {
        GameObject* centre = GameObject::create("Centre");
        centre->transform().setPosition({2, 3, 5});
        auto* p = GameObject::create("Planet")->addComponent<scrLoadingPlanet>();
        p->otherplanet = centre;
        p->radius = 2;
    });
    SceneManager::loadSceneNow("orbit");
    auto* p = GameObject::find("Planet")->getComponent<scrLoadingPlanet>();
    // Read before any call to frame(), so the planet has to take its place while the scene loads:
    // radius 2 above a centre at y 3 gives y 5. Half a turn later it is at y 1.
    Vec3 at = p->transform().position();
    EXPECT_NEAR(at.x, 2, 1e-4);
    EXPECT_NEAR(at.y, 5, 1e-4);
    EXPECT_NEAR(at.z, 5, 1e-4);
    seconds(1.0);
    at = p->transform().position();
    EXPECT_NEAR(at.x, 2, 0.05);
    EXPECT_NEAR(at.y, 1, 0.05) << "half a turn: opposite side";
}

}  // namespace zt::test
