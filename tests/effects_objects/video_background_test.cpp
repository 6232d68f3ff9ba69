// The background video of a played custom level: the effect timeline starts
// it at the song's position shifted by the level's video offset, its component
// holds the frame while paused and goes on after, and a reset (the component's
// stop and the timeline's) sends it back to wait for the song.
#include <cmath>

#include "effects/video_background.h"
#include "levels/custom_level.h"
#include "objects_fixture.h"
#include "platform/video/video_component.h"
#include "zt_build_paths.h"

namespace zt::test {
namespace {

// Plays a real clip behind a level and compares its clock and frame number with the song's. SetUp
// builds the video object, the editor backdrop and the custom level that links them, and prepares
// a looping clip with a half-second offset. Most tests land on floor 1 to get the song going, then
// pause, resume or stop the video and look at the player again. The last two call
// BackgroundVideoTime directly, with chosen song times.
struct VideoBg : ObjectsTest {
    scrVideoBackground* bg = nullptr;
    platform::GameObject* editorBG = nullptr;
    platform::VideoPlayerComponent* video() { return bg->video.get(); }

    void SetUp() override {
        ObjectsTest::SetUp();
        editorBG = platform::GameObject::create("EditorBG");
        bg = platform::GameObject::create("VideoBG")->addComponent<scrVideoBackground>();
        auto* level = platform::GameObject::create("CustomLevel")->addComponent<CustomLevel>();
        level->videoBG = bg->gameObject();
        level->editorBG = editorBG;
        video()->setUrl(std::string(ZT_SOURCE_DIR) + "/tests/app/fixtures/video/bg.mp4");
        // The clip must be ready before a test runs, because the expected times are worked out
        // from its length.
        ASSERT_TRUE(video()->prepare()) << video()->player().lastError();
        video()->setLooping(true);
        vfx->vidOffset = 0.5f;
    }
    double songPos() const { return cond->songposition_minusi(); }
};

TEST_F(VideoBg, StartsAtTheSongPositionPlusTheOffsetAndHidesTheEditorBackdrop) {
    run(0.2);
    EXPECT_FALSE(video()->isPlaying()) << "before the song";
    landOn(1);
    ASSERT_TRUE(video()->isPlaying());
    EXPECT_FALSE(editorBG->activeSelf());
    // The clip loops, so the expected time is wrapped into its length, just as the timeline does
    // for a looping video.
    const double want = std::fmod(songPos() + 0.5, video()->length());
    EXPECT_NEAR(video()->time(), want, 0.05);
    ASSERT_NE(bg->screen->sprite(), nullptr);
}

TEST_F(VideoBg, APauseHoldsTheFrameAndAResumeGoesOn) {
    landOn(1);
    run(0.3);
    bg->Pause();
    const int64_t held = video()->player().frame();
    const double t = video()->time();
    // A full second is many frames of video, so a player that was still running could not show the
    // same frame and time.
    run(1.0);
    EXPECT_EQ(video()->player().frame(), held);
    EXPECT_DOUBLE_EQ(video()->time(), t);
    bg->Resume();
    run(0.5);
    EXPECT_TRUE(video()->isPlaying());
    EXPECT_NE(video()->player().frame(), held);
}

TEST_F(VideoBg, ItHoldsWhileTheGameIsPaused) {
    landOn(1);
    run(0.3);
    ctl->paused = true;
    // One frame lets the component notice the game's pause before the held frame is read.
    frame();
    const int64_t held = video()->player().frame();
    run(1.0);
    EXPECT_EQ(video()->player().frame(), held);
    EXPECT_TRUE(bg->pausedByGame());
    ctl->paused = false;
    run(0.5);
    EXPECT_TRUE(video()->isPlaying());
    EXPECT_NE(video()->player().frame(), held);
}

TEST_F(VideoBg, AStopRewindsAndTheSongStartsItAgain) {
    landOn(1);
    run(0.5);
    // Pausing first makes the stop clear a pause as well; a pause left over would keep the video
    // from starting again.
    bg->Pause();
    bg->Stop();
    vfx->Reset();
    EXPECT_FALSE(video()->isPlaying());
    EXPECT_FALSE(bg->pausedByGame());
    // The song is already past the video's start time, so a single frame is enough to start it, at
    // the song's present position and not at zero.
    frame();
    EXPECT_TRUE(video()->isPlaying());
    EXPECT_NEAR(video()->time(), std::fmod(songPos() + 0.5, video()->length()), 0.05);
}

TEST_F(VideoBg, ALoopingVideoWrapsIntoItsLengthAndAPlainOneDoesNot) {
    ASSERT_NEAR(video()->length(), 4, 0.01);
    // With a length near 4 s, song time 5.0 plus the offset 0.5 gives 5.5, which wraps to about
    // 1.5.
    EXPECT_NEAR(vfx->BackgroundVideoTime(5.0, *video()), std::fmod(5.5, video()->length()), 1e-9);
    video()->setLooping(false);
    EXPECT_NEAR(vfx->BackgroundVideoTime(5.0, *video()), 5.5, 1e-9);
}

TEST_F(VideoBg, TheWaitCountsASeparateCountdown) {
    cond->separateCountdownTime = true;
    cond->crotchetAtStart = 0.5;
    cond->countdownTicks = 4;
    // Two seconds of countdown less the half-second offset.
    EXPECT_LT(vfx->BackgroundVideoTime(1.4, *video()), 0);
    // Four ticks of 0.5 s make 2.0 s, less 0.5 s of offset, so the video's zero falls at 1.5 s. At
    // 1.4 s the result is about -0.1, which means still waiting.
    EXPECT_NEAR(vfx->BackgroundVideoTime(1.5, *video()), 0, 1e-9);
    EXPECT_NEAR(vfx->BackgroundVideoTime(2.0, *video()), 0.5, 1e-9);
}

}  // namespace
}  // namespace zt::test
