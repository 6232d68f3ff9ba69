// Input, preferences, 2D queries, paths and the state machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/paths.h"
#include "platform/core/statemachine.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/prefs/prefs.h"

using namespace zt::platform;
namespace fs = std::filesystem;

namespace {

// Exercises separate engine services through their public calls: input edges per frame,
// preferences written to disk and read back, path containment, 2D queries and state changes. There
// is no shared fixture, and much of the state is static, so each test prepares what it touches,
// for instance with Input::reset or Engine::reset. Input follows a feed-then-publish order:
// keyEvent and mouseMoved supply events, and beginFrame makes them visible to the queries. The
// file tests work in temporary directories named after the process id, so that parallel runs don't
// collide.
TEST(Input, PressesAreSeenForExactlyOneFrameEvenWhenReleasedWithinIt) {
    Input::reset();
    Input::keyEvent(Key::Space, true);
    Input::keyEvent(Key::Space, false);  // tap shorter than a frame
    EXPECT_FALSE(Input::getKeyDown(Key::Space)) << "fed events publish at the next frame";
    Input::beginFrame();
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::beginFrame();
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKeyUp(Key::Space));
    Input::beginFrame();
    EXPECT_FALSE(Input::getKeyUp(Key::Space));

    Input::keyEvent(Key::A, true);
    Input::beginFrame();
    // A second frame without new events separates the two queries: the key is still held, but its
    // down edge has expired.
    Input::beginFrame();
    EXPECT_TRUE(Input::getKey(Key::A));
    EXPECT_FALSE(Input::getKeyDown(Key::A));
    // No key-up event is fed for A. releaseAll has to produce the release itself, and it shows as
    // an ordinary up edge after the next beginFrame.
    Input::releaseAll();
    Input::beginFrame();
    EXPECT_TRUE(Input::getKeyUp(Key::A));
    EXPECT_FALSE(Input::getKey(Key::A));
}

TEST(Input, MouseActsAsOneTouch) {
    Input::reset();
    Input::mouseMoved({10, 20});
    Input::keyEvent(Key::Mouse0, true);
    Input::beginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    Input::mouseMoved({15, 20});
    Input::beginFrame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    Input::keyEvent(Key::Mouse0, false);
    Input::beginFrame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the one frame that reports Ended, and only then does the
    // count fall to 0.
    Input::beginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

}

