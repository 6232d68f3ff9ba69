// Input scripts: the reader's messages, the events a script makes as the
// window would, and scripted answers to file dialogs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/desktop/file_dialog.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/sdl_events.h"

namespace fs = std::filesystem;
using namespace zt::platform;

namespace {

// The script's first event is at 2.5 s and the next at 0.5 s, so the reader has to sort: the text
// comes out fourth, after the key at 0.5 and the two events at 1.
TEST(InputScriptReader, ReadsEveryKindOfLineInTimeOrder) {
    const std::string text =
        "# a comment, then a blank line\n"
        "\n"
        "2.5 text \"say \\\"hi\\\"\\n\"\n"
        "0.5 key Space\n"
        "1 down Left Ctrl\n"
        "1 up Left Ctrl\n"
        "  3 click 640 360  \n"
        "4 wheel -1.5\n"
        "5 answer /tmp/a level.zip\n"
        "5 answer \"\"\n"
        "9 quit\n";
    std::vector<ScriptedInput> ev;
    std::string err;
    ASSERT_TRUE(readInputScript(text, "s.txt", ev, err)) << err;
    using K = ScriptedInput::Kind;
    // Eleven lines give nine events, since the comment and the blank line make none.
    ASSERT_EQ(ev.size(), 9u);
    EXPECT_EQ(ev[0].kind, K::Key);
    EXPECT_EQ(ev[0].keycode, int(SDLK_SPACE));
    // Line numbers count comments and blanks and survive the sort: the earliest event stands on
    // the script's fourth line.
    EXPECT_EQ(ev[0].line, 4);
    EXPECT_EQ(ev[1].kind, K::Down);
    // A key name may contain a space, so it runs to the end of the line rather than to the next
    // word.
    EXPECT_EQ(ev[1].keycode, int(SDLK_LCTRL));
    EXPECT_EQ(ev[2].kind, K::Up) << "equal times keep the file's order";
    EXPECT_EQ(ev[3].kind, K::Text);
    // The escapes are decoded: the quotes lose their backslashes and \n becomes a real line break.
    EXPECT_EQ(ev[3].text, "say \"hi\"\n");
    EXPECT_EQ(ev[4].kind, K::Click);
    EXPECT_EQ(ev[4].x, 640);
    EXPECT_EQ(ev[4].y, 360);
    EXPECT_EQ(ev[5].y, -1.5f);
    // An answer needs no quotes even with a space in its path, while a bare pair of quotes stands
    // for the empty answer.
    EXPECT_EQ(ev[6].text, "/tmp/a level.zip");
    EXPECT_EQ(ev[7].text, "");
    EXPECT_EQ(ev[8].kind, K::Quit);
}

// Each case must fail with its own reason, so a line refused for the wrong cause fails the test as
// well.
TEST(InputScriptReader, BadLinesAreNamedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"soon key Space", "not a time"},
        {"-1 key Space", "not a time"},
        {"1 key Spacebar", "no key SDL knows"},
        {"1 key", "names no key"},
        {"1 click 10", "two pixel positions"},
        {"1 click -5 10", "two pixel positions"},
        {"1 text hello", "double quotes"},
        {"1 text \"a\"b\"", "not written"},
        {"1 text \"a\\q\"", "unknown escape"},
        {"1 wheel lots", "amount to scroll"},
        {"1 answer", "needs a path"},
        {"1 quit now", "nothing after"},
        {"1 jump", "unknown event 'jump'"},
        {"1", "nothing to do"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedInput> ev;
        std::string err;
        EXPECT_FALSE(readInputScript(std::string("0 key A\n# fine\n") + c.line + "\n", "s.txt", ev, err)) << c.line;
        EXPECT_NE(err.find("s.txt line 3: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
}

TEST(InputScriptReader, TheGameRefusesABadScriptWithStatusTwo) {
    fs::path script = fs::temp_directory_path() / ("zt-bad-script-" + std::to_string(::getpid()) + ".txt");
    {
        FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("0.5 key Space\n1.0 hold Space\n", f);
        std::fclose(f);
    }
    // The reason is printed to stderr, so the capture has to begin before the run and end before
    // the text is checked.
    testing::internal::CaptureStderr();
    int status = zt::app::run({"--headless", "--input", script.string()});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("line 2: '1.0 hold Space' has an unknown event 'hold'"), std::string::npos) << err;
    // A script that cannot be opened ends with the same status as one that cannot be read.
    EXPECT_EQ(zt::app::run({"--headless", "--input", "/no/such/script.txt"}), 2);
    fs::remove(script);
}

// The player hands its events to the same feed a window's events go
// through; frames run at 0.1 s here.
struct Played {
    // What leaves the player outside the input state: file dialog answers in order, and the number
    // of quit events.
    std::vector<std::string> answers;
    int quits = 0;
};

TEST(InputScriptPlayer, FeedsKeysClicksTextAndWheelAsTheWindowWould) {
    std::vector<ScriptedInput> ev;
    std::string err;
    // An SDL2 text event holds 32 bytes with its terminator, and several of these characters take
    // two or three bytes, so a cut at a fixed byte count could split one.
    const std::string longText = "Zentorra ünd 日本語 typed in one go, longer than one event holds";
    ASSERT_TRUE(readInputScript("0.2 key Return\n"
                                "0.3 down A\n"
                                "0.5 up A\n"
                                "0.3 click 100 50\n"
                                "0.4 text \"" + longText + "\"\n"
                                "0.4 wheel -2\n"
                                "0.6 answer /tmp/x.qorvan\n"
                                "0.6 quit\n",
                                "s", ev, err))
        << err;
    // The size given here is the one the script's positions are written for; applyDue gets the
    // actual screen size and scales between them.
    InputScriptPlayer player(std::move(ev), 1280, 720);
    // Input is shared by the whole process, so it is reset before and after, lest keys or text
    // leak between tests.
    Input::reset();
    Played got;
    auto deliver = [&](const SDL_Event& e) {
        if (e.type == SDL_QUIT) ++got.quits;
        feedSdlEvent(e, 640, 360);  // the screen is half the script's size
    };
    auto answer = [&](const std::string& p) { got.answers.push_back(p); };
    struct Frame {
        bool returnDown, returnUp, aHeld, mouseDown, mouseUp;
        std::string text;
        float wheel;
    };
    std::vector<Frame> frames;
    for (int f = 1; f <= 7; ++f) {
        // Due events go in before beginFrame, so the values read after it already show them in the
        // same frame.
        player.applyDue(0.1 * f, 640, 360, deliver, answer);
        Input::beginFrame();
        frames.push_back({Input::getKeyDown(Key::Return), Input::getKeyUp(Key::Return), Input::getKey(Key::A),
                          Input::getMouseButtonDown(0), Input::getMouseButtonUp(0), Input::inputString(),
                          Input::mouseScrollDelta().y});
        // The position is checked inside the loop because the recorded frames do not keep it; the
        // third pass runs at 0.3 s, when the click is due.
        if (f == 3) {
            // Window pixels from the top left, scaled; Input counts from the bottom left.
            EXPECT_EQ(Input::mousePosition().x, 50);
            // The script's y of 50 in 720 becomes 25 in 360 from the top, which is 334 counted
            // from the bottom.
            EXPECT_EQ(Input::mousePosition().y, 360 - 1 - 25);
        }
    }
    // Frame k (0-based) runs at 0.1 (k + 1) s.
    EXPECT_TRUE(frames[1].returnDown);
    EXPECT_TRUE(frames[2].returnUp) << "a key press lets go on the next frame";
    EXPECT_FALSE(frames[2].returnDown);
    EXPECT_FALSE(frames[1].aHeld);
    // A goes down at 0.3 s and up at 0.5 s, so it is held in frames 2 and 3 and free in frame 4.
    EXPECT_TRUE(frames[2].aHeld && frames[3].aHeld);
    EXPECT_FALSE(frames[4].aHeld);
    EXPECT_TRUE(frames[2].mouseDown);
    // Like a key press, a click lets go one frame after it goes down.
    EXPECT_TRUE(frames[3].mouseUp);
    EXPECT_EQ(frames[3].text, longText) << "split between characters, joined again";
    EXPECT_EQ(frames[3].wheel, -2.0f);
    // Scrolling belongs to a single frame: the -2 does not carry over to the next.
    EXPECT_EQ(frames[4].wheel, 0.0f);
    EXPECT_EQ(got.answers, std::vector<std::string>{"/tmp/x.qorvan"});
    EXPECT_EQ(got.quits, 1);
    EXPECT_TRUE(player.finished());
    Input::reset();
}

TEST(InputScriptPlayer, APressHeldWhileThePointerMovesIsADrag) {
    std::vector<ScriptedInput> ev;
    std::string err;
    ASSERT_TRUE(readInputScript("0.1 press 100 50\n0.2 move 300 50\n0.3 release 400 100\n", "s", ev, err)) << err;
    InputScriptPlayer player(std::move(ev), 1280, 720);
    Input::reset();
    // Screen and script have the same size here, so x stays as written and only y is flipped.
    auto deliver = [&](const SDL_Event& e) { feedSdlEvent(e, 1280, 720); };
    auto answer = [](const std::string&) {};
    struct Frame {
        bool down, held, up;
        float x, y;
    };
    std::vector<Frame> frames;
    // The script ends at 0.3 s; the fourth frame is there to show that the release is reported
    // once and not again.
    for (int f = 1; f <= 4; ++f) {
        player.applyDue(0.1 * f, 1280, 720, deliver, answer);
        Input::beginFrame();
        frames.push_back({Input::getMouseButtonDown(0), Input::getMouseButton(0), Input::getMouseButtonUp(0),
                          Input::mousePosition().x, Input::mousePosition().y});
    }
    EXPECT_TRUE(frames[0].down);
    // In the middle of the drag the button is held with neither edge, which tells a moving press
    // from a new one.
    EXPECT_TRUE(frames[1].held && !frames[1].down && !frames[1].up);
    EXPECT_EQ(frames[1].x, 300);
    EXPECT_TRUE(frames[2].up);
    EXPECT_EQ(frames[2].x, 400);
    // The release brings its own position, so the pointer jumps from 300 to 400 without a move
    // event: 720 - 1 - 100 = 619 from the bottom.
    EXPECT_EQ(frames[2].y, 720 - 1 - 100);
    EXPECT_FALSE(frames[3].held || frames[3].up);
    Input::reset();
}

TEST(FileDialog, ScriptedAnswersComeBeforeAnyProgram) {
    // With this setting a call that finds no queued answer reports NoDialog instead of opening a
    // real dialog and waiting for someone.
    setenv("ZENTORRA_FILE_DIALOG", "none", 1);
    using namespace zt::platform::desktop;
    // The answers are kept outside this test, so leftovers must go first or they would be taken
    // before the three queued here.
    clearAnswers();
    queueAnswer("some/level.qorvan");
    queueAnswer("");
    queueAnswer("/tmp/out");
    // Each call uses up one answer, oldest first, so the order of the calls below must match the
    // order of the queue.
    DialogResult chosen = openFile({});
    ASSERT_EQ(chosen.status, DialogStatus::Chosen);
    EXPECT_EQ(chosen.path(), (fs::current_path() / "some/level.qorvan").string()) << "made absolute";
    EXPECT_EQ(openFile({}).status, DialogStatus::Cancelled) << "an empty answer cancels";
    SaveFileRequest save;
    save.extension = "qorvan";
    EXPECT_EQ(saveFile(save).path(), "/tmp/out.qorvan") << "a save gets its extension as from a dialog";
    EXPECT_EQ(openFile({}).status, DialogStatus::NoDialog) << "answers used up: no dialog here";
    // The environment belongs to the process, so the setting is taken back for tests that run
    // later.
    unsetenv("ZENTORRA_FILE_DIALOG");
}

}  // namespace
