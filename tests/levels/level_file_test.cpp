// Reading and writing level files: the writer's layout, round trips, the
// lenient reader, and files that must be refused without losing the level.
#include <cstdlib>
#include <filesystem>

#include "foundation/kv_file.h"
#include "foundation/later_layers.h"
#include "foundation/level_event_type.h"
#include "levels/kv_editor_utils.h"
#include "levels/level_limits.h"
#include "levels/levels_setup.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "levels_env.h"
#include "zt_build_paths.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;
using platform::Vec2;
using Status = LevelLoadResult::Status;

// Gives each test a folder of its own under the system's temporary folder and builds the level
// that the tests write and read. The golden files in the source tree are shared by all runs.
class LevelFileTest : public LevelTest {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folder.
        dir_ = fs::temp_directory_path() / ("zt_levels_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended early may have left under the same name, so that a test
        // counting files starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A level holding every kind of value, several of them hard to write.
    static LevelData RichLevel() {
        // Other tests depend on the details: the round trip expects these six events on floors 0,
        // 3, 3, 5, 7 and 12 after sorting, and the refusal test counts six. A change here also
        // changes what rich_level.qorvan must hold.
        LevelData l = NewLevel();
        l.pathData = "RRUULLDDEJpT";
        l.setArtist("Tab\there \"quoted\" back\\slash\nnew line, ünïcödé ♪");
        l.levelSettings.Set("song", std::string("Song"));
        l.levelSettings.Set("difficulty", int32_t(7));
        l.songSettings.Set("bpm", 123.456f);
        l.songSettings.Set("offset", int32_t(-250));
        l.songSettings.Set("pitch", int32_t(85));
        l.trackSettings.Set("trackColorAnimDuration", 0.1f);
        // 1e-05 is short only with an exponent, and 12345678 needs eight digits, so these two show
        // whether float text loses anything on its way to the file and back.
        l.trackSettings.Set("beatsAhead", 1e-05f);
        l.trackSettings.Set("beatsBehind", 12345678.0f);
        // 3.0e9 is whole but past the 32-bit integers. The reader takes a number without a point
        // as an integer and turns one out of range into 0, so this has to be written in a form
        // that reads as a float.
        l.cameraSettings.Set("position", Vec2{-1.25f, 3.0e9f});
        l.cameraSettings.Set("rotation", 0.0009765626f);
        l.backgroundSettings.Set("bgDisplayMode", EnumValue{&EnumInfoOf<BgDisplayMode>(), 2});
        l.miscSettings.Set("planetEase", EnumValue{FindEnumInfo("Ease"), 27});
        // Returns a copy of the shared pointer. A caller can go on setting values after further
        // events have made the vector grow, and the event it changes is still the one in the list.
        auto add = [&](int floor, LevelEventType t) {
            l.levelEvents.push_back(std::make_shared<LevelEvent>(floor, t));
            return l.levelEvents.back();
        };
        add(5, LevelEventType::Twirl);
        auto rc = add(3, LevelEventType::RecolorTrack);
        // The extreme integer, on a row whose schema sets no range.
        rc->Set("startTile", TileRef{-2147483647 - 1, TileRelativeTo::ThisTile});
        rc->Set("endTile", TileRef{0, TileRelativeTo::End});
        rc->Set("trackColor", std::string("12ab34ff"));
        auto mc = add(3, LevelEventType::MoveCamera);
        mc->Set("duration", 2.5f);
        mc->Set("angleOffset", 90.0f);
        mc->Set("zoom", int32_t(100000));
        mc->Set("eventTag", std::string("a b"));
        auto sp = add(12, LevelEventType::SetSpeed);
        sp->Set("speedType", EnumValue{&EnumInfoOf<SpeedType>(), 1});
        sp->Set("bpmMultiplier", 0.333333343f);
        add(0, LevelEventType::AddDecoration)->Set("decorationImage", std::string("img/deco.png"));
        add(7, LevelEventType::Bloom);
        return l;
    }

    // ZT_UPDATE_GOLDEN=1 rewrites the files from the writer; review the diff before keeping it.
    std::string Golden(const std::string& name, const std::string& actual) {
        // actual is used only when ZT_UPDATE_GOLDEN is set. The file is then written first and
        // read back, so the caller compares the text with itself and passes; only the diff shows
        // what changed.
        std::string path = std::string(ZT_SOURCE_DIR) + "/tests/levels/data/" + name;
        if (std::getenv("ZT_UPDATE_GOLDEN")) platform::writeFileAtomic(path, actual);
        std::string text;
        EXPECT_TRUE(platform::readFile(path, text)) << name;
        return text;
    }

    fs::path dir_;
};

TEST_F(LevelFileTest, NewLevelIsWrittenInTheFileLayout) {
    // The text has to come out the same on each run and machine, so a default that depends on
    // either would break this comparison.
    LevelData l = NewLevel();
    std::string text = l.Encode();
    EXPECT_EQ(text, Golden("new_level.qorvan", text));
}

TEST_F(LevelFileTest, RichLevelIsWrittenInTheFileLayout) {
    std::string text = RichLevel().Encode();
    EXPECT_EQ(text, Golden("rich_level.qorvan", text));
}

TEST_F(LevelFileTest, ReadingThenWritingKeepsEveryValueAndEveryByte) {
    LevelData original = RichLevel();
    std::string text = original.Encode();
    LevelData read = NewLevel();
    // The message is streamed only when the assertion fails; the second read there serves to fetch
    // it.
    ASSERT_TRUE(read.LoadFromText(text)) << read.LoadFromText(text).message;
    EXPECT_EQ(read.Encode(), text);
    EXPECT_EQ(read.version, 2);
    EXPECT_EQ(read.pathData, original.pathData);
    auto a = original.settings();
    // One index walks both lists, which relies on settings() giving its blocks in the same order
    // for each level.
    auto b = read.settings();
    for (size_t i = 0; i < a.size(); ++i) {
        for (auto& [key, value] : a[i]->data) {
            const PropertyValue* other = b[i]->data.find(key);
            if (std::holds_alternative<std::monostate>(value)) continue;  // Export rows are not written
            ASSERT_TRUE(other) << key;
            EXPECT_TRUE(*other == value) << a[i]->typeName() << "." << key << ": " << ValueToText(value) << " read as "
                                         << ValueToText(*other);
        }
    }
    // Events come back sorted by floor, same-floor events in their order.
    std::vector<std::pair<int, LevelEventType>> order;
    for (auto& e : read.levelEvents) order.emplace_back(e->floor, e->eventType);
    EXPECT_EQ(order, (std::vector<std::pair<int, LevelEventType>>{
                         {0, LevelEventType::AddDecoration}, {3, LevelEventType::RecolorTrack},
                         {3, LevelEventType::MoveCamera}, {5, LevelEventType::Twirl}, {7, LevelEventType::Bloom},
                         {12, LevelEventType::SetSpeed}}));
    // Index 5 is the SetSpeed event on floor 12, the fourth one added, because the written file
    // was sorted by floor.
    EXPECT_FLOAT_EQ(read.levelEvents[5]->GetFloat("bpmMultiplier"), 0.333333343f);
    EXPECT_EQ(read.artist(), original.artist());
}

TEST_F(LevelFileTest, SaveWritesAByteOrderMarkAndLoadReadsItBack) {
    LevelData l = RichLevel();
    std::string path = (dir_ / "main.qorvan").string();
    std::string error;
    ASSERT_TRUE(l.SaveLevel(path, &error)) << error;
    std::string bytes;
    ASSERT_TRUE(platform::readFile(path, bytes));
    // SaveLevel puts the mark in front, while Encode returns the text without it. The golden files
    // hold what Encode gives, so they start without a mark as well.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + l.Encode());
    size_t files = 0;
    for ([[maybe_unused]] auto& f : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";

    LevelData back = NewLevel();
    LevelLoadResult r = back.LoadLevel(path);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(back.Encode(), l.Encode());

    // plain is an ordinary file, so a path that uses it as a folder cannot be written. The save
    // has to return false and fill error.
    platform::writeFileAtomic((dir_ / "plain").string(), "x");
    EXPECT_FALSE(l.SaveLevel((dir_ / "plain" / "x.qorvan").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(back.LoadLevel((dir_ / "missing.qorvan").string()).status, Status::Unreadable);
}

TEST_F(LevelFileTest, WindowsLineBreaksAndMissingBomReadTheSame) {
    std::string text = RichLevel().Encode();
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed. Encode adds no byte order mark, so
    // this one read covers both differences from a saved file.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    LevelData l = NewLevel();
    ASSERT_TRUE(l.LoadFromText(crlf));
    EXPECT_EQ(l.Encode(), text);
}

// A minimal level file around the given settings and actions.
std::string File(const std::string& settings, const std::string& actions, const std::string& path = "RRRRRRRRRR") {
    // settings and actions go in as raw text, so a caller can pass values of the wrong kind and
    // has to put the commas between several actions. The default path of ten letters has floors 0
    // to 10, and the floor limit case counts on that.
    return "{\"pathData\": \"" + path + "\", \"settings\": {" + settings + "}, \"actions\": [" + actions + "]}";
}

TEST_F(LevelFileTest, TheLenientReaderAcceptsWhatTheWriterNeverWrites) {
    // Each text touches other properties, so a case brings its own check, which runs on the level
    // after a successful load.
    struct Case {
        std::string text;
        std::string what;
        std::function<void(const LevelData&)> check;
    };
    const Case cases[] = {
        {R"({"pathData": "RUL" "settings": {"version": 2 "bpm": 90,,}, "actions": [,{"floor": 1 "eventType": "Twirl"},],})",
         "missing and extra commas", [](const LevelData& l) {
             // The commas after "RUL", after the version and inside the action are missing, while
             // the doubled and leading ones add no empty entries, hence exactly one event.
             EXPECT_EQ(l.pathData, "RUL");
             EXPECT_EQ(l.bpm(), 90.0f);
             ASSERT_EQ(l.levelEvents.size(), 1u);
         }},
        {File(R"("version": 2, "bpm": 90, "bpm": 140)", ""), "a repeated key: the last value wins",
         [](const LevelData& l) { EXPECT_EQ(l.bpm(), 140.0f); }},
        {File(R"("version": 2, "volume": 2.5, "offset": 3.5, "countdownTicks": " 7 ", "pitch": true)", ""),
         "integers from floats round half to even, from texts and booleans", [](const LevelData& l) {
             // 2.5 lies midway and goes to the even 2, 3.5 to the even 4. The text " 7 " is read
             // despite its blanks, and true counts as 1.
             EXPECT_EQ(l.volume(), 2);
             EXPECT_EQ(l.offset(), 4);
             EXPECT_EQ(l.countdownTicks(), 7);
             EXPECT_EQ(l.pitch(), 1);
         }},
        {File(R"("version": 2, "bpm": 2, "rotation": "1.5e1")", ""), "floats from integers and texts",
         [](const LevelData& l) {
             EXPECT_EQ(l.bpm(), 2.0f);
             EXPECT_EQ(l.camRotation(), 15.0f);
         }},
        {File(R"("pitch": 50)", ""), "no version: the pitch goes back to its default",
         [](const LevelData& l) {
             // A file without a version counts as version 1, and its pitch of 50 gives way to 100.
             // The next case has the same pitch under version 2 and keeps it.
             EXPECT_EQ(l.version, 1);
             EXPECT_EQ(l.pitch(), 100);
         }},
        {File(R"("version": 2, "pitch": 50, "unknownKey": [1, {"x": 2}])", ""), "version 2 keeps the pitch",
         [](const LevelData& l) { EXPECT_EQ(l.pitch(), 50); }},
        {File(R"("version": 2, "hitsound": "2", "trackColorType": "Stripes")", R"({"floor": 2, "eventType": "Flash", "plane": 0})"),
         "enumeration members by name or by number", [](const LevelData& l) {
             // The text "2" is taken as a number and gives Shaker, Stripes is matched by name, and
             // the bare 0 gives Foreground.
             EXPECT_EQ(l.hitsound(), HitSound::Shaker);
             EXPECT_EQ(l.trackColorType(), TrackColorType::Stripes);
             EXPECT_EQ(l.levelEvents[0]->GetEnum<FlashPlane>("plane"), FlashPlane::Foreground);
         }},
        {File(R"("version": 2, "song": null)", R"({"floor": 0, "eventType": "Twirl", "angle": 5})"),
         "null texts are empty, unknown event keys are dropped", [](const LevelData& l) {
             // Twirl has no property called angle, so the key is left out and data stays empty,
             // but the event itself still loads.
             EXPECT_EQ(l.song(), "");
             EXPECT_TRUE(l.levelEvents[0]->data.empty());
         }},
        {File(R"("version": 2)", R"({"floor": 4, "eventType": "Flash"})"), "missing properties take their defaults",
         [](const LevelData& l) {
             EXPECT_EQ(l.levelEvents[0]->GetInt("startOpacity"), 100);
             EXPECT_EQ(l.levelEvents[0]->GetFloat("duration"), 1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelData l = NewLevel();
        LevelLoadResult r = l.LoadFromText(c.text);
        ASSERT_TRUE(r) << r.message;
        c.check(l);
    }
}

TEST_F(LevelFileTest, BrokenAndOutOfRangeFilesAreRefusedAndTheLevelStaysAsItWas) {
    struct Case {
        std::string text;
        Status status;
        std::string message;
    };
    // These settings load by themselves, so in the cases that use them the refusal has to come
    // from the actions.
    const std::string ok = R"("version": 2)";
    // NotALevel is for texts that give no JSON object at all, Invalid for objects that lack a part
    // or hold a value the level cannot take. Messages about an action give its number, counted
    // from 1.
    const Case cases[] = {
        {"", Status::NotALevel, "empty"},
        {"\xEF\xBB\xBF{\"pathData\": \"RRR\", \"settings\": {\"version\": 2", Status::NotALevel, "not a level"},
        {"[1, 2, 3]", Status::NotALevel, "not a level"},
        {"pathData: RRR", Status::NotALevel, "not a level"},
        {"{\"pathData\" \"RRR\"}", Status::NotALevel, "not a level"},
        {R"({"pathData": "R", "settings": {}})", Status::Invalid, "no \"actions\""},
        {R"({"pathData": "R", "actions": []})", Status::Invalid, "no \"settings\""},
        {R"({"settings": {}, "actions": []})", Status::Invalid, "no \"pathData\""},
        {R"({"pathData": "R", "settings": [], "actions": []})", Status::Invalid, "\"settings\" is not an object"},
        {R"({"pathData": "R", "settings": {}, "actions": {}})", Status::Invalid, "\"actions\" is not a list"},
        {File(ok, "3"), Status::Invalid, "action 1 is not an object"},
        {File(ok, R"({"floor": 1})"), Status::Invalid, "no \"eventType\""},
        {File(ok, R"({"floor": 1, "eventType": "twirl"})"), Status::Invalid, "unknown event type \"twirl\""},
        {File(ok, R"({"floor": 1, "eventType": "SongSettings"})"), Status::Invalid, "unknown event type"},
        {File(R"("version": 2, "bpm": "fast")", ""), Status::Invalid, "\"fast\" is not a number"},
        {File(R"("version": 2, "offset": [1])", ""), Status::Invalid, "expected a whole number"},
        {File(R"("version": 2, "offset": "3000000000")", ""), Status::Invalid, "out of the 32-bit range"},
        {File(R"("version": "two")", ""), Status::Invalid, "\"version\""},
        {File(R"("version": 2, "hitsound": "Cowbell")", ""), Status::Invalid, "no HitSound member"},
        {File(R"("version": 2, "hitsound": "kick")", ""), Status::Invalid, "no HitSound member"},
        {File(R"("version": 2, "position": 5)", ""), Status::Invalid, "two numbers"},
        {File(ok, R"({"floor": 1, "eventType": "MoveTrack", "startTile": [1, "Middle"]})"), Status::Invalid,
         "TileRelativeTo"},
        {File(R"("version": 2, "bpm": 0)", ""), Status::Invalid, "SongSettings \"bpm\" must be above 0"},
        // Numbers no value of the file can hold are read as 0, and the refusal says which.
        {File(R"("version": 2, "bpm": 1e20)", ""), Status::Invalid, "number \"1e20\" is not a 32-bit integer; read as 0"},
        {File(R"("version": 2, "bpm": 9.9e307)", ""), Status::Invalid, "number \"9.9e307\" is not a 32-bit float"},
        {File(R"("version": 2, "pitch": 1e999)", ""), Status::Invalid, "number \"1e999\""},
        {File(R"("version": 2, "bpm": -120.5)", ""), Status::Invalid, "\"bpm\" must be above 0"},
        {File(R"("version": 2, "pitch": 0)", ""), Status::Invalid, "\"pitch\" must be above 0"},
        {File(ok, R"({"floor": 11, "eventType": "Twirl"})"), Status::Invalid, "floor 11, but the path has floors 0 to 10"},
        {File(ok, R"({"floor": 1, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 0})"),
         Status::Invalid, "\"bpmMultiplier\" must be above 0"},
        {File(ok, R"({"floor": 1, "eventType": "SetSpeed", "beatsPerMinute": -1})"), Status::Invalid,
         "\"beatsPerMinute\" must be above 0"},
        {File(ok, R"({"floor": 1, "eventType": "RepeatEvents", "repetitions": 2000000000})"), Status::Invalid,
         "action 1 (RepeatEvents) on floor 1: \"repetitions\" must be at most 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a full level and not a new one, so a load that changed something before it
        // refused would show in the comparison with before.
        LevelData l = RichLevel();
        std::string before = l.Encode();
        // Quiet only around the load, so that expected complaints do not fill the test output
        // while later messages still get through.
        platform::Log::setQuiet(true);
        LevelLoadResult r = l.LoadFromText(c.text);
        platform::Log::setQuiet(false);
        EXPECT_EQ(r.status, c.status) << r.message;
        // A bpm of 1e20 has no point, so it is read as integer 0 and would break the rule of being
        // above 0 as well. The message still has to name the number as it stood in the file.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(l.Encode(), before);
        EXPECT_EQ(l.levelEvents.size(), 6u);
    }
}

// What this version cannot use is kept: a newer event type, an action on no
// floor, and values of another kind than a text, file, colour or boolean row
// asks for. A save gives all of it back as it was read.
TEST_F(LevelFileTest, UnknownTypesFloorlessActionsAndOtherKindsAreKeptAndWrittenBack) {
    // In order: an unknown type with nested values, a known type without a floor, an unknown type
    // without a floor, an ordinary Twirl, and a Flash whose colour is a number. The checks below
    // refer to them by index.
    const std::string actions =
        R"({"floor": 2, "eventType": "Spin", "speed": [1, 2.5, {"deep": null}], "label": "a\tb", "on": true},)"
        R"({"eventType": "Twirl"},)"
        R"({"eventType": "Teleport"},)"
        R"({"floor": 3, "eventType": "Twirl"},)"
        R"({"floor": 4, "eventType": "Flash", "plane": "Background", "startColor": 255})";
    const std::string settings =
        R"("version": 2, "song": 5, "artist": null, "previewImage": ["a", 1], "trackColor": {"r": 1.5})";
    const std::string text = File(settings, actions);
    LevelData l = NewLevel();
    platform::Log::setQuiet(true);
    LevelLoadResult r = l.LoadFromText(text);
    platform::Log::setQuiet(false);
    ASSERT_TRUE(r) << r.message;
    // Loading keeps the order of the file, so these indexes follow the text above. Sorting by
    // floor happens when the level is written, and leaves this list as it is.
    ASSERT_EQ(l.levelEvents.size(), 5u);
    const LevelEvent& spin = *l.levelEvents[0];
    EXPECT_TRUE(spin.IsUnknownType());
    EXPECT_FALSE(spin.IsPlayable());
    EXPECT_EQ(spin.typeName(), "Spin");
    EXPECT_EQ(spin.floor, 2);
    EXPECT_EQ(l.levelEvents[1]->floor, LevelEvent::NoFloor);
    EXPECT_FALSE(l.levelEvents[1]->IsPlayable());
    EXPECT_TRUE(l.levelEvents[3]->IsPlayable());
    // song() gives the number as text, yet what goes back into the file is the original 5, as the
    // loop over the settings keys checks further down.
    EXPECT_EQ(l.song(), "5");
    EXPECT_EQ(l.artist(), "");
    EXPECT_EQ(l.levelEvents[4]->GetEnum<FlashPlane>("plane"), FlashPlane::Background);

    // Written back: every action and every kept value equal to what was read.
    const std::string written = l.Encode();
    // Both texts are read as JSON and compared as values, because File() lays its text out
    // differently from the writer.
    auto original = platform::json::read(text).value;
    auto back = platform::json::read(written).value;
    ASSERT_TRUE(back.isObject()) << written;
    const auto& in = original["actions"].items();
    const auto& out = back["actions"].items();
    ASSERT_EQ(out.size(), in.size());
    // Sorted by floor: the two floorless actions first, in their order. The
    // Flash gains its defaults and keeps its colour of another kind.
    const size_t order[] = {1, 2, 0, 3};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(out[i] == in[order[i]]) << written;
    EXPECT_TRUE(out[4]["startColor"] == in[4]["startColor"]) << written;
    EXPECT_EQ(out[4]["plane"].asString(), "Background");
    for (const char* key : {"song", "artist", "previewImage", "trackColor"})
        EXPECT_TRUE(back["settings"][key] == original["settings"][key]) << key << "\n" << written;

    // And once more gives the same bytes; a copy keeps the actions too.
    LevelData again = NewLevel();
    platform::Log::setQuiet(true);
    ASSERT_TRUE(again.LoadFromText(written));
    platform::Log::setQuiet(false);
    EXPECT_EQ(again.Encode(), written);
    // The kept values have to travel with a copy of the level too, not just with the level that
    // was read.
    EXPECT_EQ(l.Copy().Encode(), written);

    // The editor moving the unknown action moves its floor and nothing else.
    l.levelEvents[0]->floor = 7;
    // On floor 7 the Spin sorts behind the two floorless actions, the Twirl on 3 and the Flash on
    // 4, so it is now the last one, at index 4.
    auto moved = platform::json::read(l.Encode()).value["actions"][4];
    auto expected = in[0];
    expected.members().set("floor", platform::json::Value(7));
    EXPECT_TRUE(moved == expected) << l.Encode();
}

// Numbers outside their schema range are kept as read, with a warning naming
// the event, its floor and the property, and written back as they were read;
// repeats of 0 or below load (they play once or hide the floor's events); the
// numbers that decide the timing refuse the level; and no level may ask for
// more than the game can hold.
TEST_F(LevelFileTest, NumbersOutsideTheirRangeAreKeptOrRefusedAndLevelsAreBounded) {
    std::vector<std::string> warnings;
    // The hook holds a reference to warnings, so it has to be removed before the test returns,
    // which the last line does. Hooks still receive entries while the log is quiet.
    const int hook = platform::Log::addHook([&](const platform::LogEntry& e) {
        if (e.type == platform::LogType::Warning) warnings.push_back(e.message);
    });
    platform::Log::setQuiet(true);
    LevelData l = NewLevel();
    // The numbers all fit their types, so reading loses nothing. Two of them are the ends of the
    // 32-bit range, -2147483648 and 2147483647, where careless arithmetic in a range check would
    // overflow.
    const std::string text =
        File(R"("version": 2, "volume": -5, "zoom": 0, "vidOffset": -2147483648)",
             R"({"floor": 1, "eventType": "Flash", "startOpacity": 150, "duration": -2},)"
             R"({"floor": 2, "eventType": "MoveTrack", "startTile": [2147483647, "ThisTile"]},)"
             R"({"floor": 3, "eventType": "MoveCamera", "angleOffset": -45},)"
             R"({"floor": 4, "eventType": "RepeatEvents", "repetitions": 0},)"
             R"({"floor": 5, "eventType": "RepeatEvents", "repetitions": -1})");
    LevelLoadResult r = l.LoadFromText(text);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(l.volume(), -5);
    EXPECT_EQ(l.camZoom(), 0);
    EXPECT_EQ(l.vidOffset(), -2147483647 - 1);
    EXPECT_EQ(l.levelEvents[0]->GetInt("startOpacity"), 150);
    EXPECT_EQ(l.levelEvents[0]->GetFloat("duration"), -2.0f);
    EXPECT_EQ(l.levelEvents[1]->GetTile("startTile").offset, 2147483647);
    EXPECT_EQ(l.levelEvents[2]->GetFloat("angleOffset"), -45.0f);
    EXPECT_EQ(l.levelEvents[3]->GetInt("repetitions"), 0);
    EXPECT_EQ(l.levelEvents[4]->GetInt("repetitions"), -1);
    // Saved and read again, every value is the one first read.
    LevelData again = NewLevel();
    ASSERT_TRUE(again.LoadFromText(l.Encode()));
    EXPECT_EQ(again.Encode(), l.Encode());
    // Two equal texts would not reveal a value that each save changes in the same way, so the 150
    // is also looked for in the text itself.
    EXPECT_NE(l.Encode().find("\"startOpacity\": 150"), std::string::npos);
    // Searches all the warnings gathered so far for a part of the text, so neither their order nor
    // further warnings matter.
    auto warned = [&](const std::string& what) {
        for (const auto& w : warnings)
            if (w.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(warned("Flash on floor 1 \"startOpacity\": 150 is outside the range of 0 to 100; it is kept as read"))
        << ::testing::PrintToString(warnings);
    EXPECT_TRUE(warned("SongSettings \"volume\": -5 is outside the range of 0 to 100"));
    EXPECT_TRUE(warned("Flash on floor 1 \"duration\": -2 is outside the range of 0 to infinity"));

    // A path of n letters has n + 1 floors, so 100000 letters give 100001, one past the limit.
    // longText is likewise one byte longer than a text may be.
    std::string manyActions, manyFloors(LevelLimits::maxFloors, 'R'), longText(LevelLimits::maxTextBytes + 1, 'a');
    // The <= makes one entry more than allowed. The entries have no eventType, so a message about
    // the number of actions shows that the count is checked before the actions themselves.
    for (size_t i = 0; i <= LevelLimits::maxEvents; ++i) manyActions += "{},";
    // Only 1002 actions, and 1000 repetitions are allowed by themselves, but repeating 1001 Flash
    // events 1000 times comes to 1001000 timed effects. The limit has to look at this product and
    // not at the length of the list.
    std::string repeated = R"({"floor": 1, "eventType": "RepeatEvents", "repetitions": 1000})";
    for (int i = 0; i < 1001; ++i) repeated += R"(,{"floor": 1, "eventType": "Flash"})";
    const std::string ok = R"("version": 2)";
    const struct {
        std::string text;
        const char* message;
    } refused[] = {
        {File(R"("version": 2, "countdownTicks": 2147483647)", ""), "SongSettings \"countdownTicks\" must be at most 16"},
        {File(R"("version": 2, "countdownTicks": -2147483648)", ""), "\"countdownTicks\" must be at least 0"},
        {File(R"("version": 2, "bpm": 10001)", ""), "\"bpm\" must be at most 10000"},
        {File(R"("version": 2, "offset": 2147483647)", ""), "SongSettings \"offset\" must be at most 600000"},
        {File(ok, R"({"floor": 3, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 101})"),
         "action 1 (SetSpeed) on floor 3: \"bpmMultiplier\" must be at most 100 (it is 101)"},
        {File(ok, manyActions), "actions, more than the 200000 a level may have"},
        {File(ok, "", manyFloors), "the path has 100001 floors, more than the 100000"},
        {File(R"("version": 2, "levelDesc": ")" + longText + "\"", ""), "\"levelDesc\": the text is 65537 bytes long"},
        {File(ok, repeated), "timed effects a level may have"},
        {std::string(LevelLimits::maxFileBytes + 1, ' '), "MB, more than the 32 MB a level file may have"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        // A new level for each text, so no case can lean on what an earlier one left behind.
        LevelData level = NewLevel();
        LevelLoadResult rr = level.LoadFromText(c.text);
        EXPECT_EQ(rr.status, Status::Invalid);
        EXPECT_NE(rr.message.find(c.message), std::string::npos) << rr.message;
    }
    // The same size limit has to hold for a file as for a text. The content is nothing but blanks,
    // which would otherwise be reported as empty, so the message shows that the size is checked
    // before the JSON is read.
    const std::string big = (dir_ / "big.qorvan").string();
    platform::writeFileAtomic(big, std::string(LevelLimits::maxFileBytes + 1, ' '));
    EXPECT_NE(l.LoadLevel(big).message.find("32 MB a level file may have"), std::string::npos);
    platform::Log::setQuiet(false);
    platform::Log::removeHook(hook);
}

TEST_F(LevelFileTest, TheReadersAndArrayWritersOfTheWriterFamily) {
    using U = KvEditorUtils;
    // Reads a short JSON text, so the decoders get their values from the same reader as a level
    // file.
    auto v = [](const char* text) { return platform::json::read(text).value; };
    // Elements of another kind are converted where the list allows it: the text "7" becomes 7 and
    // true becomes 1. In the float list null gives 0, and in the string list a number gives an
    // empty text.
    EXPECT_EQ(U::DecodeIntArray(v("[1, 2.5, \"7\", true]")), (std::vector<int32_t>{1, 2, 7, 1}));
    EXPECT_EQ(U::DecodeFloatArray(v("[1, \"2.5\", null]")), (std::vector<float>{1, 2.5f, 0}));
    EXPECT_EQ(U::DecodeStringArray(v("[\"a\", 3, \"b\"]")), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(U::DecodeString(v("5")), std::nullopt);
    EXPECT_TRUE(U::DecodeBool(v("true")));
    platform::Log::setQuiet(true);
    // Names match here whatever their case, and an unknown one falls back to Bpm. The level loader
    // is stricter and refuses "kick" as a hitsound.
    const auto eases = U::DecodeEnumArray<SpeedType>(v("[\"multiplier\", \"Bpm\", \"fast\"]"));
    platform::Log::setQuiet(false);
    EXPECT_EQ(eases, (std::vector<SpeedType>{SpeedType::Multiplier, SpeedType::Bpm, SpeedType::Bpm}));
    const std::vector<HitSound> sounds{HitSound::Kick, HitSound::Hat};
    EXPECT_EQ(U::IndexOfStringInEnumArray(sounds, "hat"), 1);
    EXPECT_EQ(U::IndexOfStringInEnumArray(sounds, "Cowbell"), 1);  // names none: the zero member, Hat
    // The unknown name again means Hat, which this list does not hold, so the answer is -1.
    EXPECT_EQ(U::IndexOfStringInEnumArray(std::vector<HitSound>{HitSound::Kick}, "Cowbell"), -1);
    // A boolean has to be a real one: 1 and the text "true" throw, although the integer list above
    // accepts true as 1.
    for (const char* bad : {"1", "\"true\""}) EXPECT_THROW(U::DecodeBool(v(bad)), LevelFormatError) << bad;
    for (const char* bad : {"3", "{}"}) EXPECT_THROW(U::DecodeIntArray(v(bad)), LevelFormatError) << bad;
    // null passes as 0 above, but a list in the place of a number throws.
    EXPECT_THROW(U::DecodeFloatArray(v("[[1]]")), LevelFormatError);

    std::string out;
    // The level is set before anything is written, and the expected text starts without an indent.
    KvEditorUtils::IndentationLevel(0);
    // The last argument decides the ending: false leaves a comma and a space for the next entry,
    // true only a space.
    U::EncodeEnumArray(out, "sounds", sounds, false);
    U::EncodeStringArrayForMods(out, "mods", {"a", "b\"c"}, true);
    EXPECT_EQ(out, "\"sounds\": [\"Kick\", \"Hat\"], \"mods\": \"a, b\"c\" ");
}

TEST_F(LevelFileTest, TheFoundationGetsCaptionsOfLevelTexts) {
    // Runs before LevelLink is used; the caption made from the text then has to match the one the
    // level gives itself.
    installLevels();
    LevelData l = RichLevel();
    EXPECT_EQ(LevelLink::captionFromLevelText(l.Encode()), l.fullCaptionTagged());
    // A text that the loader refuses gives no caption at all, not an empty one: here it is no
    // object, and below the event type is in the wrong case.
    EXPECT_EQ(LevelLink::captionFromLevelText("[]"), std::nullopt);
    platform::Log::setQuiet(true);
    EXPECT_EQ(LevelLink::captionFromLevelText(File("", R"({"floor": 1, "eventType": "twirl"})")), std::nullopt);
    platform::Log::setQuiet(false);
}

TEST_F(LevelFileTest, FilesNamedByALevelStayInsideItsFolder) {
    // Neither main.qorvan nor the named files are created, so the answer rests on the path and not
    // on whether a file is there.
    const std::string level = (dir_ / "main.qorvan").string();
    fs::create_directories(dir_ / "art");
    // The target of the link lies beside the test folder: link/x.png looks inside by its text and
    // leads outside once the link is followed.
    fs::create_directories(dir_.parent_path() / "zt_outside_target");
    std::error_code ec;
    fs::create_directory_symlink(dir_.parent_path() / "zt_outside_target", dir_ / "link", ec);
    // The steps upward are worked out before the path is judged: art/../song.ogg ends inside the
    // folder, art/../../x.png does not. An empty name and an absolute path are refused too.
    const std::pair<const char*, bool> cases[] = {
        {"song.ogg", true},       {"art/bg.png", true},     {"art/../song.ogg", true}, {"", false},
        {"../song.ogg", false},   {"art/../../x.png", false}, {"/etc/passwd", false},  {"link/x.png", false},
    };
    for (auto& [name, inside] : cases) {
        std::string error;
        auto path = LevelData::ResolveLevelFile(level, name, &error);
        EXPECT_EQ(path.has_value(), inside) << name;
        if (path) {
            // Both sides are normalised, so it does not matter whether the returned path still
            // holds the steps of art/../song.ogg.
            EXPECT_EQ(fs::path(*path).lexically_normal(), (dir_ / name).lexically_normal()) << name;
        } else {
            EXPECT_FALSE(error.empty()) << name;
        }
    }
    // The target lies outside dir_, so TearDown would leave it behind.
    fs::remove_all(dir_.parent_path() / "zt_outside_target");
}

}  // namespace
}  // namespace zt::test