TEST(Prefs, RoundTripThroughTheFileKeepsKindsAndExactFloats) {
    fs::path dir = fs::temp_directory_path() / ("zt-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Paths::setDataDir(dir.string());
    Prefs::reload();
    Prefs::setInt("maxlevel", 7);
    Prefs::setFloat("offset_v", 1e-05f);
    // Tab, newline and backslash are what a line-based, tab-separated file could confuse with its
    // own structure, so the string returns intact only if they are escaped.
    Prefs::setString("lastUsedFolder", "/a\tb\nc\\d");
    ASSERT_TRUE(Prefs::save());
    // Emptying the values in memory first proves that what reload brings back comes from the file.
    // The deletion itself isn't saved.
    Prefs::deleteAll();
    Prefs::reload();
    EXPECT_EQ(Prefs::getInt("maxlevel", 0), 7);
    EXPECT_EQ(Prefs::getFloat("offset_v", 0), 1e-05f);
    EXPECT_EQ(Prefs::getString("lastUsedFolder"), "/a\tb\nc\\d");
    EXPECT_EQ(Prefs::getInt("offset_v", -3), -3) << "a value of another kind reads as the default";
    EXPECT_FALSE(Prefs::hasKey("nothing"));
    Prefs::deleteKey("maxlevel");
    EXPECT_FALSE(Prefs::hasKey("maxlevel"));
    // A damaged file loses only its damaged lines.
    std::string text;
    ASSERT_TRUE(readFile(Prefs::filePath(), text));
    // The first added line has no fields at all, and the second has the right shape but a value
    // that doesn't parse. The entries before them must still load.
    ASSERT_TRUE(writeFileAtomic(Prefs::filePath(), text + "garbage line\ni\tbroken\tnotanumber\n"));
    Prefs::reload();
    EXPECT_EQ(Prefs::getFloat("offset_v", 0), 1e-05f);
    EXPECT_FALSE(Prefs::hasKey("broken"));
    fs::remove_all(dir);
    Paths::setDataDir("");
}

TEST(Paths, ResolveInsideRefusesEscapes) {
    fs::path base = fs::temp_directory_path() / ("zt-inside-" + std::to_string(::getpid()));
    fs::create_directories(base / "sub");
    // By its text alone, link/passwd stays below base. Only following the link shows that it leads
    // outside.
    fs::create_symlink("/etc", base / "link");
    struct Case {
        const char* rel;
        // Going up is allowed as long as the result stays inside: sub/../song.ogg ends in base,
        // while sub/../../x ends one level above it.
        bool ok;
    } cases[] = {{"song.ogg", true},       {"sub/img.png", true},  {"sub/../song.ogg", true},
                 {"../song.ogg", false},   {"/etc/passwd", false}, {"sub/../../x", false},
                 {"link/passwd", false},   {"", false}};
    for (auto& c : cases) {
        std::string r = resolveInside(base.string(), c.rel);
        EXPECT_EQ(!r.empty(), c.ok) << c.rel << " -> " << r;
    }
    EXPECT_TRUE(resolveInside(base.string() + "2", "x").find(base.string() + "2") == 0);
    // This sibling's path begins with the same characters as base, so a bare prefix comparison
    // without a separator would wrongly accept it.
    EXPECT_TRUE(resolveInside(base.string(), "../" + base.filename().string() + "2/x").empty());
    fs::remove_all(base);
}

TEST(Physics2D, PointAndRayQueriesRespectLayersAndTransforms) {
    Engine::reset();
    GameObject* floor = GameObject::create("floor");
    floor->setLayer(8);
    floor->transform().setPosition({3, 0, 0});
    floor->transform().setLocalEulerAngles({0, 0, 45});
    // Turned by 45 degrees, the unit box becomes a diamond reaching about 0.707 from its centre,
    // so x runs from 2.293 to 3.707 at y = 0. The point (3.6, 0) is therefore inside, and (3.5,
    // 0.5) is outside because its offsets add up to 1.0.
    floor->addComponent<BoxCollider2D>()->size = {1, 1};
    GameObject* ball = GameObject::create("ball");
    ball->transform().setPosition({0, 3, 0});
    ball->addComponent<CircleCollider2D>()->radius = 0.5f;

    EXPECT_NE(Physics2D::overlapPoint({3.6f, 0}), nullptr) << "rotated box reaches sqrt(0.5) along x";
    EXPECT_EQ(Physics2D::overlapPoint({3.5f, 0.5f}), nullptr);
    // The mask selects layer 0 only, and the floor is on layer 8.
    EXPECT_EQ(Physics2D::overlapPoint({3, 0}, 1 << 0), nullptr) << "masked out";
    EXPECT_NE(Physics2D::overlapPoint({0, 3.4f}), nullptr);
    auto hit = Physics2D::raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 3 - 0.70710678f, 1e-4);
    auto up = Physics2D::raycast({0, 0}, {0, 1}, 10);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up.distance, 2.5f, 1e-4);
    // The circle's near edge is at 3 - 0.5 = 2.5, beyond this ray's limit of 2.
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 1}, 2.0f));
    floor->setActive(false);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}));
    Engine::reset();
}

TEST(StateMachine, ExitThenEnterAndUpdateOfTheCurrentState) {
    enum class S { Start, Play, Fail };
    StateMachine<S> sm;
    std::vector<std::string> seen;
    sm.define(S::Start, {[&] { seen.push_back("start.enter"); }, nullptr, [&] { seen.push_back("start.exit"); }});
    sm.define(S::Play, {[&] {
                            seen.push_back("play.enter");
                            sm.changeState(S::Fail);  // requested inside enter: applied after it
                        },
                        [&] { seen.push_back("play.update"); }, [&] { seen.push_back("play.exit"); }});
    sm.init(S::Start);
    sm.update();  // Start has no update: nothing happens
    sm.changeState(S::Play);
    // Play was left before this update, so play.update must not appear in the list.
    sm.update();  // Fail has no handlers at all
    EXPECT_EQ(seen, (std::vector<std::string>{"start.enter", "start.exit", "play.enter", "play.exit"}));
    EXPECT_EQ(sm.state(), S::Fail);
    EXPECT_EQ(sm.previous(), S::Play);
}

}  // namespace
