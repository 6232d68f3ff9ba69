// Editor actions in the scene: the export checks pick their popup, and the
// file pickers need a saved level and bring the picked file beside it.
#include <fstream>

#include "editor/editor_utils.h"
#include "editor_scene_fixture.h"
#include "platform/desktop/file_dialog.h"

namespace zt::test {
namespace {

struct EditorActionsTest : EditorSceneTest {};

TEST_F(EditorActionsTest, TheExportChecksPickTheirPopup) {
    struct Case {
        const char* what;
        bool hasFile;
        std::string preview, song;
        Popup popup;
    } cases[] = {
        {"no file yet", false, "p.png", "a.ogg", Popup::SaveBeforeLevelExport},
        {"no preview image", true, "", "a.ogg", Popup::MissingExportParams},
        {"an MP3 song", true, "p.png", "a.mp3", Popup::OggEncode},
        {"ready", true, "p.png", "a.ogg", Popup::ExportLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelData& d = ed->levelData();
        d.setArtist("Me");
        d.levelSettings.Set("song", std::string("Tune"));
        d.levelSettings.Set("author", std::string("Me"));
        d.setArtistPermission("ok.png");
        d.setPreviewImage(c.preview);
        d.setSongFilename(c.song);
        ed->customLevel()->levelPath = c.hasFile ? (dir / "lv" / "main.qorvan").string() : "";
        ed->ShowExportWindow();
        EXPECT_TRUE(ed->showingPopup);
        EXPECT_EQ(ed->shownPopup, c.popup);
        if (c.popup == Popup::OggEncode) {
            EXPECT_EQ(ed->songToConvert, (dir / "lv" / "a.mp3").string());
        }
        frames(40);
        ed->ShowPopup(false, c.popup, true);
        frames(2);
    }
}

TEST_F(EditorActionsTest, APickerNeedsASavedLevelAndBringsThePickedFileBesideIt) {
    fs::create_directories(dir / "lv");
    fs::create_directories(dir / "music");
    { std::ofstream(dir / "music" / "My Song.ogg") << "song"; }
    platform::desktop::clearAnswers();
    // Scripted answers come back before the call returns.
    auto pick = [](bool image) {
        std::optional<std::string> got = "not called";
        auto done = [&got](std::optional<std::string> name) { got = name; };
        if (image) editor::KvEditorUtils::ShowFileSelectorForImage("Import Image", -1, done);
        else editor::KvEditorUtils::ShowFileSelectorForAudio("Import Song", -1, done);
        return got;
    };
    // No level file yet: no dialog is opened, so the answer waits.
    platform::desktop::queueAnswer((dir / "music" / "My Song.ogg").string());
    EXPECT_EQ(pick(false), std::nullopt);
    ed->customLevel()->levelPath = (dir / "lv" / "main.qorvan").string();
    EXPECT_EQ(pick(false), "My Song.ogg");
    EXPECT_TRUE(fs::exists(dir / "lv" / "My Song.ogg"));
    // A cancelled dialog picks nothing.
    platform::desktop::queueAnswer("");
    EXPECT_EQ(pick(true), std::nullopt);
    platform::desktop::clearAnswers();
}

}  // namespace
}  // namespace zt::test
