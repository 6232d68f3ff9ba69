// The select scene in the game's own frame loop: the intro once, the empty
// folder, refreshing, the looping column and its gems, the held arrow, the
// wheel, the song preview and what entering hands to the play controller.
#include "foundation/audio_manager.h"
#include "foundation/persistence.h"
#include "menus/cls_scene.h"
#include "menus/map_props_moving_floor.h"
#include "platform/core/utf8.h"
#include "platform/ui/text.h"
#include "menus_cls/cls_fixture.h"
#include "rhythm_flow/flow_fixture.h"
#include "platform/render/device.h"
#include "support/text_fit.h"

namespace zt::test {
namespace {

using platform::Input;
using platform::Key;

// Points the documents folder into the test's own directory, so the scene finds just the levels a
// test writes to `worlds`. The intro is marked as seen, which lets most tests start at the column;
// those about the intro set the flag back to false before open().
struct ClsSceneTest : FlowTest {
    fs::path worlds;
    void SetUp() override {
        FlowTest::SetUp();
        QorBase::Startup();
        platform::Paths::setDocumentsDir((dir / "Documents").string());
        worlds = dir / "Documents" / "Zentorra" / "Worlds";
        Persistence::SetDisplayedCLSIntro(true);
    }
    // The documents folder is static state that would outlive the fixture, so the override is
    // dropped here.
    void TearDown() override {
        platform::Paths::setDocumentsDir("");
        FlowTest::TearDown();
    }
    // Loads the scene and runs 0.1 s of frames so that it can set itself up. A second call loads
    // it again, as a new visit; use the pointer returned then, not the earlier one.
    scnCLS* open() {
        platform::SceneManager::loadScene(GCNS::sceneCustomLevelSelect);
        seconds(0.1);
        return scnCLS::instance();
    }
    // Holds the key for one frame and then runs one with it released, so the next tap of the same
    // key counts as a new press and not as a hold.
    void tap(Key k) {
        Input::keyEvent(k, true);
        frame();
        Input::keyEvent(k, false);
        frame();
    }
    // n levels of difficulty 0 .. n-1, so the column runs from the hardest, "L<n-1>", down.
    void levels(int n) {
        // The scene starts on position floor(n / 2) counted from the top, which is level L<n - 1 -
        // floor(n / 2)>: L4 of nine, L3 of seven, L0 of two. The expected names in the tests below
        // follow from this.
        for (int i = 0; i < n; ++i)
            makeLevel(worlds / ("L" + std::to_string(i)),
                      {.song = "Song " + std::to_string(i), .path = "RRRRRRRR", .difficulty = i});
    }
    // The level's key is its folder name here; an empty string means that no tile is selected.
    static std::string selected(scnCLS* c) { return c->currentTile ? c->currentTile->levelKey : std::string(); }
};

TEST_F(ClsSceneTest, TheIntroShowsOnceAndTheEmptyFolderSaysSo) {
    Persistence::SetDisplayedCLSIntro(false);
    scnCLS* c = open();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->introPanel->activeSelf());
    EXPECT_TRUE(c->disablePlanets);
    // Return closes the intro and also stores that it was shown, which the check on the saved flag
    // covers.
    tap(Key::Return);
    EXPECT_FALSE(c->introPanel->activeSelf());
    EXPECT_TRUE(Persistence::GetDisplayedCLSIntro());
    EXPECT_TRUE(fs::is_directory(worlds)) << "made on the first visit";
    EXPECT_TRUE(c->noLevelsPanel->activeSelf());

    // The level is written while the scene is open, so it takes the refresh key to bring it into
    // the column.
    levels(1);
    tap(Key::R);
    EXPECT_FALSE(c->noLevelsPanel->activeSelf());
    EXPECT_EQ(c->levelCount, 1);
    EXPECT_EQ(selected(c), "L0");
    EXPECT_TRUE(c->chainTop && c->chainBottom) << "a short column ends in chains";
}

// An import a crash cut short is swept on the next visit; a level folder
// whose name merely looks like one is the level maker's and stays.
TEST_F(ClsSceneTest, AnImportLeftByADeadRunIsSweptAndLevelsAreNot) {
    levels(1);
    // This folder lies beside Worlds, while the look-alike below lies inside it with the same
    // suffix. The sweep must remove the first and leave the second, which then counts as an
    // ordinary level next to L0.
    const fs::path left = worlds.parent_path() / ".import-pack.tmp999999999-1";
    fs::create_directories(left);
    makeLevel(worlds / "mix.tmp999999999-1", {.song = "Look-alike", .path = "RRRR"});
    scnCLS* c = open();
    ASSERT_TRUE(c);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(worlds / "mix.tmp999999999-1" / "main.qorvan"));
    EXPECT_EQ(c->levelCount, 2);
}

