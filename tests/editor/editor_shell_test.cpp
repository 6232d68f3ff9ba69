// The editor's shell in the play-and-edit scene, headless: one popup at a
// time, where its window slides to and from, the missing-fields text, one
// notification at a time, the interface scale's bounds and which panels shut.
#include "editor_scene_fixture.h"
#include "foundation/kv_string.h"
#include "platform/render/device.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/editor_scene.h"
#include "scenes/install_game.h"
#include "support/text_fit.h"

namespace zt::test {
namespace {

using namespace zt::platform;

// Drives the editor's popups, notifications, panels, help bubble and interface scale directly
// through ed, stepping frames between calls. Many checks depend on how far an animation has come:
// a call made after a few frames meets a running one, a call made after enough frames finds it
// finished. Tests that change the window size or language load the scene again and must fetch ed
// anew, because the old pointer belongs to the previous scene.
struct EditorShellTest : EditorSceneTest {};

TEST_F(EditorShellTest, APopupAskedForDuringAnotherOnesAnimationIsLost) {
    ed->ShowPopup(true, Popup::OpenURL);
    // Six frames are a tenth of a second, so the window is still sliding when the next popup is
    // asked for.
    frames(6);
    ed->ShowPopup(true, Popup::ConversionError);
    EXPECT_EQ(ed->shownPopup, Popup::OpenURL);
    EXPECT_TRUE(on(ed->urlPopupContainer));
    EXPECT_FALSE(on(ed->okPopupContainer));
    // The refused request is not queued: once the slide has ended at 20 the first popup is still
    // the one shown, and the second has to be asked for again.
    frames(40);
    EXPECT_FLOAT_EQ(windowY(), 20);
    ed->ShowPopup(true, Popup::ConversionError);
    EXPECT_TRUE(on(ed->okPopupContainer));
    EXPECT_FALSE(on(ed->urlPopupContainer));
}

// Rows pair the kind shown with the kind named when hiding, which need not be the same: the last
// row shows OggEncode, hides as SaveBeforeSongImport and expects the window to end at 200 instead
// of 450.
TEST_F(EditorShellTest, TheWindowSlidesBackToWhereItsKindStarts) {
    struct Case {
        Popup shown, hiddenAs;
        float back;
    } cases[] = {
        {Popup::MissingExportParams, Popup::MissingExportParams, 450},
        {Popup::ExportLevel, Popup::ExportLevel, 450},
        {Popup::OggEncode, Popup::SaveBeforeSongImport, 200},
    };
    for (const auto& c : cases) {
        // The third argument skips the slide, so one frame is enough to find the window at 20. The
        // hide below leaves it out and needs the 40 frames to arrive.
        ed->ShowPopup(true, c.shown, true);
        frames(1);
        EXPECT_FLOAT_EQ(windowY(), 20);
        ed->ShowPopup(false, c.hiddenAs);
        frames(40);
        EXPECT_FLOAT_EQ(windowY(), c.back) << int(c.shown);
        // The panel is switched off as well, not just moved out of view.
        EXPECT_FALSE(ed->popupPanel->activeSelf());
    }
}

TEST_F(EditorShellTest, TheMissingFieldsTextNamesTheArtistInBold) {
    for (const std::string artist : {"", "Someone"}) {
        ed->levelData().setArtist(artist);
        ed->levelData().setArtistPermission("");
        // The key is lower case while the level says "Someone", so the declined line appears only
        // if the lookup ignores case. The list is static and outlives this editor, hence the clear
        // at the end.
        scnEditor::verifiedArtists = {{"someone", ApprovalLevel::Declined}};
        ed->ShowPopup(true, Popup::MissingExportParams, true);
        frames(1);
        const std::string text = ed->paramsPopupText->text();
        // Checked for the empty name too: the placeholder must be replaced even when there is no
        // artist to put in.
        EXPECT_EQ(text.find("[artist]"), std::string::npos) << text;
        // The declined artist's line names them.
        if (!artist.empty()) {
            EXPECT_NE(text.find("<b>" + artist + "</b> does not allow"), std::string::npos) << text;
        }
        ed->ShowPopup(false, Popup::MissingExportParams, true);
        frames(1);
    }
    scnEditor::verifiedArtists.clear();
}

TEST_F(EditorShellTest, OneNotificationAtATime) {
    ed->ShowNotification("first");
    frames(30);
    // Half a second in, the first message is still up and the second is dropped, not held back for
    // later.
    ed->ShowNotification("second");
    EXPECT_EQ(ed->notificationText->text(), "first");
    // Three seconds after the first message it has gone, and a new one is accepted.
    frames(150);
    EXPECT_FALSE(ed->showingNotification);
    ed->ShowNotification("third");
    EXPECT_EQ(ed->notificationText->text(), "third");
}

TEST_F(EditorShellTest, TheInterfaceScaleStaysWithinItsBounds) {
    // The upper bound follows the window: at a height of 720 it is 1440, so asking for 1940 gives
    // 1440. The max in the check below covers windows so low that twice their height falls under
    // the floor of 720.
    const float high = 2.0f * float(Screen::height());
    ed->UpdateCanvasScalerResolution(600);
    EXPECT_FLOAT_EQ(ed->canvasScaler->referenceResolution().y, 720);
    // The clamped value is what gets saved, not the 600 asked for.
    EXPECT_FLOAT_EQ(Persistence::GetEditorScale(), 720);
    ed->UpdateCanvasScalerResolution(high + 500);
    EXPECT_FLOAT_EQ(ed->canvasScaler->referenceResolution().y, std::max(720.0f, high));

    // The smallest window keeps the panels at 60 % (not half size, text a few
    // pixels high) and leaves the saved scale for larger windows.
    const int w = Screen::width(), h = Screen::height();
    Screen::setResolution(640, 360, false);
    // Read after the resize, so that only the call below could change it.
    const float saved = Persistence::GetEditorScale();
    ed->UpdateCanvasScalerResolution(800);
    EXPECT_FLOAT_EQ(ed->canvasScaler->referenceResolution().y, 600);
    EXPECT_FLOAT_EQ(Persistence::GetEditorScale(), saved);
    // The window size is shared by the whole process, so it is put back for the tests that follow.
    Screen::setResolution(w, h, false);
}

TEST_F(EditorShellTest, PanelsShutEachOther) {
    ed->ShowFileActionsPanel(true);
    ed->ShowShortcutsPanel(true);
    EXPECT_FALSE(ed->showingFileActions);
    EXPECT_TRUE(ed->showingShortcuts);
    // Opened again so that the popup has a panel to shut.
    ed->ShowFileActionsPanel(true);
    ed->ShowPopup(true, Popup::OpenURL, true);
    EXPECT_FALSE(ed->showingFileActions);
    EXPECT_FALSE(ed->showingShortcuts);
}

// The shortcut list lies inside the window at the smallest size too, where
// the interface keeps 60 % and the panel's units outgrow the screen.
TEST_F(EditorShellTest, TheShortcutListFitsTheWindowAtEverySize) {
    const int w = Screen::width(), h = Screen::height();
    for (auto [sw, sh] : {std::pair{1280, 720}, std::pair{640, 360}}) {
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
        Screen::setResolution(sw, sh, false);
        // Loading the scene again lays the interface out for the new size, and replaces the editor
        // that ed pointed to.
        platform::SceneManager::loadScene(GCNS::sceneEditor);
        frames(3);
        ed = scnEditor::instance();
        ASSERT_TRUE(ed);
        ed->ShowShortcutsPanel(true);
        frames(40);
        auto* r = ui::RectTransform::of(ed->shortcutsPanel.get());
        auto* canvas = ui::RectTransform::of(ed->levelEditorCanvas.get());
        r->syncChain();
        // Corner 0 holds the smallest x and y and corner 2 the largest, so these two are enough to
        // compare the edges.
        Vec3 panel[4], screen[4];
        r->getWorldCorners(panel);
        canvas->getWorldCorners(screen);
        // Text sits 20 units inside the panel's sides, so the panel may lap over by that much.
        const float slack = 62 * (screen[2].x - screen[0].x) / 1280;
        EXPECT_GE(panel[0].x, screen[0].x - slack);
        EXPECT_LE(panel[2].x, screen[2].x + slack);
        EXPECT_GE(panel[0].y, screen[0].y - 1);
        EXPECT_LE(panel[2].y, screen[2].y + slack);
    }
    Screen::setResolution(w, h, false);
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

TEST_F(EditorShellTest, TheHelpBubbleOpensOnceAndShowsItsLinkOnlyWithAnAddress) {
    ed->ShowPropertyHelp(true, nullptr, "What this row does", {0, 0}, "", "");
    // This hide comes while the bubble is still opening and must change nothing.
    ed->ShowPropertyHelp(false, nullptr, "", {0, 0}, "", "");
    EXPECT_TRUE(ed->showingPropertyHelp) << "a call during the animation is ignored";
    EXPECT_FALSE(ed->propertyHelpURLButton->gameObject()->activeSelf());
    frames(12);
    EXPECT_FLOAT_EQ(ed->propertyHelpImage->transform().localScale().x, 1);
    // A size of zero asks for the default width of 300; the later call with 420 by 90 gets exactly
    // those.
    EXPECT_FLOAT_EQ(ed->propertyHelpImage->size().x, 300);
    // The same hide as before, now accepted because the twelve frames have let the opening finish.
    ed->ShowPropertyHelp(false, nullptr, "", {0, 0}, "", "");
    frames(12);
    EXPECT_FLOAT_EQ(ed->propertyHelpImage->transform().localScale().x, 0);
    ed->ShowPropertyHelp(true, nullptr, "More", {420, 90}, "Read more", "https://example.org/help");
    EXPECT_TRUE(ed->propertyHelpURLButton->gameObject()->activeSelf());
    EXPECT_EQ(ed->propertyHelpURLButtonText->text(), "Read more");
    frames(12);
    EXPECT_FLOAT_EQ(ed->propertyHelpImage->size().x, 420);
    EXPECT_FLOAT_EQ(ed->propertyHelpImage->size().y, 90);
}

// The top bar and the file menu at the smallest window, in each language the
// player can choose: every caption whole.
TEST_F(EditorShellTest, TheTopBarAndFileMenuFitInEveryLanguage) {
    platform::Screen::setResolution(640, 360, false);
    for (SystemLanguage language : KvString::AvailableLanguages) {
        SCOPED_TRACE(enumName(language));
        Persistence::SetLanguage(language);
        // Clearing the flag makes the texts be set up again for the language just chosen; it has
        // to happen before the scene load that fills in the captions.
        KvString::initialized = false;
        platform::SceneManager::loadScene(GCNS::sceneEditor);
        frames(3);
        ed = scnEditor::instance();
        ASSERT_TRUE(ed);
        ed->ToggleFileActionsPanel();
        frames(30);
        // Compared with an empty list instead of testing for emptiness, so a failure prints the
        // captions that were cut.
        EXPECT_EQ(textsThatDoNotFit(ed->fileActionsPanel.get()), std::vector<std::string>{});
        for (auto* b : {ed->buttonFileActionDropdown.get(), ed->buttonHelp.get(), ed->buttonSettings.get()})
            EXPECT_EQ(textsThatDoNotFit(b->gameObject()), std::vector<std::string>{});
    }
    // The language setting outlives this test, so English is restored and the texts are marked for
    // another set-up.
    Persistence::SetLanguage(SystemLanguage::English);
    KvString::initialized = false;
}

}  // namespace
}  // namespace zt::test
