// The editor utilities: colour texts, extensions, key captions and combos,
// dialog answers as paths, bringing a picked file into the level's folder,
// and the thumbnail blend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_extras.h"
#include "editor/editor_utils.h"
#include "foundation/qor_base.h"
#include "platform/input/input.h"

namespace fs = std::filesystem;
using zt::editor::KvEditorUtils;
using zt::platform::Input;
using zt::platform::Key;

TEST(EditorUtils, HexColourTexts) {
    // One argument gives any, a second argument of false gives rgb, and true gives rgba. In these
    // rows any holds exactly when one of the other two does: six characters can pass as rgb, eight
    // as rgba, and five or seven pass as neither. A leading space counts towards the six, but six
    // spaces alone are refused.
    struct Case {
        const char* text;
        bool any, rgb, rgba;
    } cases[] = {
        {"ffddee", true, true, false},   {"FFDDEE80", true, false, true}, {"ffdde", false, false, false},
        {"ffddeg", false, false, false}, {"", false, false, false},       {" ffdde", true, true, false},
        {"ffddee8", false, false, false}, {"      ", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KvEditorUtils::IsValidHexColor(c.text), c.any);
        EXPECT_EQ(KvEditorUtils::IsValidHexColor(c.text, false), c.rgb);
        EXPECT_EQ(KvEditorUtils::IsValidHexColor(c.text, true), c.rgba);
    }
}

// Letter case is ignored and only the part after the last dot counts, so "a.b.aif" is audio and
// "song.ogg.txt" is not. A bare "ogg" has no dot and so no extension.
TEST(EditorUtils, FileExtensions) {
    EXPECT_TRUE(KvEditorUtils::HasAudioFileExtension("song.OGG"));
    EXPECT_TRUE(KvEditorUtils::HasAudioFileExtension("a.b.aif"));
    EXPECT_FALSE(KvEditorUtils::HasAudioFileExtension("song.ogg.txt"));
    EXPECT_FALSE(KvEditorUtils::HasAudioFileExtension("ogg"));
    EXPECT_TRUE(KvEditorUtils::HasImageFileExtension("Back.JPEG"));
    EXPECT_FALSE(KvEditorUtils::HasImageFileExtension("back.mp4"));
}

TEST(EditorUtils, KeyCaptionsFollowThePlatform) {
    // The platform is shared static state. It is put back at the end, which a failed EXPECT still
    // reaches, so that later tests see the real value.
    const auto saved = zt::QorBase::platform;
    zt::QorBase::platform = zt::Platform::Windows;
    EXPECT_EQ(KvEditorUtils::KeyComboToString(true, true, Key::S), "ctrl-shift-s");
    EXPECT_EQ(KvEditorUtils::KeyComboToString(false, false, Key::RightBracket), "]");
    EXPECT_EQ(KvEditorUtils::KeyComboToString(true, false, Key::F1), "ctrl-f1");
    // The caption is worked out at each call, so the same combo changes from ctrl to cmd as soon
    // as the platform does.
    zt::QorBase::platform = zt::Platform::Mac;
    EXPECT_EQ(KvEditorUtils::KeyComboToString(true, true, Key::S), "cmd-shift-s");
    EXPECT_EQ(KvEditorUtils::KeyComboToString(true, false, Key::O), "cmd-o");
    zt::QorBase::platform = saved;
}