// Follows one full ride: up from the middle to the top tile, onto the top gem, down to the bottom
// gem's row, and up again onto the last tile. The waits add up to 1.2 s, by which time the ride
// must be over; the checks between them look at it midway.
TEST_F(ClsSceneTest, ALongColumnLoopsThroughItsGems) {
    levels(9);
    scnCLS* c = open();
    ASSERT_EQ(c->levelCount, 9);
    ASSERT_TRUE(c->gemTop && c->gemBottom);
    EXPECT_FALSE(c->chainTop);
    EXPECT_EQ(selected(c), "L4") << "the middle tile, position floor(9 / 2)";
    for (int i = 0; i < 4; ++i) tap(Key::UpArrow);
    EXPECT_EQ(selected(c), "L8");
    tap(Key::UpArrow);  // onto the top gem, which rides down with the planet
    EXPECT_TRUE(c->gemTop->moving);
    ASSERT_TRUE(c->gemTop->gameObject()->getComponent<scrMenuMovingFloor>());
    EXPECT_TRUE(c->gemTop->gameObject()->getComponent<scrMenuMovingFloor>()->moving) << "its floor rides too";
    EXPECT_FALSE(c->gemBottom->gameObject()->activeSelf()) << "the other gem hides during the ride";
    auto entranceY = [&] { return platform::ui::RectTransform::of(c->entranceTile.get())->anchoredPosition().y; };
    seconds(0.15);
    EXPECT_LT(entranceY(), -1) << "the entrance stays with the tiles while the view passes the top end";
    seconds(0.35);
    EXPECT_LT(c->planetY, 0) << "carried along";
    seconds(0.7);
    EXPECT_FALSE(c->gemTop->moving);
    EXPECT_FALSE(c->gemTop->gameObject()->getComponent<scrMenuMovingFloor>()->moving);
    EXPECT_TRUE(c->gemBottom->gameObject()->activeSelf());
    // planetY counts in tiles and localPosition in scene units, hence the factor kUnit in the next
    // check. The planet stays at the bottom while the gem itself goes back to the top.
    EXPECT_FLOAT_EQ(c->planetY, float(c->gemBottomY));
    EXPECT_NEAR(c->gemTop->transform().localPosition().y, c->gemTopY * scnCLS::kUnit, 1e-3f) << "back at its end";
    // The column runs from L8 at the top to L0 at the bottom, so one step up from the bottom gem
    // reaches L0.
    tap(Key::UpArrow);
    EXPECT_EQ(selected(c), "L0") << "from the bottom gem onto the last tile";
    seconds(1);
    EXPECT_NEAR(entranceY(), 0, 1e-3f) << "beside the selected tile again";
}

// Icons are blurred when the view first reaches their tile, so a long
// column costs the blurs of the tiles in view, not of every level.
TEST_F(ClsSceneTest, OnlyTheTilesInViewHaveTheirIconsBlurred) {
    // Every level gets its own icon, so a tile that is not blurred was out of view and not merely
    // without a picture.
    for (int i = 0; i < 21; ++i)
        makeLevel(worlds / ("L" + std::to_string(i)), {.song = "Song " + std::to_string(i), .previewIcon = "icon.png",
                                                       .path = "RRRR", .difficulty = i});
    scnCLS* c = open();
    ASSERT_EQ(c->levelCount, 21);
    // Both conditions count: the tile no longer waits for its blur, and the blur component has
    // really been set up. A missing tile reads as not blurred.
    auto blurred = [&](int index) {
        CustomLevelTile* t = c->tileAt(index);
        return t && !t->blurPending && t->blur && t->blur->init;
    };
    EXPECT_TRUE(blurred(10)) << "the selected middle tile";
    EXPECT_TRUE(blurred(5) && blurred(15)) << "the ends of the view";
    EXPECT_FALSE(blurred(0) || blurred(20)) << "out of view";
    // Indexes grow downwards, so ten steps from index 10 end on 20. The second of waiting lets the
    // view catch up; index 0 has still not been in view and must remain unblurred.
    for (int i = 0; i < 10; ++i) tap(Key::DownArrow);
    seconds(1);
    EXPECT_TRUE(blurred(20));
    EXPECT_FALSE(blurred(0));
}

