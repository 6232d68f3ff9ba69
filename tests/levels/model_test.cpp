// The level model: new levels, copies, the results key, captions, the
// accessors that read through text, and the float text of the writer.
#include <cmath>
#include <cstring>
#include <random>

#include "levels/md5.h"
#include "levels_env.h"

namespace zt::test {
namespace {

using platform::Vec2;

// Checks the level model in memory, with no level file read: a test builds a level or an event,
// changes it through Set or a setter, and compares what the accessors, the digest, the captions or
// the text writers give back. The suite set-up loads the translations and the schema before the
// first test, and new levels and events take their defaults from it. The expected results are
// mostly literals, so a changed schema default or text rule shows up here. The registries and the
// log's quiet flag are shared by the whole process, so a test that hushes the log must restore it.
class ModelTest : public LevelTest {};

TEST_F(ModelTest, NewLevelHoldsEveryDefault) {
    LevelData l = NewLevel();
    EXPECT_EQ(l.pathData, "RRRRRRRRRR");
    EXPECT_EQ(l.floorCount(), 11);
    EXPECT_TRUE(l.levelEvents.empty());
    EXPECT_EQ(l.version, 0);
    auto groups = l.settings();
    for (size_t i = 0; i < groups.size(); ++i) {
        ASSERT_TRUE(groups[i]->info);
        EXPECT_EQ(groups[i]->eventType, EditorConstants::settingsTypes[i]);
        // Equal sizes plus a match for each schema key leave no room for an extra key in the
        // group.
        ASSERT_EQ(groups[i]->data.size(), groups[i]->info->propertiesInfo.size());
        for (auto& [key, p] : groups[i]->info->propertiesInfo) EXPECT_TRUE(*groups[i]->data.find(key) == p->value_default);
    }
    EXPECT_EQ(l.bpm(), 100.0f);
    EXPECT_EQ(l.pitch(), 100);
    EXPECT_EQ(l.CheckPlayable(), "");
}

TEST_F(ModelTest, CopyIsIndependentOfItsSource) {
    LevelData l = NewLevel();
    l.levelEvents.push_back(std::make_shared<LevelEvent>(2, LevelEventType::Flash));
    l.levelEvents.push_back(std::make_shared<LevelEvent>(1, LevelEventType::Twirl));
    LevelData c = l.Copy();
    EXPECT_EQ(c.Encode(), l.Encode());
    // Events are held by shared pointers, so copying the list alone would leave both levels with
    // the same objects. This Set would then turn the source's duration from 1 into 9.
    c.levelEvents[0]->Set("duration", 9.0f);
    c.songSettings.Set("bpm", 180.0f);
    c.levelEvents.pop_back();
    EXPECT_EQ(l.levelEvents[0]->GetFloat("duration"), 1.0f);
    EXPECT_EQ(l.bpm(), 100.0f);
    EXPECT_EQ(l.levelEvents.size(), 2u);
}

TEST_F(ModelTest, HashIsTheMd5OfAuthorArtistAndSongKeptOnceAsked) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    std::string long_(1000, 'x');
    // A thousand characters span many 64-byte MD5 blocks, and only the digest's length is checked
    // for them.
    EXPECT_EQ(Md5Hex(long_).size(), 32u);
    LevelData l = NewLevel();
    l.levelSettings.Set("author", std::string("A"));
    l.setArtist("B");
    l.levelSettings.Set("song", std::string("C"));
    EXPECT_EQ(l.Hash(), "902fbdd2b1df0c4f70b4a5d23525e932");
    // The first Hash() call fixes the digest, so a later change of artist no longer reaches it.
    // Settings that should count must be in place before that call, and the next case needs a
    // fresh level.
    l.setArtist("changed");
    EXPECT_EQ(l.Hash(), "902fbdd2b1df0c4f70b4a5d23525e932");
    LevelData m = NewLevel();
    m.setArtist("B");
    m.levelSettings.Set("song", std::string("C"));
    EXPECT_EQ(m.Hash(), "f85b7b377112c272bc87f3e73f10508d");
}

TEST_F(ModelTest, CaptionDropsTheArtistsBracketedTail) {
    // Only a closed bracket after some text is a tail: " Foo (feat. Bar) " loses it along with the
    // outer spaces, while "(Foo)" and the unclosed "Foo (live" stay whole. An empty song empties
    // the caption even with an artist set, and an empty artist leaves the song without a dash.
    const struct {
        const char* artist;
        const char* song;
        const char* caption;
    } cases[] = {
        {" Foo (feat. Bar) ", "Song", "Foo - Song"}, {"(Foo)", "Song", "(Foo) - Song"},
        {"Foo (live", "Song", "Foo (live - Song"},   {"Foo", "", ""},
        {"", "Song", "Song"},                        {"<b>Foo</b>", "Song", "<b>Foo</b> - Song"},
    };
    for (auto& c : cases) {
        LevelData l = NewLevel();
        l.setArtist(c.artist);
        l.levelSettings.Set("song", std::string(c.song));
        EXPECT_EQ(l.fullCaptionTagged(), c.caption) << c.artist;
    }
    LevelData l = NewLevel();
    l.setArtist("<b>Foo</b>");
    l.levelSettings.Set("song", std::string("Song"));
    EXPECT_EQ(l.fullCaption(), "Foo - Song");
}

TEST_F(ModelTest, AccessorsReadThroughTheTextForm) {
    LevelData l = NewLevel();
    // The text form keeps one decimal, so 1.26 comes back as 1.3 and -0.44 as -0.4. Parallax and
    // unscaled size are also divided by 100: 55.04 becomes 55.0, then 0.55, and 250 becomes 2.5.
    l.cameraSettings.Set("position", Vec2{1.26f, -0.44f});
    l.backgroundSettings.Set("parallax", Vec2{55.04f, 0});
    l.trackSettings.Set("beatsAhead", int32_t(3));  // an integer where a float belongs
    l.backgroundSettings.Set("unscaledSize", int32_t(250));
    EXPECT_FLOAT_EQ(l.camPosition().x, 1.3f);
    EXPECT_FLOAT_EQ(l.camPosition().y, -0.4f);
    EXPECT_FLOAT_EQ(l.bgParallax().x, 0.55f);
    EXPECT_FLOAT_EQ(l.bgParallax().y, 0.0f);
    EXPECT_EQ(l.trackBeatsAhead(), 3.0f);
    EXPECT_EQ(l.unscaledSize(), 2.5f);
    EXPECT_TRUE(l.bgFitScreen());
    EXPECT_FALSE(l.bgTiling());
    EXPECT_TRUE(l.separateCountdownTime());
    // An icon row holding an empty text differs from a missing row, which gives nullopt below.
    EXPECT_EQ(l.previewIcon(), std::optional<std::string>(""));
    l.levelSettings.data = PropertyMap{};  // a group whose schema lacks the rows
    platform::Log::setQuiet(true);
    EXPECT_EQ(l.difficulty(), 0);
    EXPECT_EQ(l.previewIcon(), std::nullopt);
    EXPECT_EQ(l.author(), "");  // logged, not thrown
    platform::Log::setQuiet(false);
}

TEST_F(ModelTest, ValuesHaveOneTextForm) {
    // Vectors are rounded to one decimal, and -0.04 must come out as "0.0" without a minus sign.
    // Enum values are written by member name, not by number.
    const std::pair<PropertyValue, const char*> cases[] = {
        {true, "True"},
        {int32_t(-42), "-42"},
        {1.5f, "1.5"},
        {std::string("text"), "text"},
        {EnumValue{&EnumInfoOf<Toggle>(), 1}, "Disabled"},
        {Vec2{1.26f, -0.04f}, "(1.3, 0.0)"},
        {TileRef{3, TileRelativeTo::ThisTile}, "(3, ThisTile)"},
    };
    for (auto& [v, text] : cases) EXPECT_EQ(ValueToText(v), text);
    EXPECT_EQ(StringToTile("(-2, End)"), (TileRef{-2, TileRelativeTo::End}));
    EXPECT_EQ(StringToTile(" 5 ,Start"), (TileRef{5, TileRelativeTo::Start}));
    EXPECT_EQ(StringToTile("(5)"), std::nullopt);
    EXPECT_EQ(StringToTile("x, Start"), std::nullopt);
}

TEST_F(ModelTest, FloatsAreWrittenInSevenDigitsUnlessThatWouldNotReadBack) {
    // 12345678 in seven digits would read back as 12345680, a different float, so all eight digits
    // are written. 12345680 itself survives as 1.234568E+07. The largest float needs nine digits
    // for the same reason.
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5"},          {2.0f, "2"},           {0.1f, "0.1"},        {-0.25f, "-0.25"},
        {0.0001f, "0.0001"},    {0.00001f, "1.0E-05"}, {1234567.0f, "1234567"}, {12345678.0f, "12345678"},
        {1.234568e7f, "1.234568E+07"}, {0.0f, "0"},    {3.4e38f, "3.4E+38"}, {3.4028235e38f, "3.40282347E+38"},
    };
    for (auto& [f, text] : cases) EXPECT_EQ(FormatFileFloat(f), text) << f;
    // Whatever the float, its text reads back as the same float under the
    // file's number rules (a point is needed, or it reads as an integer).
    std::mt19937 rng(7);
    // Random bit patterns reach all exponents, tiny and huge, where random values from a range
    // would cluster. The fixed seed repeats the same run.
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, 4);
        if (!std::isfinite(f)) continue;
        std::string t = FormatFileFloat(f);
        auto back = ParseFloatText(t);
        ASSERT_TRUE(back) << t;
        ASSERT_EQ(*back, f) << t;
        // std::stoll stops at the first character that is not a digit, so a text such as 1E-05
        // would give 1 and fail here.
        if (t.find('.') == std::string::npos) {
            ASSERT_EQ(float(std::stoll(t)), f) << t;
        }
    }
}

TEST_F(ModelTest, EventsOfUnknownTypesCannotBeMadeAndToStringListsValues) {
    EXPECT_THROW(LevelEvent(1, LevelEventType::SongSettings), std::invalid_argument);
    LevelEvent e(1, LevelEventType::SetHitsound);
    EXPECT_EQ(e.ToString(), "type: SetHitsound\nkey hitsound, value Kick\nkey hitsoundVolume, value 100\n");
    // A key the schema lacks is accepted and goes after the schema's rows, because the data keeps
    // insertion order.
    e.Set("newKey", int32_t(1));
    EXPECT_EQ(e.data.begin()->first, "hitsound");
    EXPECT_EQ((e.data.end() - 1)->first, "newKey");
}

}  // namespace
}  // namespace zt::test