// A modifier that is held but not asked for does not spoil a combo: with ctrl and shift down,
// asking for ctrl alone succeeds. Asking for neither modifier fails in both rows that try it, even
// when S is pressed with nothing else.
TEST(EditorUtils, KeyCombosAskOnlyForTheirModifiers) {
    struct Case {
        bool ctrl, shift;        // held
        bool askCtrl, askShift;  // asked
        bool expected;
    } cases[] = {
        {true, true, true, false, true},  {true, false, true, false, true},  {false, true, true, false, false},
        {true, true, true, true, true},   {true, false, true, true, false},  {true, true, false, true, true},
        {false, true, false, true, true}, {true, true, false, false, false}, {false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Input is static, so each row must drop the keys of the row before. The key events go in
        // before beginFrame and the combo is asked after it, within that same frame.
        Input::reset();
        if (c.ctrl) Input::keyEvent(Key::LeftControl, true);
        if (c.shift) Input::keyEvent(Key::RightShift, true);
        Input::keyEvent(Key::S, true);
        Input::beginFrame();
        EXPECT_EQ(KvEditorUtils::CheckForKeyCombo(c.askCtrl, c.askShift, Key::S), c.expected)
            << c.ctrl << c.shift << c.askCtrl << c.askShift;
    }
    Input::reset();
}

TEST(EditorUtils, DialogAnswersBecomePaths) {
    EXPECT_EQ(KvEditorUtils::PathFromDialogEntry("file:///home/me/My%20Song.ogg"), "/home/me/My Song.ogg");
    // An escape needs two digits after the percent sign; the cut-off "%2" stays as it is.
    EXPECT_EQ(KvEditorUtils::PathFromDialogEntry("/tmp/a%2"), "/tmp/a%2");
    EXPECT_EQ(KvEditorUtils::PathFromDialogEntry("/tmp/plain.png"), "/tmp/plain.png");
}

TEST(EditorUtils, APickedFileComesIntoTheLevelFolderWithoutOverwriting) {
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // clears what an earlier run with the same id left.
    const fs::path root = fs::temp_directory_path() / ("zt-editor-utils-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "level");
    fs::create_directories(root / "elsewhere");
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next call finds the whole file.
    auto write = [](const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; };
    auto read = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    write(root / "level" / "inside.ogg", "inside");
    write(root / "elsewhere" / "new.ogg", "new");
    write(root / "elsewhere" / "inside.ogg", "other");
    const std::string folder = (root / "level").string();

    // The answer is the name within the level's folder, not a full path. A limit of -1 lets files
    // of any size used here through.
    EXPECT_EQ(KvEditorUtils::BringIntoFolder((root / "level" / "inside.ogg").string(), folder, -1), "inside.ogg");
    EXPECT_EQ(KvEditorUtils::BringIntoFolder((root / "elsewhere" / "new.ogg").string(), folder, -1), "new.ogg");
    EXPECT_EQ(read(root / "level" / "new.ogg"), "new");
    // A clash keeps the file that is there.
    EXPECT_EQ(KvEditorUtils::BringIntoFolder((root / "elsewhere" / "inside.ogg").string(), folder, -1),
              "inside.ogg");
    EXPECT_EQ(read(root / "level" / "inside.ogg"), "inside");
    // A size limit is a bound the file must stay under.
    write(root / "elsewhere" / "big.ogg", "12345");
    std::string error;
    // The file has 5 bytes and the limit is 5, so it is refused: a size equal to the limit is
    // already too much. The refusal comes back as a false result and leaves no copy behind.
    EXPECT_FALSE(KvEditorUtils::BringIntoFolder((root / "elsewhere" / "big.ogg").string(), folder, 5, &error));
    EXPECT_FALSE(fs::exists(root / "level" / "big.ogg"));
    fs::remove_all(root);
}

TEST(EditorUtils, ThumbnailBlendLaysTheOverlayOverTheBackground) {
    using zt::platform::Color;
    zt::platform::Texture2D bottom(1, 1, Color{0, 0, 1, 1}), top(1, 1, Color{1, 0, 0, 0.5f});
    // With the flag false the last colour must have no effect. Red at half alpha over opaque blue
    // gives 0.5 red and 0.5 blue; had the tint been applied, its blue of 0 would have taken the
    // blue away.
    auto out = zt::ThumbnailMaker_bad::AlphaBlend(bottom, top, false, Color{1, 0, 0, 1});
    const Color c = out->getPixel(0, 0);
    EXPECT_NEAR(c.a, 1.0f, 1e-3);
    EXPECT_NEAR(c.r, 0.5f, 0.01);
    EXPECT_NEAR(c.b, 0.5f, 0.01);
    // The tint takes 1 - test's colour off each channel.
    const Color t = zt::ThumbnailMaker_bad::AlphaBlend(bottom, top, true, Color{1, 1, 0.75f, 1})->getPixel(0, 0);
    // Red loses 1 - 1 = 0 and stays at 0.5; blue loses 1 - 0.75 = 0.25 and falls from 0.5 to 0.25.
    EXPECT_NEAR(t.r, 0.5f, 0.01);
    EXPECT_NEAR(t.b, 0.25f, 0.01);
}