// Covers the three ways a held key can act: one step at the press, a pause until secondsForHold,
// then repeated steps. From L2 the repeats have two tiles left to go, and they must stop on L0.
TEST_F(ClsSceneTest, HoldingAnArrowSkimsAndTheWheelSteps) {
    levels(7);
    scnCLS* c = open();
    ASSERT_EQ(selected(c), "L3");
    Input::keyEvent(Key::DownArrow, true);
    frame();
    EXPECT_EQ(selected(c), "L2") << "the press itself moves one tile";
    // Stops just short of the hold time. The frame that took the press has already used a little
    // of it, so the margin must stay larger than one frame.
    seconds(c->secondsForHold - 0.05);
    EXPECT_EQ(selected(c), "L2") << "no repeat before the hold time";
    seconds(0.5);
    Input::keyEvent(Key::DownArrow, false);
    frame();
    EXPECT_EQ(selected(c), "L0") << "auto-scroll runs to the end of the column";
    // A positive wheel value moves up the column, from L0 to L1. The zero sent afterwards ends the
    // notch, so a single step is expected.
    Input::mouseWheel({0, 1});
    frame();
    Input::mouseWheel({0, 0});
    frame();
    EXPECT_EQ(selected(c), "L1");
}

TEST_F(ClsSceneTest, TheSelectionPlaysItsSongPreviewAndMp3GetsNone) {
    levels(2);
    // The extension is in capitals, so the check for mp3 has to ignore case. The level's setting
    // is changed below to match; otherwise the song would be silent just because its file is
    // missing.
    fs::rename(worlds / "L0" / "first_light.ogg", worlds / "L0" / "first_light.MP3");
    {
        LevelData l;
        l.Setup();
        ASSERT_TRUE(l.LoadLevel((worlds / "L0" / "main.qorvan").string()));
        l.setSongFilename("first_light.MP3");
        ASSERT_TRUE(l.SaveLevel((worlds / "L0" / "main.qorvan").string()));
    }
    scnCLS* c = open();
    ASSERT_EQ(selected(c), "L0") << "the middle of two, position 1";
    // The same wait is enough for L1's preview to start further down, so silence here means that
    // the song was refused, not that it was still loading.
    seconds(1.5);
    EXPECT_FALSE(c->previewSongPlayer->playing());
    EXPECT_TRUE(c->lastSongsLoaded.empty()) << "an mp3 song is not loaded for a preview";
    tap(Key::UpArrow);
    seconds(1.5);
    EXPECT_EQ(selected(c), "L1");
    EXPECT_TRUE(c->previewSongPlayer->playing());
    EXPECT_EQ(c->lastSongsLoaded.size(), 1u);
    // The looping flag is checked instead of playing(), because the old preview may still be
    // fading out right after the key press.
    tap(Key::DownArrow);
    EXPECT_FALSE(c->previewSongPlayer->looping) << "a new selection stops the preview";
}

