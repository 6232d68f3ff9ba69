// The editor's play-test and file-job pieces inside the scene: the download's
// file name, the level found in an unpacked package, the conversion's progress
// text, the mascot's poses and hit pose, and the thumbnail.
#include <cmath>
#include <fstream>

#include "editor_scene_fixture.h"
#include "foundation/kv_constants.h"
#include "platform/render/texture.h"
#include "foundation/kv_string.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

using namespace zt;
using namespace zt::test;

namespace {

// The tests call the scene's editor methods directly and set the state they depend on, such as the
// level's path, its highest bpm and auto-play. Results are read back as file names, texts, sprites
// or pixels. The mascot's pose is worked out as frames pass, so those tests run frames after a
// change before they look. Auto-play is shared beyond the scene, so the tests that turn it on turn
// it off again at the end.
struct EditorPartsTest : EditorSceneTest {};

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "{}";
}

}  // namespace

TEST_F(EditorPartsTest, TheDownloadIsNamedFromTheAddressInsideTheScratchFolder) {
    struct Case {
        const char* url;
        const char* name;
    };
    // The question mark and equals sign are dropped, while the percent and ampersand become
    // underscores. An empty last part and ".." both give download.zip; joined as it stands, ".."
    // would lead out of the scratch folder.
    for (const Case& c : {Case{"https://example.org/levels/file.zip?dl=1", "file.zipdl1"},
                          Case{"http://example.org/a/", "download.zip"},
                          Case{"http://example.org/..", "download.zip"},
                          Case{"http://example.org/we%20ird&x.zip", "we_20ird_x.zip"}}) {
        const fs::path p = scnEditor::GetDataPathFromURL(c.url);
        EXPECT_EQ(p.filename().string(), c.name) << c.url;
        EXPECT_EQ(p.parent_path(), fs::path(Persistence::DataPath()) / "Temp") << c.url;
        EXPECT_TRUE(fs::is_directory(p.parent_path()));
    }
}

TEST_F(EditorPartsTest, ThePackagesLevelIsTheFirstVisibleLevelFile) {
    const fs::path root = dir / "unzipped";
    touch(root / ".hidden.qorvan");
    touch(root / "notes.txt");
    // Neither the hidden level file nor the text file counts, so there is no result yet. The level
    // added next lies one folder down, so the search has to go into subfolders.
    EXPECT_FALSE(scnEditor::FindQorvanLevelOnDirectory(root.string()));
    touch(root / "sub" / "main.qorvan");
    EXPECT_EQ(scnEditor::FindQorvanLevelOnDirectory(root.string()), (root / "sub" / "main.qorvan").string());
}

TEST_F(EditorPartsTest, TheConversionBarShowsWholePercents) {
    // The bar takes a fraction, 0.426, while the text rounds to 43 and does not cut down to 42.
    ed->oggConCallback(42.6f);
    EXPECT_NEAR(ed->oggConversionBar->value(), 0.426f, 1e-4);
    EXPECT_EQ(ed->oggConversionBarText->text(), KvString::Get("editor.dialog.converting") + "  43%");
}

TEST_F(EditorPartsTest, TheMascotShowsAutoPlayAndFastLevels) {
    KvC::setAuto(false);
    struct Case {
        float highestBPM;
        bool autoOn;
        int sprite;
        bool red;
    };
    // The values sit on both sides of the limit: 299.9 is still calm, and 300 itself already
    // counts as fast, with auto-play on or off.
    for (const Case& c : {Case{299.9f, false, scnEditor::AutoOff, false}, Case{300, false, scnEditor::AutoNervousOff, true},
                          Case{299.9f, true, scnEditor::AutoOn, false}, Case{300, true, scnEditor::AutoNervousOn, true}}) {
        ed->customLevel()->highestBPM = c.highestBPM;
        if (KvC::autoPlay() != c.autoOn) ed->ToggleAuto();
        frames(1);
        EXPECT_EQ(ed->autoSprite, c.sprite) << c.highestBPM << " " << c.autoOn;
        const platform::Color tint = ed->autoImage->color();
        EXPECT_EQ(tint.g < tint.r * 0.8f, c.red) << c.highestBPM << " " << c.autoOn;
    }
    // The last case left auto-play on at 300 bpm, so the miss pose must win over the nervous one.
    // Toggling auto-play then clears the failure.
    ed->autoFailed = true;
    frames(1);
    EXPECT_EQ(ed->autoSprite, scnEditor::AutoMiss);
    ed->ToggleAuto();
    EXPECT_FALSE(ed->autoFailed);
    KvC::setAuto(false);
}

