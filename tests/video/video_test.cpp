// The video player on videos made in the test: what a prepared file reports,
// decoded colours and row order, stepping, seeking, looping, speed, the clocks,
// the component's texture, and damaged or hostile files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/video/video_component.h"
#include "platform/video/video_player.h"
#include "video_writer.h"

using namespace zt::platform;
using videotest::frameColour;
using videotest::Rgb;
using videotest::whichFrame;
namespace fs = std::filesystem;

namespace {

// Rows are stored bottom first with four bytes to a pixel, so (16, 4) in a 32-wide frame starts at
// byte (4 * 32 + 16) * 4 = 576. Alpha is dropped, and x and y must lie inside the frame because
// nothing here checks them.
Rgb pixel(const VideoFrame& f, int x, int y) {  // y counts from the bottom row
    size_t i = (size_t(y) * f.width + x) * 4;
    return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]};
}

// Identifies the picture from its centre pixel alone, which works because the shared videos are
// solid colours. With no frame decoded it gives -2, a value that equals none of the indices 0 to 9
// the tests expect.
int shownFrame(const VideoPlayer& p) {
    if (!p.hasFrame()) return -2;
    const VideoFrame& f = p.currentFrame();
    return whichFrame(pixel(f, f.width / 2, f.height / 2), 10);
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before a
// player opens the file. Binary mode keeps them unaltered.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Videos shared by the tests, written once: 32x32, 10 frames at 10 fps, frame i
// solid frameColour(i).
struct Video : ::testing::Test {
    static inline fs::path dir;
    static void SetUpTestSuite() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/zt_video_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        videotest::VideoRecipe plain;
        ASSERT_EQ(videotest::writeVideo(file("plain.mp4"), plain), "");
        videotest::VideoRecipe reordered;  // B-frames and short groups: seeks must land exactly
        reordered.gop = 3;
        reordered.bFrames = 2;
        for (const char* name : {"reordered.mp4", "reordered.avi", "reordered.mkv"})
            ASSERT_EQ(videotest::writeVideo(file(name), reordered), "") << name;
    }
    // Setting ZT_KEEP_VIDEOS to anything, even an empty value, leaves the folder behind for
    // inspection.
    static void TearDownTestSuite() { if (!getenv("ZT_KEEP_VIDEOS")) fs::remove_all(dir); }
    static std::string file(const std::string& name) { return (dir / name).string(); }

    // Seconds, moved by hand in the tests. The player's clock callback reads it through this
    // fixture, and being declared before the player it is destroyed after it.
    double clock = 0;
    VideoPlayer player;
    // These add up over the whole test, so loops that reuse the player for several files reset
    // them first.
    int prepared = 0, loops = 0;
    std::vector<std::string> errors;

    void SetUp() override {
        // With an external clock playback depends on the tests' own steps and not on how fast the
        // machine runs.
        player.setTimeSource(VideoTimeSource::External);
        player.setExternalClock([this] { return clock; });
        player.onPrepared = [this](VideoPlayer&) { ++prepared; };
        player.onLoopPointReached = [this](VideoPlayer&) { ++loops; };
        player.onError = [this](VideoPlayer&, const std::string& e) { errors.push_back(e); };
    }
    // Moves the clock in game-frame steps, updating the player each time.
    void run(double seconds, double step = 1.0 / 60.0) {
        // The small slack stops rounding in the running sum from adding an extra step: 0.25 s at
        // 1/60 is 15 updates. A duration that is not a whole number of steps is rounded up to the
        // next one.
        for (double done = 0; done + 1e-9 < seconds; done += step) {
            clock += step;
            player.update();
        }
    }
};

TEST_F(Video, PreparedFileReportsItsShapeAndFirstFrame) {
    for (const char* name : {"plain.mp4", "reordered.mp4", "reordered.avi", "reordered.mkv"}) {
        SCOPED_TRACE(name);
        prepared = 0;
        player.setUrl(file(name));
        EXPECT_FALSE(player.isPrepared());
        ASSERT_TRUE(player.prepare()) << player.lastError();
        EXPECT_EQ(prepared, 1);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(player.width(), 32);
        EXPECT_EQ(player.height(), 32);
        EXPECT_DOUBLE_EQ(player.frameRate(), 10.0);
        EXPECT_NEAR(player.length(), 1.0, 1e-3);
        EXPECT_EQ(player.frameCount(), 10);
        EXPECT_EQ(player.frame(), 0);
        EXPECT_EQ(shownFrame(player), 0) << "the first frame shows once prepared";
        EXPECT_FALSE(player.isPlaying());
        // The second call succeeds at once without firing onPrepared again, which the unchanged
        // count confirms.
        EXPECT_TRUE(player.prepare()) << "preparing again is harmless";
        EXPECT_EQ(prepared, 1);
    }
}