// The intro names the Worlds folder; a long one wraps between its folders,
// never inside a folder's name.
TEST_F(ClsSceneTest, TheWorldsFolderWrapsBetweenItsFolders) {
    // Replaces the fixture's folder with one long enough to wrap. This must come before open(), as
    // must the flag that brings the intro back.
    platform::Paths::setDocumentsDir((dir / "home" / "someone_with_a_long_name" / "and_a_long_folder" / "Documents").string());
    Persistence::SetDisplayedCLSIntro(false);
    scnCLS* c = open();
    ASSERT_TRUE(c && c->introPanel);
    platform::Transform* body = c->introPanel->transform().findDeep("Body");
    ASSERT_TRUE(body);
    auto* text = body->gameObject()->getComponent<platform::ui::Text>();
    ASSERT_TRUE(text);
    const platform::TextLayout& l = text->layout();
    // The layout's firstChar and endChar are used as indexes into the decoded code points, not
    // into the UTF-8 bytes. endChar is one past the line's last character.
    const auto cps = platform::decodeUtf8(text->text());
    // With more than two lines, at least two line ends are really examined.
    ASSERT_GT(l.lines.size(), 2u);
    // The last line is skipped, since it ends where the text does and not at a wrap.
    for (size_t k = 0; k + 1 < l.lines.size(); ++k) {
        const char32_t last = cps[size_t(l.lines[k].endChar - 1)].cp;
        std::string line;
        for (int i = l.lines[k].firstChar; i < l.lines[k].endChar; ++i) platform::appendUtf8(line, cps[size_t(i)].cp);
        // U+200B is the zero-width space: it allows a break without being seen, so a path can wrap
        // where it has no blank. A line may also end at a blank, a newline or a hyphen.
        EXPECT_TRUE(last == ' ' || last == '\n' || last == 0x200B || last == '-') << "line " << k << " ends inside a word: " << line;
    }
}

// A level maker's texts can be any length; each stays inside its own box on
// the tile, in the portal and in the delete question instead of running over
// what is below it.
TEST_F(ClsSceneTest, LongTextsStayInsideTheirBoxes) {
    // Forty words make a text far too long for a tile, and the description gets them twice. Each
    // link ends in a comma, the last one too, so the 30 buttons expected below also mean that the
    // empty rest after it yields none.
    std::string words;
    for (int i = 0; i < 40; ++i) words += "Wordy" + std::to_string(i) + " ";
    std::string links;
    for (int i = 0; i < 30; ++i) links += "site" + std::to_string(i) + ".org, ";
    makeLevel(worlds / "long", {.song = words, .artist = words, .author = words, .description = words + words,
                                .links = links, .path = "RRRRRRRR"});
    scnCLS* c = open();
    ASSERT_EQ(selected(c), "long");
    seconds(1.5);
    // Without this the question's text would not yet hold the long name.
    c->AskToDelete();  // the question names the level
    const std::vector<std::pair<const char*, platform::ui::Text*>> texts = {
        {"tile title", c->currentTile->title.get()}, {"tile artist", c->currentTile->artist.get()},
        {"name", c->txtName.get()},                 {"artist", c->txtArtist.get()},
        {"author", c->txtAuthor.get()},             {"description", c->txtDescription.get()},
        {"delete question", c->txtConfirm.get()}};
    for (const auto& [what, t] : texts) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(t);
        const platform::Rect box = t->rectTransform()->rect();
        const platform::TextLayout& l = t->layout();
        // An empty layout would pass all the bounds checks below, so cutting the text away
        // completely must not count as fitting.
        EXPECT_FALSE(l.lines.empty()) << "something is shown";
        EXPECT_LE(l.bounds.height, box.height + 0.5f);
        EXPECT_LE(l.bounds.width, box.width + 0.5f);
        // The size alone is not enough: a text of the right height could still be shifted out of
        // its box, so its lower and upper limits are checked as well. Half a unit is allowed for
        // rounding.
        EXPECT_GE(l.bounds.y, box.y - 0.5f);
        EXPECT_LE(l.bounds.y + l.bounds.height, box.y + box.height + 0.5f);
    }
    // Every link button stays in the row under the texts.
    auto* row = platform::ui::RectTransform::of(c->mediaContainer.get());
    const auto buttons = c->mediaContainer->transform().children();
    EXPECT_EQ(buttons.size(), 30u);
    for (platform::Transform* b : buttons) {
        auto* r = platform::ui::RectTransform::of(b->gameObject());
        // The position is taken as the button's centre, so half its width on either side gives the
        // edges that must lie within the row.
        const float x = r->anchoredPosition().x, half = r->sizeDelta().x / 2;
        EXPECT_GE(x - half, row->rect().x - 0.5f);
        EXPECT_LE(x + half, row->rect().x + row->rect().width + 0.5f);
    }
}