TEST_F(EditorPartsTest, AHitHoldsTheHitPoseForHalfABeat) {
    // 100 bpm with the scene's song pitch and speed of 1: 0.3 s.
    ed->OttoBlink();
    EXPECT_TRUE(ed->isOttoBlinking);
    const int pose = ed->autoSprite;
    EXPECT_TRUE(pose == scnEditor::AutoOffLeft || pose == scnEditor::AutoOffRight);
    // At 60 frames a second, 15 frames are 0.25 s, still within the 0.3 s; the 6 further on make
    // 0.35 s, just past it.
    frames(15);
    EXPECT_TRUE(ed->isOttoBlinking);
    EXPECT_EQ(ed->autoSprite, pose);
    frames(6);
    EXPECT_FALSE(ed->isOttoBlinking);
}

TEST_F(EditorPartsTest, TheThumbnailShowsThePreviewImageOverTheIconColour) {
    const fs::path level = dir / "lvl" / "main.qorvan";
    touch(level);
    // A plain red image stays red however it is scaled, so the middle pixel can be checked without
    // knowing the fit. Its name is given relative to the level's folder, hence the level path set
    // below.
    platform::Texture2D(8, 8, platform::Color{1, 0, 0, 1}).writePNG((level.parent_path() / "p.png").string());
    ed->customLevel()->levelPath = level.string();
    ed->levelData().setPreviewImage("p.png");
    const std::string out = ed->MakeThumbnail();
    ASSERT_EQ(out, (fs::path(Persistence::DataPath()) / "Temp" / "thumbnail.png").string());
    auto t = platform::Texture2D::loadFile(out);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 512);
    const platform::Color mid = t->getPixel(256, 256), corner = t->getPixel(2, 2);
    EXPECT_GT(mid.r, 0.95f);
    EXPECT_LT(mid.g, 0.05f);
    // Outside the circle: the icon colour, darkened towards the bottom.
    const platform::Color icon = ed->levelData().previewIconColor();
    // Rows count from the bottom, where the factor is 0.55, and it rises to 1 at row 511. Row 2
    // gives about 0.552.
    const float k = 0.55f + 0.45f * 2 / 511;
    EXPECT_NEAR(corner.r, icon.r * k, 0.01f);
    EXPECT_NEAR(corner.g, icon.g * k, 0.01f);
    EXPECT_NEAR(corner.b, icon.b * k, 0.01f);
}

TEST_F(EditorPartsTest, StrokingTheAwakeMascotForASecondAndAHalfMakesItGrin) {
    KvC::setAuto(true);
    // Well under 300, so the nervous pose does not replace the ones checked here.
    ed->customLevel()->highestBPM = 100;
    // A screen point over the mascot (overlay pixels, origin bottom left), and one away from it.
    platform::Vec2 over{-1, -1};
    for (int y = 0; y < 720 && over.x < 0; y += 4)
        for (int x = 0; x < 1280 && over.x < 0; x += 4)
            if (ed->autoImage->rectTransform()->containsScreenPoint({float(x), float(y)}, nullptr)) over = {x + 20.0f, y + 20.0f};
    ASSERT_GE(over.x, 0);
    auto stroke = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Shifting by one pixel back and forth makes the pointer move between frames while it
            // stays over the mascot.
            platform::Input::mouseMoved(over + platform::Vec2{float(i % 2), 0});
            frames(1);
        }
    };
    // At 60 frames a second this is 1 s, too short for the grin; the next 40 frames bring the sum
    // to about 1.67 s, so the time must add up across both calls.
    stroke(60);
    EXPECT_EQ(ed->autoSprite, scnEditor::AutoOn);
    stroke(40);
    EXPECT_EQ(ed->autoSprite, scnEditor::AutoPet);
    // Leaving the mascot sets the stroking time back to zero, so a later stroke starts afresh.
    platform::Input::mouseMoved({10, 400});
    frames(2);
    EXPECT_EQ(ed->autoPetTime, 0);
    EXPECT_EQ(ed->autoSprite, scnEditor::AutoOn);
    KvC::setAuto(false);
}