TEST_F(Video, ColoursMatchAndRowsRunBottomUp) {
    videotest::VideoRecipe recipe;
    recipe.frames = 2;
    // The recipe's buffer runs top row first, the reverse of VideoFrame. Painting the halves
    // differently makes a missing or doubled flip show up as swapped colours.
    recipe.paint = [](int, std::vector<uint8_t>& rgba) {  // top half orange, bottom half teal
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = &rgba[(size_t(y) * 32 + x) * 4];
                bool top = y < 16;
                p[0] = top ? 240 : 20, p[1] = top ? 140 : 160, p[2] = top ? 30 : 150, p[3] = 255;
            }
    };
    ASSERT_EQ(videotest::writeVideo(file("halves.mp4"), recipe), "");
    player.setUrl(file("halves.mp4"));
    ASSERT_TRUE(player.prepare());
    const VideoFrame& f = player.currentFrame();
    ASSERT_EQ(f.rgba.size(), size_t(32 * 32 * 4));
    // Encoding and decoding may shift a colour slightly, so each channel may differ by up to 8.
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
    };
    // Rows 4 and 28 lie well away from the colour change at row 16, so blending along that edge
    // cannot disturb the samples.
    Rgb bottom = pixel(f, 16, 4), top = pixel(f, 16, 28);
    EXPECT_TRUE(near(bottom, {20, 160, 150})) << bottom.r << "," << bottom.g << "," << bottom.b;
    EXPECT_TRUE(near(top, {240, 140, 30})) << top.r << "," << top.g << "," << top.b;
    EXPECT_EQ(f.rgba[3], 255);

    player.setUrl(file("plain.mp4"));
    ASSERT_TRUE(player.prepare());
    Rgb want = frameColour(0), got = pixel(player.currentFrame(), 3, 3);
    EXPECT_TRUE(near(got, want)) << got.r << "," << got.g << "," << got.b;
}