// A folder whose level file cannot be read gets no tile; the select says so
// on entry and on a refresh rather than leave the level maker guessing.
TEST_F(ClsSceneTest, AFolderWhoseLevelCannotBeReadIsNamed) {
    levels(1);
    scnCLS* c = open();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->txtMessage->gameObject()->activeSelf()) << "nothing to say";
    fs::create_directories(worlds / "typo");
    // The JSON breaks off after a comma, so the file exists but cannot be parsed. That sets this
    // folder apart from one without a level file.
    std::ofstream(worlds / "typo" / "main.qorvan") << "{\"pathData\": \"RRRR\",";
    tap(Key::R);
    EXPECT_EQ(c->levelCount, 1);
    ASSERT_TRUE(c->txtMessage->gameObject()->activeSelf());
    // The message must hold both the folder's name in quotes and the number of folders concerned;
    // the rest of its wording is free.
    const std::string said = c->txtMessage->text();
    EXPECT_NE(said.find("\"typo\""), std::string::npos) << said;
    EXPECT_NE(said.find("1 folder"), std::string::npos) << said;
    c = open();
    EXPECT_NE(c->txtMessage->text().find("\"typo\""), std::string::npos) << "said again on the next visit";
}

TEST_F(ClsSceneTest, AtMostFiveSongsStayLoadedAndFilesOutsideTheFolderAreNotRead) {
    levels(6);
    for (int i = 0; i < 6; ++i) {
        const fs::path d = worlds / ("L" + std::to_string(i));
        const std::string song = "song" + std::to_string(i) + ".ogg";
        // The fixture copies the same song name into each folder. Distinct names, set in the level
        // files as well, give the six levels six different songs.
        fs::rename(d / "first_light.ogg", d / song);
        LevelData l;
        l.Setup();
        ASSERT_TRUE(l.LoadLevel((d / "main.qorvan").string()));
        l.setSongFilename(song);
        // L4 shows its own picture; L5 names it through its parent folder.
        l.setPreviewImage(i == 5 ? "../L4/preview.png" : i == 4 ? "preview.png" : "");
        ASSERT_TRUE(l.SaveLevel((d / "main.qorvan").string()));
    }
    // The picture exists, so L5's path through the parent folder leads to a real file. When L5
    // shows no picture, the reason is where the file lies and not that it is missing.
    platform::Texture2D(8, 8, platform::Color::white()).writePNG((worlds / "L4" / "preview.png").string());
    scnCLS* c = open();
    // Six levels start on position 3, which is L2; three steps up reach L5.
    for (int i = 0; i < 3; ++i) tap(Key::UpArrow);  // to the top: L5
    seconds(1);
    ASSERT_EQ(selected(c), "L5");
    EXPECT_TRUE(c->imgHolder.customTextures.empty()) << "a preview image outside its level folder";
    // The oldest song is at the front of the list. Its key is kept to check later that it has left
    // both the list and the audio library.
    const std::string first = c->lastSongsLoaded.at(0);
    // Goes down through L4 to L0 and waits on each tile long enough for its song to load. That
    // makes six songs with L5's, one more than may stay.
    for (int i = 0; i < 5; ++i) {
        tap(Key::DownArrow);
        seconds(1);
    }
    ASSERT_EQ(selected(c), "L0");
    // L4 is the one level with a picture in its own folder, so one texture is held, under that
    // level's key.
    EXPECT_EQ(c->imgHolder.customTextures.size(), 1u);
    EXPECT_EQ(c->imgHolder.customTextures.count("L4"), 1u);
    EXPECT_EQ(c->lastSongsLoaded.size(), 5u);
    EXPECT_EQ(std::count(c->lastSongsLoaded.begin(), c->lastSongsLoaded.end(), first), 0);
    EXPECT_EQ(QorBase::audioManager()->audioLib.count(first), 0u) << "the oldest song is unloaded";
    // L1 was visited a moment ago and its song is still held. It must play again without making
    // the list longer.
    tap(Key::UpArrow);
    seconds(1);
    EXPECT_EQ(c->lastSongsLoaded.size(), 5u) << "a song still held is not added twice";
    EXPECT_TRUE(c->previewSongPlayer->playing());
}

