// Texts filled from keys, the credits, the status texts, the author line, and
// the conditions that switch objects off or fade them with the menu phase.
#include "foundation/persistence.h"
#include "menus/conditional_visibility.h"
#include "menus/text_components.h"
#include "menus/text_components_menu.h"
#include "menus_ui/ui_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/rich_text.h"

namespace zt::test {
namespace {

using platform::ui::Text;

// Fixture for tests that may load a string table of their own. Resetting the strings afterwards
// keeps a test's few rows from replacing the real texts elsewhere.
struct Texts : UiTest {
    void TearDown() override {
        KvString::Reset();
        UiTest::TearDown();
    }
    // Loads a one-language table. Rows are a key, a tab and the English text, each ended by a
    // newline; the header row is added here.
    static void table(const std::string& rows) {
        KvString::LoadTable("key\tEnglish\n" + rows);
    }
};

TEST_F(Texts, TextChangerPicksTheKeyFormatsItAndShowsAMissingKeyAsItIs) {
    table("menu.tap\tTap [[now]]\nmenu.desk\tClick\n");
    struct Case {
        std::string initial, mobile, format;
        bool special;
        std::string shown;
    };
    // The first row shows the order of the steps: the mobile key wins over the text's own, the
    // double brackets turn red, and the result goes into the format's {s}. The last row shows that
    // a key without an entry appears bare, with the format left out.
    const Case cases[] = {
        {"menu.desk", "menu.tap", "<{s}>", true, "<Tap <color=red>now</color>>"},
        {"menu.desk", "", "", false, "Click"},
        {"menu.none", "", "<{s}>", false, "menu.none"},
    };
    for (const Case& c : cases) {
        auto [changer, text] = onText<scrTextChanger>(c.initial, [&](scrTextChanger& t) {
            t.mobileText = c.mobile;
            t.format = c.format;
            t.specialFormatting = c.special;
        });
        EXPECT_EQ(text->text(), c.shown) << c.initial << " " << c.mobile;
    }
}

// The middle key is missing on purpose. Its line stays empty and gets no size tag, but its newline
// remains, so the third text keeps its place and its own scale.
TEST_F(Texts, MultilineKeepsALineForAMissingKeyAndSizesEachLine) {
    table("a.one\tOne\na.three\tThree\n");
    auto [m, text] = onText<scrTextChangerMultiline>("", [](scrTextChangerMultiline& t) {
        t.localizationTokens = {"a.one", "a.two", "a.three"};
        t.scales = {1, 1, 0.5f};
    });
    const int size = text->fontSize();
    // Each size is the font size times the line's scale, rounded to a whole number with halves
    // going up: a font size of 25 at scale 0.5 gives 13.
    EXPECT_EQ(text->text(), "<size=" + std::to_string(size) + ">One</size>\n\n<size=" +
                                std::to_string(int(std::lround(size * 0.5f))) + ">Three</size>");
}

// Title sizes are 34 times the font scale, so 0.75 gives 25.5 and 1.25 gives 42.5. Build returns
// the markup as a string, so the credits can be checked here without placing them on a canvas.
TEST_F(Texts, CreditsTitlesAndTheLocalisationHeadingFollowTheFontScale) {
    scrCreditsText credits;
    credits.column = 2;
    const std::string s = credits.Build(0.75f);
    EXPECT_NE(s.find("<color=#ffffffaa><size=25.5>" + KvString::Get("credits.additionalProgramming") + "</size>"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("<size=32>" + KvString::Get("credits.localization") + "</size></color>\n"), std::string::npos);
    // A language and its translator share a line.
    EXPECT_NE(s.find(KvString::Get("credits.language.korean") + ": </size></color>" +
                     KvString::Get("credits.translator_korean") + "\n"),
              std::string::npos)
        << s;
    credits.column = 1;
    const std::string one = credits.Build(1.25f);
    // rfind with position 0 only matches at the very start, so this also proves that the first
    // column opens with a title and no blank line before it.
    EXPECT_EQ(one.rfind("<color=#ffffffaa><size=42.5>" + KvString::Get("credits.programmingAndGameDesign"), 0), 0u);
    EXPECT_NE(one.find(KvString::Get("credits.people") + "\n\n<color"), std::string::npos) << "a gap before a title";
    // Covers the entries not checked by name above: a key without a text would leave this marker
    // in the column.
    for (const std::string& column : {s, one}) EXPECT_EQ(column.find("missing key"), std::string::npos) << column;
}

TEST(StatusTexts, CountdownAndVersionPages) {
    using namespace std::chrono;
    // Hours are not carried over into days, so 30 hours stay 30, while minutes and seconds are
    // padded to two digits. After the target each part is cut towards zero and keeps its sign: 65
    // seconds late is 0 hours, -1 minute and -5 seconds.
    const std::pair<sys_seconds, const char*> cases[] = {
        {scrDateCountdown::target - seconds(55), "0:00:55"},
        {scrDateCountdown::target - hours(30) - minutes(4) - seconds(3), "30:04:03"},
        {scrDateCountdown::target + seconds(65), "0:-1:-5"},
    };
    for (auto [when, shown] : cases) EXPECT_EQ(scrDateCountdown::Format(when), shown);
    EXPECT_EQ(scrVersionText::VersionText(), "v1.0.0 (r70)");
}

TEST(StatusTexts, HalloweenWeekIsCountedDownInTheFortnightBeforeIt) {
    using namespace std::chrono;
    const sys_seconds start{sys_days{year{2027} / October / 24}};
    // The window includes its first moment, exactly 14 days ahead, and excludes its end: one
    // second before the week still counts, the start itself does not.
    const std::pair<sys_seconds, bool> cases[] = {
        {start - days(14), true},   {start - days(14) - seconds(1), false}, {start - seconds(1), true},
        {start, false},             {start + days(5), false},               {start - days(200), false},
    };
    for (auto [now, counted] : cases) {
        const auto ahead = halloweenWeekAhead(now);
        EXPECT_EQ(ahead.has_value(), counted) << (now - start).count();
        if (ahead) {
            EXPECT_EQ(*ahead, start);
        }
    }
    // With a second argument Format counts to that moment instead of the fixed target. Three and a
    // half days come to 84 hours.
    EXPECT_EQ(scrDateCountdown::Format(start - days(3) - hours(12), start), "84:00:00");
}

// The last argument picks the spelling, a link tag when false and an anchor with href when true.
// Parsing both results back shows that the two spellings give the same single link.
TEST(Hyperlinks, BracketedWordsBecomeALinkOfEitherSpellingAndReadAsOne) {
    const std::string site = linkedWords("See [our site].", "https://a.example/?q=\"x\"", false);
    // Quotes inside the address become %22; a bare one would end the tag's quoted value early and
    // cut the address short.
    EXPECT_EQ(site, "See <link=\"https://a.example/?q=%22x%22\"><color=#8FD3FF>our site</color></link>.");
    const std::string mail = linkedWords("[Write]", "mailto:a@b.example", true);
    EXPECT_EQ(mail, "<a href=\"mailto:a@b.example\"><color=#8FD3FF>Write</color></a>");
    for (const std::string& t : {site, mail}) {
        const platform::RichText r = platform::parseRichText(t, true);
        ASSERT_EQ(r.links.size(), 1u) << t;
        std::string visible, linked;
        for (const platform::RichChar& c : r.chars) {
            // Markup characters stay in the parsed list, flagged as tags, so they are skipped to
            // get what a reader sees. A link value of 0 is the index of the first link in r.links.
            if (c.tag) continue;
            visible += char(c.cp);
            if (c.link == 0) linked += char(c.cp);
        }
        EXPECT_EQ(visible, t == site ? "See our site." : "Write");
        EXPECT_EQ(linked, t == site ? "our site" : "Write");
    }
    EXPECT_EQ(platform::parseRichText(mail, true).links[0], "mailto:a@b.example");
}

// There are two pages, so the second tap comes round to the first one again.
TEST_F(Texts, TheVersionTextShowsTheBuildDateOnTheFirstTapAndTheVersionOnTheSecond) {
    auto [v, text] = onText<scrVersionText>("", {});
    EXPECT_EQ(text->text(), scrVersionText::VersionText());
    v->UpdatePage();
    EXPECT_EQ(text->text(), GCNS::buildDate);
    v->UpdatePage();
    EXPECT_EQ(text->text(), scrVersionText::VersionText());
}

TEST_F(Texts, TheDebugLineFollowsTheDebugAndAutoplayFlags) {
    auto [d, text] = onText<scrShowIfDebug>("", {});
    struct Case {
        bool debug, autoplay;
        std::string shown;
    };
    // Both flags are read again on each frame, so one component goes through all four states. With
    // neither set the text component is switched off as well as emptied. The last row also leaves
    // both static flags off for later tests.
    const Case cases[] = {{true, true, "Debug Mode + " + KvString::Get("status.autoplay")},
                          {false, true, KvString::Get("status.autoplay")},
                          {true, false, "Debug Mode"},
                          {false, false, ""}};
    for (const Case& c : cases) {
        KvC::setDebug(c.debug);
        KvC::setAuto(c.autoplay);
        frame();
        EXPECT_EQ(text->text(), c.shown);
        EXPECT_EQ(text->enabled(), !c.shown.empty());
    }
}

// The name goes into the expected line untouched, while the real line has its tags stripped first.
// They only match if the markup in a player's name has been made literal, so that stripping leaves
// it alone.
TEST(LevelAuthor, ANameIsShownAsWrittenWhateverMarkupItSpells) {
    for (const char* name : {"<color=red>x</color>", "</color><b>", "Ann"}) {
        const std::string line = levelAuthorLine(name);
        std::string want = KvString::Get("pauseMenu.levelAuthor");
        want.replace(want.find("[author]"), 8, name);
        EXPECT_EQ(platform::stripRichTags(line), want) << name;
    }
}

TEST(Hyperlinks, TheLinkAroundACharacterOrWhyThereIsNone) {
    const std::string t = "<a href=\"https://example.org/a\">Read</a> more";
    struct Case {
        int index;
        std::string url, why;
    };
    // Indices count bytes of the raw text, tags included. From inside "Read" the search back meets
    // the start tag; from "more" it meets the closing tag first. Index 3 is the h of href, inside
    // the start tag but ahead of its opening quote. The text's length is already one too far.
    const Case cases[] = {
        {int(t.find("Read")) + 1, "https://example.org/a", ""},
        {int(t.find("more")), "", "End tag found before start tag"},
        {-1, "", "characterIndex is less than 0: -1"},
        {int(t.size()), "", "characterIndex is higher than Length: " + std::to_string(t.size())},
        {3, "", "No opening quote found for the link"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(TextHyperlinks::LinkAround(t, c.index, &why), c.url) << c.index;
        EXPECT_EQ(why, c.why) << c.index;
    }
    std::string why;
    EXPECT_EQ(TextHyperlinks::LinkAround("plain text", 2, &why), "");
    EXPECT_EQ(why, "No start tag found");
}

TEST_F(Texts, TheCharacterUnderAPointIsTheNearestOnItsLineOrTheLineEnd) {
    auto [links, text] = onText<TextHyperlinks>("ab\n<a href=\"https://e.example\">cd</a>");
    text->rectTransform()->setSizeDelta({400, 200});
    const platform::TextLayout& l = text->layout();
    ASSERT_EQ(l.lines.size(), 2u);
    const std::string s = text->text();
    // Finds the layout index of the character that starts at a given byte of the raw text, or -1
    // if there is none. The two countings are kept apart because hit testing works in layout
    // indices and LinkAround in bytes.
    auto at = [&](size_t byte) {
        for (size_t i = 0; i < l.chars.size(); ++i)
            if (l.chars[i].byteOffset == byte) return int(i);
        return -1;
    };
    // The centre of a character: half its advance to the right of its cursor, and half the line's
    // height below the line's top, since y grows upwards.
    auto mid = [&](int i) {
        const auto& c = l.chars[size_t(i)];
        return platform::Vec2{c.cursor.x + c.advance / 2, l.lines[size_t(c.line)].top - l.lines[size_t(c.line)].height / 2};
    };
    const int b = at(1), c = at(s.find("cd")), count = int(l.chars.size());
    const float right = l.lines[0].x + 300, line0 = mid(b).y, line1 = mid(c).y;
    // A point beside a line gives that line's end: for the first line the character just before
    // the second line begins, for the last line the character count. Below the text also gives the
    // count, and only a point above it gives -1.
    const std::pair<platform::Vec2, int> cases[] = {
        {mid(b), b},
        {mid(c), c},
        {{right, line0}, l.lines[1].firstChar - 1},  // past the first line's end: its end
        {{right, line1}, count},                     // past the last line's: the count
        {{mid(b).x, l.lines[1].top - l.lines[1].height - 50}, count},  // below every line
        {{mid(b).x, l.lines[0].top + 50}, -1},                           // above the first
    };
    for (auto [p, want] : cases)
        EXPECT_EQ(TextHyperlinks::GetCharacterIndexFromPosition(*text, p), want) << p.x << "," << p.y;
    EXPECT_EQ(TextHyperlinks::GetLineEndPosition(l, -3), l.lines[1].firstChar - 1) << "the line is raised to 0";
    std::string why;
    // The layout index is turned back into a byte offset first, which is the way from a click to
    // its address: point, character, byte, link.
    EXPECT_EQ(TextHyperlinks::LinkAround(s, int(l.chars[size_t(c)].byteOffset), &why), "https://e.example");
}

TEST_F(Texts, ATextWithLinkLaysItsButtonOverTheBracketedPart) {
    platform::ui::Button* button = platform::ui::controls::button(&canvas->transform(), "Link", "", {10, 30});
    auto [link, text] = onText<scrTextWithLink>("Read the [guide] now", [&](scrTextWithLink& l) {
        l.button = button;
        l.url = "https://example.org/guide";
        l.color = platform::Color(1, 0, 0, 1);
    });
    frame();
    EXPECT_EQ(text->text(), "Read the <b><color=#FF0000>guide</color></b> now");
    ASSERT_TRUE(link->done);
    const auto& l = text->layout();
    const std::string& s = text->text();
    // Left edge of the character at a byte of the finished markup, or -1 if no character starts
    // there.
    auto x = [&](size_t byte) {
        for (const auto& c : l.chars)
            if (c.byteOffset == byte) return c.cursor.x;
        return -1.0f;
    };
    // The button should reach from the first linked letter to the space after the word. Its
    // position is measured from the start of the text, its width as the distance between these two
    // edges.
    const float g = x(s.find("guide")), after = x(s.find(" now"));
    EXPECT_NEAR(button->rectTransform()->anchoredPosition().x, g - l.chars.front().cursor.x, 0.01);
    EXPECT_NEAR(button->rectTransform()->sizeDelta().x, after - g, 0.01);

    // A text without brackets gives no place to lay the button, so the component disables itself
    // rather than searching again on later frames.
    auto [plain, t2] = onText<scrTextWithLink>("no link here", [&](scrTextWithLink& l) { l.button = button; });
    frame();
    EXPECT_FALSE(plain->enabled()) << "without brackets it gives up";
}

// --- conditions ---------------------------------------------------------------

struct Conditions : Texts {
    // Puts a condition on an object, lets one frame pass and tells whether the object is still
    // active. The fill callback sets the condition's fields, so a whole rule can be tested in one
    // line.
    template <class T> bool staysOn(const std::function<void(T&)>& fill = {}) {
        T* c = make<T>(fill);
        frame();
        return c->gameObject()->activeSelf();
    }
    // These are static values the conditions read. They are put back before the base fixture
    // resets the strings, so that no test inherits another's progress or language.
    void TearDown() override {
        GCS::maxLevel = 0;
        KvString::language = SystemLanguage::English;
        Texts::TearDown();
    }
};

TEST_F(Conditions, AllLevelsCompleteSplitsAtTheEighteenthLevel) {
    // Each row is the highest level, the inverting flag and whether the object stays. Level 17
    // counts as incomplete and 18 as complete; the flag turns both answers round.
    const std::tuple<int, bool, bool> cases[] = {{17, false, false}, {17, true, true}, {18, false, true}, {18, true, false}};
    for (auto [level, flag, on] : cases) {
        GCS::maxLevel = level;
        EXPECT_EQ(staysOn<scrDisableIfNotAllLevelsComplete>([&](auto& c) { c.disableIfAllLevelsComplete = flag; }), on)
            << level << " " << flag;
    }
}

// A world of 0 or more asks about that world's completion, a negative one about overall progress.
// With nothing finished, -3 switches the object off and -1 leaves it on; once stage 3 is reached,
// -3 leaves it on too.
TEST_F(Conditions, WorldNotCompleteReadsAWorldOrTheOverallStage) {
    EXPECT_FALSE(staysOn<scrDisableIfWorldNotComplete>([](auto& c) { c.world = 0; }));
    EXPECT_FALSE(staysOn<scrDisableIfWorldNotComplete>([](auto& c) { c.world = -3; })) << "stage -1";
    EXPECT_TRUE(staysOn<scrDisableIfWorldNotComplete>([](auto& c) { c.world = -1; }));
    // Stage 3 takes both steps here: the first five worlds completed and a saved level of 3-1. The
    // assertion below confirms the setup before the conditions are tried on it.
    for (int w = 0; w < 5; ++w) Persistence::SetPercentCompletion(w, 1);
    Persistence::SetSavedCurrentLevel("3-1");
    ASSERT_EQ(Persistence::GetOverallProgressStage(), 3);
    EXPECT_TRUE(staysOn<scrDisableIfWorldNotComplete>([](auto& c) { c.world = 0; }));
    EXPECT_TRUE(staysOn<scrDisableIfWorldNotComplete>([](auto& c) { c.world = -3; }));
    // Being at the required stage already counts as past it, so the object goes off, while the
    // condition on the next line keeps its object at that same stage.
    EXPECT_FALSE(staysOn<scrDisableIfPastProgressStage>([](auto& c) { c.requiredStage = 3; }));
    EXPECT_TRUE(staysOn<scrDisableIfOverallProgressStage>([](auto& c) { c.requiredStage = 3; }));
}

TEST_F(Conditions, LanguageFlagsAndBuildSwitches) {
    struct Case {
        SystemLanguage language;
        bool english, chinese, on;
    };
    // The flags list who may see the object: the English flag does not let Chinese in, nor the
    // other way round, and with neither flag set it is hidden in the languages tried.
    const Case cases[] = {
        {SystemLanguage::English, true, false, true},          {SystemLanguage::English, false, true, false},
        {SystemLanguage::ChineseTraditional, false, true, true}, {SystemLanguage::ChineseSimplified, true, false, false},
        {SystemLanguage::Korean, false, false, false},         {SystemLanguage::ChineseSimplified, false, false, false},
    };
    for (const Case& c : cases) {
        KvString::Setup();
        // Assigned after Setup, so that the case's language is the one in force when the condition
        // looks.
        KvString::language = c.language;
        EXPECT_EQ(staysOn<scrEnableOnlyForLanguage>([&](auto& e) {
                      e.english = c.english;
                      e.chinese = c.chinese;
                  }),
                  c.on)
            << int(c.language);
    }
    EXPECT_FALSE(staysOn<scrEnableIfBeta>());
    EXPECT_FALSE(staysOn<scrDisableIfMobile>()) << "this build counts as a phone";
    EXPECT_FALSE(staysOn<scrDisableIfNoCheat>());
    KvC::setDebug(true);
    // The same condition switched its object off a moment ago; only the debug flag has changed in
    // between.
    EXPECT_TRUE(staysOn<scrDisableIfNoCheat>());
    KvC::setDebug(false);
}

TEST_F(Conditions, PastTheDateTheObjectGoesOffOnTheFrameItPasses) {
    // Static so that the clock function can read it without a capture. It starts one second before
    // the date, and adding two seconds later puts it one second past.
    static std::chrono::sys_seconds now = scrDisableIfPastDate::date - std::chrono::seconds(1);
    auto* old = scrDisableIfPastDate::now;
    scrDisableIfPastDate::now = [] { return now; };
    auto* c = make<scrDisableIfPastDate>();
    frame();
    EXPECT_TRUE(c->gameObject()->activeSelf());
    now += std::chrono::seconds(2);
    // The same object is still in use, so the date must be checked on later frames and not just
    // once at the start.
    frame();
    EXPECT_FALSE(c->gameObject()->activeSelf());
    scrDisableIfPastDate::now = old;
}

TEST_F(Conditions, ATypingFaderTypesItsTextInWhenItsPhaseComesAndEmptiesItWhenItGoes) {
    LevelParts parts;
    registerLevel("7-2", "RRRR", &parts);
    platform::SceneManager::loadScene("7-2");
    seconds(0.1);
    // Replaces the fixture's canvas with one made after the scene load, so the text under test
    // belongs to the scene whose controller sets the phase.
    canvas = platform::ui::controls::canvas("Phase Canvas");
    scrController* ctl = scrController::instance();
    ASSERT_NE(ctl, nullptr);
    // Set before the fader exists, so that its first frame already finds a phase other than its
    // own.
    ctl->menuPhase = 0;
    auto [fader, text] = onText<scrTextFader>("Hello there", [](scrTextFader& f) { f.activephase = 2; });
    frame();
    EXPECT_EQ(text->text(), "") << "out of its phase at start";
    ctl->menuPhase = 2;
    frame();
    seconds(0.5);
    EXPECT_EQ(text->text(), "Hello there");
    // The whole text is set at once and typed by raising the limit on visible characters. Half of
    // the one-second typing shows about 5 of the 11 characters; the bounds leave room for frame
    // timing. At the end the limit is -1, meaning none.
    const int halfway = text->maxVisibleCharacters();
    EXPECT_GT(halfway, 2);
    EXPECT_LT(halfway, 10);
    seconds(0.6);
    EXPECT_EQ(text->maxVisibleCharacters(), -1) << "all typed after a second";
    ctl->menuPhase = 3;
    frame();
    EXPECT_EQ(text->text(), "");
}

TEST_F(Conditions, AnImageOutOfItsPhaseAtStartIsHiddenAndFadesInWhenThePhaseComes) {
    LevelParts parts;
    registerLevel("7-5", "RRRR", &parts);
    platform::SceneManager::loadScene("7-5");
    seconds(0.1);
    canvas = platform::ui::controls::canvas("Phase Canvas");
    parts.ctl->menuPhase = 0;
    platform::ui::Image* img = platform::ui::controls::panel(&canvas->transform(), "Band", {10, 10}, {0, 0, 0, 0.5f});
    {
        // The component and its phase are set within one build scope, before any frame runs, so
        // the fader starts out knowing that it belongs to phase 3.
        platform::BuildScope scope;
        img->gameObject()->addComponent<scrImageFader>()->activephase = 3;
    }
    frame();
    EXPECT_FALSE(img->enabled()) << "out of its phase";
    parts.ctl->menuPhase = 3;
    frame();
    EXPECT_TRUE(img->enabled());
    // The image is enabled while still almost clear, so it does not flash at full strength before
    // the fade.
    EXPECT_LT(img->color().a, 0.1f) << "from clear";
    seconds(0.45);
    // The target is the alpha of 0.5 the panel was made with, not full opacity, so the fader has
    // to remember the original colour.
    EXPECT_NEAR(img->color().a, 0.5f, 0.01) << "to its own colour";
    parts.ctl->menuPhase = 2;
    seconds(0.45);
    EXPECT_NEAR(img->color().a, 0, 0.01);
}

// The fade covers the group's own renderer and those of its children, except a child with DONT in
// its name. All three start at alpha 0.5, which tells a renderer the group has touched from one it
// has left alone.
TEST_F(Conditions, AGroupOutOfItsPhaseAtStartShowsOnItsFirstFrameAndFadesOutOverAThirdOfASecond) {
    LevelParts parts;
    registerLevel("7-4", "RRRR", &parts);
    platform::SceneManager::loadScene("7-4");
    seconds(0.1);
    parts.ctl->menuPhase = 1;
    platform::GameObject* group = platform::GameObject::create("Group");
    auto* own = group->addComponent<platform::SpriteRenderer>();
    auto* child = platform::GameObject::create("Star", &group->transform())->addComponent<platform::SpriteRenderer>();
    auto* kept = platform::GameObject::create("Star DONT", &group->transform())->addComponent<platform::SpriteRenderer>();
    for (auto* r : {own, child, kept}) r->setColor(platform::Color(1, 1, 1, 0.5f));
    {
        platform::BuildScope scope;
        group->addComponent<scrShowOnlyInPhase>()->activephase = 2;
    }
    frame();
    // The first frame lifts the alpha from 0.5 to nearly 1 even though the phase is wrong, unlike
    // the image fader, which starts hidden.
    EXPECT_GT(own->color().a, 0.9f) << "fully shown at first, the fade just begun";
    EXPECT_GT(child->color().a, 0.9f);
    seconds(0.35);
    EXPECT_NEAR(own->color().a, 0, 0.01);
    EXPECT_NEAR(child->color().a, 0, 0.01);
    EXPECT_FLOAT_EQ(kept->color().a, 0.5f) << "named to keep its look";
    parts.ctl->menuPhase = 2;
    // Slightly more than a third of a second, so the fade is over when the alpha is read. It ends
    // at 1, not at the 0.5 the renderer had before.
    seconds(0.35);
    EXPECT_NEAR(child->color().a, 1, 0.01) << "back in its phase";
}

}  // namespace
}  // namespace zt::test