TEST_F(Video, PlaybackShowsEveryFrameInOrderThenEnds) {
    for (const char* name : {"plain.mp4", "reordered.mp4", "reordered.avi", "reordered.mkv"}) {
        SCOPED_TRACE(name);
        clock = 0;
        loops = 0;
        player.setUrl(file(name));
        player.play();  // prepares on demand
        ASSERT_TRUE(player.isPlaying());
        // Starts with the picture that play() itself puts up, before the clock moves. Later
        // entries are added on a change, so a skipped, repeated or backward frame would alter the
        // list.
        std::vector<int> seen{shownFrame(player)};
        // 90 updates cover 1.5 s, enough to run past the end of a 1 s video; each frame stays up
        // for about six of them.
        for (int i = 0; i < 90; ++i) {
            clock += 1.0 / 60.0;
            player.update();
            if (shownFrame(player) != seen.back()) seen.push_back(shownFrame(player));
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_FALSE(player.isPlaying()) << "stops at the end without looping";
        // The loop point callback fires on reaching the end even when looping is off.
        EXPECT_EQ(loops, 1);
        EXPECT_NEAR(player.time(), 1.0, 1e-6);
        EXPECT_EQ(player.frame(), 9);

        player.play();  // after the end: from the start again
        EXPECT_EQ(player.frame(), 0);
        EXPECT_TRUE(player.isPlaying());
    }
}

TEST_F(Video, SeekingShowsTheFrameAtThatTime) {
    // The expected frame is the time multiplied by 10 and rounded down, held to the last frame:
    // 0.55 gives 5, 0.05 gives 0 and 5.0 gives 9. A time on a boundary, such as 0.7, belongs to
    // the frame that starts there.
    struct Case {
        double t;
        int frame;
    } cases[] = {{0.55, 5}, {0.0, 0}, {0.99, 9}, {0.1, 1}, {0.35, 3}, {0.05, 0}, {5.0, 9}, {0.7, 7}, {0.2, 2}};
    for (const char* name : {"reordered.mp4", "reordered.avi", "reordered.mkv"}) {
        SCOPED_TRACE(name);
        player.setUrl(file(name));
        ASSERT_TRUE(player.prepare());
        for (const auto& c : cases) {  // in this order: forward, back, past the end, near steps
            SCOPED_TRACE(c.t);
            player.setTime(c.t);
            EXPECT_EQ(player.frame(), c.frame);
            // Checked apart from the frame number, since a seek into the middle of a group could
            // report the right index while still showing a neighbouring picture.
            EXPECT_EQ(shownFrame(player), c.frame) << "the picture is that frame's";
        }
        EXPECT_NEAR(player.time(), 0.2, 1e-9);
    }
}

TEST_F(Video, LoopingWrapsTimeAndReportsEachLoop) {
    player.setUrl(file("reordered.mp4"));
    player.setLooping(true);
    player.play();
    run(1.25);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(loops, 1);
    EXPECT_NEAR(player.time(), 0.25, 1e-6);
    EXPECT_EQ(shownFrame(player), 2);
    // In total 2.05 s have now passed, so the second wrap leaves the video at 0.05 s, in frame 0.
    run(0.8);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(shownFrame(player), 0);
    // A big jump of the clock (a stalled frame) lands on the right frame too.
    clock += 2.62;
    player.update();
    // The jump goes from 2.05 to 4.67 s and crosses the end twice, yet one update reports a single
    // loop. The position wraps to 0.67 s, which is frame 6.
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(shownFrame(player), 6);
}

TEST_F(Video, SpeedPauseAndCatchUp) {
    player.setUrl(file("plain.mp4"));
    player.setPlaybackSpeed(2.0);
    player.play();
    run(0.25);
    // Speed scales the clock: 0.25 s at double speed is 0.5 s of video.
    EXPECT_NEAR(player.time(), 0.5, 1e-6);
    EXPECT_EQ(shownFrame(player), 5);

    player.pause();
    EXPECT_TRUE(player.isPaused());
    run(1.0);
    EXPECT_NEAR(player.time(), 0.5, 1e-6) << "a paused video ignores its clock";
    player.setPlaybackSpeed(0.5);
    player.play();
    run(0.4);
    // Playback resumes from 0.5 and adds 0.4 * 0.5 = 0.2. The second that passed while paused must
    // not be counted.
    EXPECT_NEAR(player.time(), 0.7, 1e-6);
    EXPECT_EQ(shownFrame(player), 7);

    // One decode per update: a jump far ahead seeks rather than crawling there.
    player.setPlaybackSpeed(1.0);
    player.setTime(0.0);
    clock += 0.85;
    player.update();
    EXPECT_EQ(shownFrame(player), 8);

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 0.0);
    // Stopping also brings back the first picture, not just time zero.
    EXPECT_EQ(shownFrame(player), 0);
}

TEST_F(Video, ComponentFillsItsTextureOnEngineTime) {
    // The engine and its time are global, so the test resets them before and after to keep its
    // objects out of other tests.
    Engine::reset();
    auto* go = GameObject::create("videoBG");
    auto* v = go->addComponent<VideoPlayerComponent>();
    auto target = std::make_shared<Texture2D>(4, 4);
    v->setTargetTexture(target);
    v->setUrl(file("plain.mp4"));
    v->setLooping(true);
    ASSERT_TRUE(v->prepare());
    v->refreshTexture();
    EXPECT_EQ(target->width(), 32) << "the texture takes the video's size";
    // Texture channels are floats from 0 to 1; adding 0.5 before the cast rounds to the nearest
    // byte value.
    auto texFrame = [&] {
        Color c = target->getPixel(16, 16);
        return whichFrame({int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}, 10);
    };
    EXPECT_EQ(texFrame(), 0);
    v->play();
    // Three steps of 0.1 s reach 0.3 s, the start of frame 3.
    for (int i = 0; i < 3; ++i) Engine::step(0.1f);
    EXPECT_EQ(texFrame(), 3) << "follows the engine's scaled time";
    Time::setTimeScale(0);
    for (int i = 0; i < 3; ++i) Engine::step(0.1f);
    EXPECT_EQ(texFrame(), 3) << "a paused game holds the video";
    Time::setTimeScale(1);
    go->setActive(false);
    EXPECT_FALSE(v->isPlaying()) << "a hidden video stops";
    Engine::reset();
}

