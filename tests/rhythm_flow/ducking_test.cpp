// Ducking the music under other sounds: the states it passes through and how
// long each fade takes, including a duck asked for while the music recovers.
#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

TEST_F(FlowTest, DuckingFadesThroughItsStatesAndOnlyTheRestOfTheWayTakesTime) {
    LevelParts p;
    registerLevel("1-1", "RRRR", &p);
    SceneManager::loadSceneNow("1-1");
    frame();
    scrConductor* c = p.cond;
    AudioSource* song = c->song.get();
    ASSERT_NE(song, nullptr);
    song->setVolume(1.0f);
    using D = scrConductor::DuckState;
    auto ducked = [&] { return c->_duckState == D::Ducked; };

    // From rest, factor 0.25 over 0.1 s: the whole way, 0.1 s.
    c->DuckSongStart(0.25f, 0.1f);
    EXPECT_EQ(c->_duckState, D::Starting);
    c->DuckSongStart(0.5f, 1.0f);  // ignored while starting
    seconds(0.09);
    EXPECT_FALSE(ducked());
    seconds(0.02);
    EXPECT_TRUE(ducked());
    EXPECT_NEAR(song->volume(), 0.25f, 1e-4);
    c->DuckSongStart(0.5f, 1.0f);  // ignored while ducked
    EXPECT_EQ(c->_duckState, D::Ducked);

    // Recovering over 1 s; asked to duck again once the volume is halfway
    // back, the duck takes the rest of its way only: 0.1 x (v - 0.25) / 0.75.
    c->DuckSongStop(1.0f);
    EXPECT_EQ(c->_duckState, D::Stopping);
    ASSERT_TRUE(runUntil([&] { return song->volume() >= 0.625f; }, 1.0));
    const float v = song->volume();
    const double length = 0.1 * (double(v) - 0.25) / 0.75;
    c->DuckSongStart(0.25f, 0.1f);
    EXPECT_EQ(c->_duckState, D::Starting);
    EXPECT_FLOAT_EQ(c->songPreduckVolume, 1.0f) << "the volume before the first duck is kept";
    seconds(length - 0.01);
    EXPECT_FALSE(ducked());
    seconds(0.02);
    EXPECT_TRUE(ducked());

    // A stop asked for while starting goes straight to recovering, and ends at rest.
    c->DuckSongStop(0.2f);
    c->DuckSongStart(0.25f, 0.1f);
    c->DuckSongStop(0.2f);
    EXPECT_EQ(c->_duckState, D::Stopping);
    seconds(0.25);
    EXPECT_EQ(c->_duckState, D::None);
    EXPECT_NEAR(song->volume(), 1.0f, 1e-4);
}

}  // namespace zt::test
