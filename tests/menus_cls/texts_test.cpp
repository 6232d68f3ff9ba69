// The portal's texts: statistics, world size, names made inert for rich
// text, media link icons and the addresses a link may open.
#include "menus/cls_texts.h"
#include "platform/text/rich_text.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

// Passes fixed inputs to the functions of ClsTexts and checks the strings, link lists and flags
// they return. Nothing is drawn and no scene is loaded. The base set-up runs first and
// QorBase::Startup second, before each test body. Wording that comes from KvString is looked up
// for the comparison instead of typed out, so a changed text does not break a test, while the
// markup around it is spelled out and does.
struct TextsTest : FlowTest {
    void SetUp() override {
        FlowTest::SetUp();
        QorBase::Startup();
    }
};

TEST_F(TextsTest, StatisticsPickTheirTextAndFormatEachNumber) {
    // 0.999 is 99.9 percent and has to read 99%: the number is cut, not rounded, so an unfinished
    // world cannot claim 100%.
    ClsTexts::Stats s{.completion = 0.999f, .accuracy = 0.8765f, .speedTrial = 1.2f, .attempts = 7};
    std::string t = ClsTexts::StatsText(s);
    EXPECT_NE(t.find("<color=white>99%</color>"), std::string::npos) << t;
    EXPECT_EQ(t.find("accuracy"), std::string::npos) << "0.999 is not complete: " << t;
    EXPECT_EQ(t.find('\n'), std::string::npos) << "-1 checkpoints adds no line";

    // Only a completion of exactly 1 brings in the accuracy, speed and checkpoint parts. 0.8765 is
    // 87.65 percent and shows as 87.7%, so accuracy is rounded to one decimal, unlike completion.
    // Zero checkpoints has wording of its own and must not be treated like the -1 above.
    s.completion = 1;
    s.fewestCheckpoints = 0;
    t = ClsTexts::StatsText(s);
    EXPECT_NE(t.find("<color=white>100%</color>"), std::string::npos) << t;
    EXPECT_NE(t.find("<color=white>87.7%</color>"), std::string::npos) << t;
    EXPECT_NE(t.find("<color=white>Speed 1.2x</color>"), std::string::npos) << t;
    EXPECT_NE(t.find("<color=white>7</color>"), std::string::npos) << t;
    EXPECT_NE(t.find("\n"), std::string::npos);
    EXPECT_NE(t.find("<color=white>" + KvString::Get("cls.noCheckpointsUsed") + "</color>"), std::string::npos) << t;
    s.fewestCheckpoints = 3;
    EXPECT_NE(ClsTexts::StatsText(s).find("<color=white>3</color>"), std::string::npos);
}

TEST_F(TextsTest, WorldNameShowsTheCountOnSmallerLines) {
    EXPECT_EQ(ClsTexts::WorldNameText(1, 24), KvString::Get("cls.singleLevel"));
    const std::string t = ClsTexts::WorldNameText(3, 25);
    EXPECT_NE(t.find("\n<size=13>"), std::string::npos) << t;
    EXPECT_NE(t.find('3'), std::string::npos);
    // The closing tag is seven characters long, so this compares the very end of the text: the
    // smaller size must not run on into whatever follows.
    EXPECT_EQ(t.substr(t.size() - 7), "</size>");
}

TEST_F(TextsTest, NamesFromLevelFilesCarryNoMarkup) {
    // In the nested case, taking out the inner <b> joins the rest into "<b>nested</b>", a new tag,
    // so one pass is not enough. A bracket followed by a space is ordinary text and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Plain Name", "Plain Name"},
        {"<color=red>Red</color> <b>bold</b>", "Red bold"},
        {"<<b>b>nested</b>", "nested"},
        {"a < b > c", "a < b > c"},
        {"<size=200>Huge", "Huge"},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(ClsTexts::Plain(in), out) << in;
        EXPECT_EQ(platform::stripRichTags(ClsTexts::Plain(in)), ClsTexts::Plain(in)) << in;
    }
}

TEST_F(TextsTest, MediaLinksGetTheirIcons) {
    // Nine entries go in and eight links come out, so an entry that does not count as a link is
    // dropped without leaving a gap.
    const auto links = ClsTexts::MediaLinks(
        "https://www.youtube.com/watch?v=1, youtu.be/x, someone.bandcamp.com, open.spotify.com/a, "
        "twitter.com/z, soundcloud.com/q, example.org, nolink, mailto:me@example.org");
    std::vector<std::string> icons;
    for (const auto& l : links) icons.push_back(l.icon);
    EXPECT_EQ(icons, (std::vector<std::string>{"youtube", "youtube", "bandcamp", "spotify", "twitter", "soundcloud",
                                               "link_white", "link_white"}));
    EXPECT_EQ(links[1].link, "youtu.be/x") << "spaces go, the link stays as written";
    EXPECT_TRUE(ClsTexts::MediaLinks("").empty());
}

TEST_F(TextsTest, OnlyWebAndMailAddressesOpen) {
    const std::pair<const char*, const char*> cases[] = {
        {"youtu.be/x", "https://youtu.be/x"},
        {"www.example.org", "https://www.example.org"},
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"HTTPS://example.org", "HTTPS://example.org"},
        {"mailto:me@example.org", "mailto:me@example.org"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"smb://host/share", ""},
        {"-x.example.org", "https://-x.example.org"},
        {"example.org/a\nb", ""},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(ClsTexts::OpenableAddress(in), out) << in;
    EXPECT_FALSE(ClsTexts::OpenLink("file:///etc/passwd"));
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](auto& w) { return w.find("Refused to open \"file:///etc/passwd\"") != w.npos; }));
}

}  // namespace
}  // namespace zt::test