TEST_F(Video, BadFilesGiveAnErrorNotACrash) {
    std::string good = readBytes(file("plain.mp4"));
    std::string garbage(4096, '\0');
    // Computed from the index, so the garbage is the same on each run and a failure can be
    // repeated.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 2654435761u) >> 13);
    writeBytes(dir / "empty.mp4", "");
    writeBytes(dir / "garbage.mp4", garbage);
    writeBytes(dir / "text.avi", "this is not a video\n");
    writeBytes(dir / "truncated.mp4", good.substr(0, good.size() / 2));  // index is at the end
    // Lists that name other files (or addresses) to open: refused, though the
    // names they hold are playable videos beside them.
    writeBytes(dir / "playlist.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nplain.mp4\n#EXT-X-ENDLIST\n");
    writeBytes(dir / "concat.mp4", "ffconcat version 1.0\nfile 'plain.mp4'\n");
    const char* names[] = {"missing.mp4", "empty.mp4", "garbage.mp4", "text.avi",
                           "truncated.mp4", "playlist.mp4", "concat.mp4"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        errors.clear();
        player.setUrl(file(name));
        EXPECT_FALSE(player.prepare());
        EXPECT_FALSE(player.isPrepared());
        // Counted before the play() below, which prepares on demand and so may report the failure
        // again.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(errors[0].empty());
        EXPECT_EQ(player.lastError(), errors[0]);
        // After a failed prepare these calls must leave the player stopped and without a picture.
        player.play();
        player.update();
        player.setTime(0.5);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.hasFrame());
    }
    player.setUrl("");
    EXPECT_FALSE(player.prepare());

    VideoLimits small;
    // The video is 32 pixels on a side, so a limit of 16 refuses a file that is otherwise
    // playable.
    small.maxSide = 16;
    player.setLimits(small);
    player.setUrl(file("plain.mp4"));
    EXPECT_FALSE(player.prepare());
    EXPECT_NE(player.lastError().find("too large"), std::string::npos) << player.lastError();
}

TEST_F(Video, DamagedStreamsPlayWhatTheyHave) {
    videotest::VideoRecipe noisy;  // big enough that a cut falls among the pictures, not the header
    noisy.width = noisy.height = 64;
    noisy.frames = 30;
    noisy.gop = 5;
    noisy.paint = [](int frame, std::vector<uint8_t>& rgba) {
        // A xorshift generator stays at zero once it gets there, so the seed must not be zero.
        // Adding the frame number makes each picture different, and noise compresses badly, which
        // keeps the file large.
        uint32_t x = 2463534242u + uint32_t(frame);
        for (auto& b : rgba) x ^= x << 13, x ^= x >> 17, x ^= x << 5, b = uint8_t(x);
    };
    ASSERT_EQ(videotest::writeVideo(file("noisy.avi"), noisy), "");
    std::string avi = readBytes(file("noisy.avi"));
    std::string mp4 = readBytes(file("plain.mp4"));
    std::string scribbled = mp4;  // picture data overwritten, the index intact
    size_t mdat = scribbled.find("mdat"), moov = scribbled.find("moov");
    ASSERT_NE(mdat, std::string::npos);
    // The scribbling below relies on the picture data coming before the index, with enough bytes
    // between them to damage.
    ASSERT_GT(moov, mdat + 200);
    // Overwrites one byte in three. Stopping 8 bytes short of the "moov" tag spares the box's size
    // field, which sits in the 4 bytes before it.
    for (size_t i = mdat + 100; i < moov - 8; i += 3) scribbled[i] = char(i * 7);
    writeBytes(dir / "cut.avi", avi.substr(0, avi.size() * 6 / 10));
    writeBytes(dir / "scribbled.mp4", scribbled);
    for (const char* name : {"cut.avi", "scribbled.mp4"}) {
        SCOPED_TRACE(name);
        clock = 0;
        loops = 0;
        player.setUrl(file(name));
        ASSERT_TRUE(player.prepare()) << player.lastError();
        player.play();
        // Longer than either video, so playback must come to an end by itself despite the damage.
        run(4.0);
        EXPECT_FALSE(player.isPlaying()) << "reaches an end";
        EXPECT_EQ(loops, 1);
        // No picture is expected here; seeking forward and back in a damaged stream just has to
        // return.
        player.setTime(0.6);
        player.setTime(0.1);
    }
}

}  // namespace