TEST_F(ClsSceneTest, EnteringHandsTheWorldOrTheSpeedTrialToThePlayController) {
    levels(1);
    // A second level file makes the folder a world of two. Entering normally hands over both
    // paths, with main.qorvan last; the speed trial hands over main.qorvan alone and starts at
    // speed 1.1.
    fs::copy_file(worlds / "L0" / "main.qorvan", worlds / "L0" / "sub1.qorvan");
    struct Case {
        bool speedTrial;
        size_t paths;
        float speed;
    } cases[] = {{false, 2, 1.0f}, {true, 1, 1.1f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speedTrial ? "speed trial" : "world");
        scnCLS* c = open();
        if (k.speedTrial) tap(Key::S);
        EXPECT_EQ(c->speedTrial, k.speedTrial);
        seconds(1);
        c->EnterLevel();
        EXPECT_EQ(GCS::customLevelPaths.size(), k.paths);
        EXPECT_EQ(GCS::speedTrialMode, k.speedTrial);
        EXPECT_FLOAT_EQ(GCS::nextSpeedRun, k.speed);
        EXPECT_EQ(GCS::sceneToLoad, GCNS::sceneEditor);
        EXPECT_EQ(fs::path(GCS::customLevelPaths.back()).filename(), "main.qorvan");
        // The GCS values are static and would carry over. The next case needs them cleared before
        // open(), because a path left in customLevelPaths also decides which tile is selected.
        resetTravelState();
    }
}

TEST_F(ClsSceneTest, ADeletedLevelStaysGreyUntilRefreshedAndReturnFallsBackToTheMiddle) {
    levels(3);
    // This is what playing L2 leaves behind. Of three levels the middle one is L1, so selecting L2
    // shows that the path was used.
    GCS::customLevelPaths = {(worlds / "L2" / "main.qorvan").string()};
    scnCLS* c = open();
    EXPECT_EQ(selected(c), "L2") << "the level just played";
    tap(Key::Delete);
    ASSERT_TRUE(c->confirming());
    // Return confirms the question. The folder is gone from disk at once, but its tile keeps its
    // place in the column, marked as removed, until the refresh.
    tap(Key::Return);
    EXPECT_FALSE(fs::exists(worlds / "L2"));
    EXPECT_TRUE(c->currentTile->deleted);
    EXPECT_TRUE(c->currentTile->removedText->gameObject()->activeSelf());
    tap(Key::Delete);
    EXPECT_FALSE(c->confirming()) << "a removed level asks nothing";
    // Two levels remain, L1 above L0. Staying at the top, where L2 was, would select L1, so L0
    // shows that the middle was chosen anew.
    tap(Key::R);
    EXPECT_EQ(c->levelCount, 2);
    EXPECT_EQ(selected(c), "L0") << "its folder is gone: the middle tile, position floor(2 / 2)";
}

// The hint line and the intro, at the smallest window, in each language the
// player can choose: all of it on screen.
TEST_F(ClsSceneTest, TheHintsAndTheIntroFitInEveryLanguage) {
    // Set before the loop, so that the scene is laid out for the small window each time it opens.
    platform::Screen::setResolution(640, 360, false);
    Persistence::SetDisplayedCLSIntro(false);
    for (SystemLanguage language : KvString::AvailableLanguages) {
        SCOPED_TRACE(enumName(language));
        Persistence::SetLanguage(language);
        // Clearing the flag makes the strings load again for the new language. Both steps come
        // before open(), since the scene builds its texts from them. The intro is not closed in
        // the loop, so it shows again on each visit.
        KvString::initialized = false;
        scnCLS* c = open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->introPanel->activeSelf());
        // Comparing with an empty list, and not just its size, makes a failure print the texts
        // that do not fit.
        EXPECT_EQ(textsThatDoNotFit(platform::GameObject::find("Hints")), std::vector<std::string>{});
        EXPECT_EQ(textsThatDoNotFit(c->introPanel.get()), std::vector<std::string>{});
    }
    // The language and the loaded strings outlive this test, so English is put back for those that
    // run after it.
    Persistence::SetLanguage(SystemLanguage::English);
    KvString::initialized = false;
}

}  // namespace
}  // namespace zt::test
