// The save file store: byte layout, value kinds through the file, and what
// happens to files that cannot be used.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "foundation/persistence.h"
#include "foundation/save_value.h"
#include "test_env.h"

namespace fs = std::filesystem;
using namespace zt;
using zt::platform::Prefs;

namespace {

struct SaveFile : test::FoundationEnv {
    // Writes the text as the save file, byte-order mark first.
    void writeSave(const std::string& text) { ASSERT_TRUE(platform::writeFileAtomic(savePath(), "\xEF\xBB\xBF" + text)); }
    // Matches names that begin with the prefix, as rfind limited to position 0 can succeed nowhere
    // else. Directory order is unspecified, so the result suits counting or a single expected
    // file, not comparing positions.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("data.sav.unreadable-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};

TEST_F(SaveFile, ByteLayoutMatchesTheGoldenText) {
    // Entries are written in the order in which their keys were first set, so the order of these
    // calls is part of the expected bytes.
    PrefsJson::SetInt("version", 70);
    PrefsJson::SetFloat("pct", 0.9f);
    PrefsJson::SetBool("vibrate", true);
    PrefsJson::SetString("name", "a\"b\\c\n\xC3\xA9\xF0\x9F\x8E\xB5");
    auto presets = std::make_shared<SaveList>();
    // The 0 and the final true do not appear in the expected text: the dictionary of this preset
    // holds its type, name and input offset.
    CalibrationPreset p{AudioOutputType::Bluetooth, "Buds", 120, 0, true};
    presets->push_back(SaveValue(p.ToDict()));
    presets->push_back(SaveValue(int32_t(-1)));
    PrefsJson::SetList("calibrationPresets", presets);
    ASSERT_TRUE(PrefsJson::Save());
    // Maps put a line break after the opening brace, after each comma and before the closing
    // brace, also when nested. Lists use bare commas and brackets, as the end of the preset
    // followed by -1 shows. The file ends without a line break.
    const std::string golden =
        "\xEF\xBB\xBF{\n"
        "\"version\":70,\n"
        "\"pct\":0.9,\n"
        "\"vibrate\":true,\n"
        "\"name\":\"a\\\"b\\\\c\\n\\u00e9\\ud83c\\udfb5\",\n"
        "\"calibrationPresets\":[{\n\"outputType\":\"Bluetooth\",\n\"deviceName\":\"Buds\",\n\"inputOffset\":120\n},-1]\n"
        "}";
    EXPECT_EQ(test::readBytes(savePath()), golden);
}

TEST_F(SaveFile, EveryKindComesBackFromTheFile) {
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
    // and so cannot simply be negated.
    PrefsJson::SetInt("int", -2147483647 - 1);
    PrefsJson::SetFloat("small", 1e-05f);
    PrefsJson::SetFloat("whole", 1.0f);
    PrefsJson::SetFloat("big", 3.4028235e38f);
    PrefsJson::SetBool("no", false);
    PrefsJson::SetString("text", "tab\tquote\" \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5 \x7F");
    auto list = std::make_shared<SaveList>();
    auto item = std::make_shared<SaveMap>();
    // A null inside a map inside a list, to show that nesting and the empty kind both survive.
    item->set("k", SaveValue());
    list->push_back(SaveValue(item));
    PrefsJson::SetList("list", list);
    ASSERT_TRUE(PrefsJson::Save());
    // Empties the map in memory, so the values read below can come from nowhere but the file.
    PrefsJson::ResetDict();
    ASSERT_TRUE(PrefsJson::Load());

    EXPECT_EQ(PrefsJson::GetInt("int", 0), -2147483647 - 1);
    EXPECT_EQ(PrefsJson::GetFloat("small", 0), 1e-05f) << "exponent form must read back as the float";
    EXPECT_EQ(PrefsJson::GetFloat("big", 0), 3.4028235e38f);
    // A whole float is written without a point and reads back as an integer...
    EXPECT_NE(PrefsJson::dict().find("whole")->asInt(), nullptr);
    // ...which a float read still takes.
    EXPECT_EQ(PrefsJson::GetFloat("whole", 0), 1.0f);
    // The default is the opposite of the stored value, so a lost entry would show up as true.
    EXPECT_FALSE(PrefsJson::GetBool("no", true));
    EXPECT_EQ(PrefsJson::GetString("text", ""), "tab\tquote\" \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5 \x7F");
    auto back = PrefsJson::GetList("list");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    ASSERT_TRUE((*back)[0].asMap());
    // The key is present with a null value, which is different from a key that is absent.
    EXPECT_TRUE((*back)[0].asMap()->find("k")->isNull());
}

TEST(SaveCodec, FloatsUseGeneralNotationAndReadBackExactly) {
    struct Case {
        float f;
        const char* text;
    } cases[] = {{0.9f, "0.9"},           {1.0f, "1"},           {1e-05f, "1E-05"},       {0.0001f, "0.0001"},
                 {-0.25f, "-0.25"},       {1234567.f, "1234567"}, {12345678.f, "1.2345678E+07"},
                 {1.5e10f, "1.5E+10"},     {0.1f, "0.1"},         {16.4f, "16.4"},         {0.0f, "0"}};
    for (auto& c : cases) EXPECT_EQ(savecodec::formatFloat(c.f), c.text) << c.f;

    // Any finite float survives the text form.
    std::mt19937 rng(7);
    // The generator has a fixed seed, so a failure repeats on the next run. Random bit patterns
    // reach tiny, huge and negative floats alike; infinities and NaN are skipped because they are
    // not covered by the promise.
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        auto v = savecodec::parse(savecodec::formatFloat(f)).value;
        ASSERT_TRUE(v);
        // This comparison treats 0.0 and -0.0 as equal, so the sign of zero needs its own check,
        // which is made with signbit further down.
        ASSERT_EQ(v->asNumber().value_or(-1), f) << savecodec::formatFloat(f);
    }
}

// A point or an exponent makes a word a Float, otherwise it is an Int. A word that cannot be
// converted keeps its kind and becomes 0: 2147483648 is one above the largest 32-bit integer,
// 1.2.3 has two points, and a lone minus has no digits.
TEST(SaveCodec, NumberWordsDecideTheirKind) {
    struct Case {
        const char* text;
        SaveKind kind;
        double value;
    } cases[] = {{"70", SaveKind::Int, 70},          {"-1", SaveKind::Int, -1},
                 {"1.5", SaveKind::Float, 1.5},      {"1E-05", SaveKind::Float, 1e-05f},
                 {"2147483648", SaveKind::Int, 0},   {"1.2.3", SaveKind::Float, 0},
                 {"-", SaveKind::Int, 0}};
    for (auto& c : cases) {
        auto v = savecodec::parse(c.text).value;
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(v->kind(), c.kind) << c.text;
        // The fallback -99 separates a value without a number from a real 0. The expected value
        // passes through float so that both sides are rounded alike.
        EXPECT_EQ(double(v->asNumber().value_or(-99)), double(float(c.value))) << c.text;
    }
}

TEST_F(SaveFile, UnusableFilesAreMovedAsideReportedAndLeaveTheMapAlone) {
    const std::string deep(5000, '[');
    const std::string cases[] = {
        "{\"a\":1}",                                                 // valid, but 9 characters or fewer
        "garbage that is long enough",                               // no "{" among the first three
        "[{\"version\":70},{\"x\":1}]",                              // a list of objects
        "{\"version\":70,\n\"currentLevel\":\"3-1\"",                // truncated
        "{\"a\":\"\\u12\"}  padding",                                // broken escape
        "{\"k\":" + deep,                                            // hostile nesting
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // Clears what the previous case moved aside, so that the single file expected below
        // belongs to this case.
        for (auto& f : asideFiles()) fs::remove(f);
        PrefsJson::ResetDict();
        // An entry in memory before the load. It must still be there afterwards, which shows that
        // a failed parse does not leave the map emptied or half filled.
        PrefsJson::SetInt("kept", 5);
        writeSave(text);
        logged.clear();
        EXPECT_FALSE(PrefsJson::Load());
        EXPECT_EQ(PrefsJson::GetInt("kept", 0), 5);
        EXPECT_EQ(PrefsJson::lastLoad().outcome, PrefsJson::LoadOutcome::Unreadable);
        EXPECT_FALSE(fs::exists(savePath())) << "the next save must not destroy it silently";
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(PrefsJson::lastLoad().movedTo, aside[0]);
        // The moved file keeps its bytes exactly, byte-order mark included, so its content can
        // still be recovered by hand.
        EXPECT_EQ(test::readBytes(aside[0]), "\xEF\xBB\xBF" + text);
        EXPECT_GE(count(platform::LogType::Error), 1);
    }
}

TEST_F(SaveFile, StrayCharactersBeforeTheBraceAreAccepted) {
    // The brace is the third character after the byte-order mark, the last place where it is still
    // found. Text without a brace that early is refused as garbage.
    writeSave("x\n{\"version\":48,\"language\":\"Korean\"}");
    ASSERT_TRUE(PrefsJson::Load());
    EXPECT_EQ(PrefsJson::GetInt("version", 0), 48);
    EXPECT_EQ(PrefsJson::GetString("language", ""), "Korean");
}

TEST_F(SaveFile, HandEditsInTheGameDialectLoad) {
    // A trailing comma, a missing one, a repeated key and a line break at the end.
    writeSave("{\n\"version\":48,\n\"language\":\"Korean\"\n\"version\":49,\n}\n");
    ASSERT_TRUE(PrefsJson::Load()) << PrefsJson::lastLoad().reason;
    // The later of two equal keys supplies the value, here 49 over 48, although the entry stays
    // where the first one stood.
    EXPECT_EQ(PrefsJson::GetInt("version", 0), 49);
    EXPECT_EQ(PrefsJson::dict().items().front().first, "version") << "a repeated key keeps its first place";
    EXPECT_EQ(PrefsJson::GetString("language", ""), "Korean");
}

TEST_F(SaveFile, ReadsOfTheWrongKindGiveTheDefaultWithAWarning) {
    writeSave("{\"i\":1.5,\"b\":1,\"s\":3,\"n\":null,\"l\":\"x\"}");
    ASSERT_TRUE(PrefsJson::Load());
    EXPECT_EQ(PrefsJson::GetInt("i", 7), 7);
    EXPECT_TRUE(PrefsJson::GetBool("b", true));
    EXPECT_EQ(PrefsJson::GetString("s", "d"), "d");
    EXPECT_EQ(PrefsJson::GetString("n", "d"), "") << "a stored null is no text";
    // A value of the wrong kind gives a null list, whereas an absent key gives a fresh empty one.
    // Callers have to check for null before using the result.
    EXPECT_EQ(PrefsJson::GetList("l"), nullptr);
    // Five reads but three warnings: some of them give their answer silently.
    EXPECT_EQ(count(platform::LogType::Warning), 3);
}

TEST_F(SaveFile, ListsAreSharedAndNeverMirroredFlagsMirrorAsIntegers) {
    // Appending to this list changes nothing in the store. To keep it, it has to be handed over
    // with SetList.
    auto absent = PrefsJson::GetList("none");
    absent->push_back(SaveValue(int32_t(1)));
    EXPECT_FALSE(PrefsJson::HasKey("none")) << "an absent list is a fresh one, not stored";

    auto list = std::make_shared<SaveList>();
    PrefsJson::SetList("l", list);
    // The getter returns the same shared list that was stored, so the change shows through the
    // caller's pointer without another SetList.
    PrefsJson::GetList("l")->push_back(SaveValue(true));
    EXPECT_EQ(list->size(), 1u) << "the stored list itself";
    EXPECT_FALSE(Prefs::hasKey("l"));

    PrefsJson::SetBool("flag", true);
    // Setting a flag also writes it to the preference store as 1, while the list above left no key
    // there.
    EXPECT_EQ(Prefs::getInt("flag", -1), 1);
    PrefsJson::SetFloat("flag", 0.5f);
    EXPECT_EQ(PrefsJson::GetFloat("flag", 0), 0.5f) << "a set replaces whatever kind the key held";
}

TEST_F(SaveFile, AnEmptyMapWritesNothing) {
    writeSave("{\"version\":70,\"a\":1}");
    // The map is empty because nothing was loaded or set, and Save refuses. A save made before any
    // load therefore cannot replace a good file with an empty one.
    EXPECT_FALSE(PrefsJson::Save());
    EXPECT_EQ(test::readBytes(savePath()), "\xEF\xBB\xBF{\"version\":70,\"a\":1}");
}

TEST_F(SaveFile, ANewInstallationWritesPresetsAndVersionOnly) {
    // With no file present, Load itself writes one: an empty preset list, then the version.
    Persistence::Load();
    EXPECT_EQ(test::readBytes(savePath()), "\xEF\xBB\xBF{\n\"calibrationPresets\":[],\n\"version\":70\n}");
    EXPECT_TRUE(loggedContaining("Migrated save data to JSON."));
    // A second start reads it back and leaves it as it was.
    PrefsJson::ResetDict();
    Persistence::Load();
    EXPECT_EQ(PrefsJson::lastLoad().outcome, PrefsJson::LoadOutcome::Loaded);
    EXPECT_EQ(test::readBytes(savePath()), "\xEF\xBB\xBF{\n\"calibrationPresets\":[],\n\"version\":70\n}");
}

}  // namespace

TEST_F(SaveFile, KeysAndTextsThatAreNotUtf8AndNegativeZeroComeBackAsTheyWere) {
    // Each broken byte would have become U+FFFD, making these keys one.
    const std::string keys[] = {"k\xFF", "k\xFE", "k\xEF\xBF\xBD", "k\xC3", "k\xED\xA0\x80", "k\xC3\xA9"};
    // Each key stores its own position, so two keys merged into one would show as a wrong number
    // as well as a smaller map.
    for (size_t i = 0; i < std::size(keys); ++i) PrefsJson::SetInt(keys[i], int(i));
    PrefsJson::SetString("path", "/home/\xE9l\xE8ve/\x80level");
    PrefsJson::SetFloat("negativeZero", -0.0f);
    // Rounds to the negative float closest to zero, where a loss of digits would turn it into
    // zero.
    PrefsJson::SetFloat("tiny", -1e-45f);
    // Comparing the written text before and after the reload covers order, kinds and values of the
    // whole map in one check.
    const std::string before = savecodec::writeMap(PrefsJson::dict());
    ASSERT_TRUE(PrefsJson::Save());
    EXPECT_EQ(test::readBytes(savePath()).find("\xEF\xBF\xBD"), std::string::npos) << "the file stays ASCII";
    PrefsJson::ResetDict();
    ASSERT_TRUE(PrefsJson::Load());

    EXPECT_EQ(savecodec::writeMap(PrefsJson::dict()), before);
    // Six keys plus path, negativeZero and tiny make nine entries.
    EXPECT_EQ(PrefsJson::dict().size(), std::size(keys) + 3);
    for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(PrefsJson::GetInt(keys[i], -1), int(i)) << i;
    EXPECT_EQ(PrefsJson::GetString("path", ""), "/home/\xE9l\xE8ve/\x80level");
    // Whole floats normally come back as integers, and an integer cannot hold a negative zero. The
    // pointer is null for any other kind, so this proves the kind before the sign is examined.
    const float* zero = PrefsJson::dict().find("negativeZero")->asFloat();
    ASSERT_NE(zero, nullptr) << "-0.0 stays a float";
    EXPECT_TRUE(std::signbit(*zero));
    EXPECT_EQ(PrefsJson::GetFloat("tiny", 0), -1e-45f);
}

TEST_F(SaveFile, WhatADeadWriterLeftIsRemovedAndTheLastWholeSaveLoads) {
    PrefsJson::SetString(Persistence::keyCurrentLevel, "3-1");
    ASSERT_TRUE(Persistence::Save());
    const std::string whole = test::readBytes(savePath());
    // A writer killed before its rename: its half-written file under our
    // temporary name, of a process that is gone.
    pid_t dead = fork();
    // The child leaves through _exit so that it does not run the test program's exit handlers or
    // flush its copied output buffers.
    if (dead == 0) _exit(0);
    // Until it is waited for, a finished child still occupies its process number and would look
    // alive. Afterwards the number belongs to no running process, barring reuse.
    waitpid(dead, nullptr, 0);
    const std::string other = platform::temporarySibling(savePath()) + "x";  // not our shape: kept
    // The process number in the name is what marks the writer as gone. The folder below uses the
    // same pattern with a leading dot and has content, so its removal must be recursive.
    const fs::path stale = dir / ("data.sav.tmp" + std::to_string(dead) + "-17");
    const fs::path staleFolder = dir / (".Level.tmp" + std::to_string(dead) + "-3");
    const fs::path live = platform::temporarySibling(savePath());  // ours, still running
    platform::writeFileAtomic(stale.string(), whole.substr(0, whole.size() / 2));
    fs::create_directories(staleFolder / "inside");
    platform::writeFileAtomic(live.string(), "in progress");
    platform::writeFileAtomic(other, "not a temporary of ours");

    PrefsJson::ResetDict();
    // Loading performs the cleanup too. It goes by name and process, and must leave the real save
    // file byte for byte as it was.
    Persistence::Load();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleFolder));
    EXPECT_TRUE(fs::exists(live)) << "a running writer's file stays";
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(PrefsJson::lastLoad().outcome, PrefsJson::LoadOutcome::Loaded);
    EXPECT_EQ(Persistence::GetSavedCurrentLevel(), "3-1");
    EXPECT_EQ(test::readBytes(savePath()), whole);
}

TEST_F(SaveFile, ChangesReachTheDiskWithoutAnExplicitSave) {
    // An interval of 0 means no waiting, but a write still needs a change, so no file appears.
    Persistence::SaveChanges(0);
    EXPECT_FALSE(fs::exists(savePath())) << "nothing changed, nothing written";
    Persistence::SetGlobalVolume(3);
    Persistence::SetVisualOffset(-0.02f);  // kept in the preference store only
    Persistence::SaveChanges(0);
    ASSERT_TRUE(fs::exists(savePath()));
    EXPECT_NE(test::readBytes(savePath()).find("\"globalVolume\":3"), std::string::npos);
    // Discards the preferences in memory and reads them from disk, which proves that SaveChanges
    // wrote that store as well as the save file.
    Prefs::reload();
    EXPECT_EQ(Prefs::getFloat(Persistence::keyVisualOffset, 0), -0.02f);

    // Within the interval a change waits for the next write.
    Persistence::SetGlobalVolume(4);
    // The last write was moments ago, far less than 3600 before, so the file still holds 3. The
    // change stays pending and the next call with 0 writes 4.
    Persistence::SaveChanges(3600);
    EXPECT_NE(test::readBytes(savePath()).find("\"globalVolume\":3"), std::string::npos);
    Persistence::SaveChanges(0);
    EXPECT_NE(test::readBytes(savePath()).find("\"globalVolume\":4"), std::string::npos);
}

namespace {

// A write that fails (here: a folder stands where the file goes, which even
// root cannot rename over) keeps the change, and the next save writes it.
TEST_F(SaveFile, AFailedWriteIsTriedAgainAtTheNextSave) {
    fs::create_directories(savePath());
    PrefsJson::SetString("currentLevel", "3-1");
    EXPECT_FALSE(PrefsJson::Save());
    EXPECT_TRUE(PrefsJson::Changed()) << "the change is not forgotten";
    EXPECT_FALSE(PrefsJson::Save()) << "still no room";
    fs::remove_all(savePath());
    // Nothing is set again after the failures. The write happens because the failed saves left the
    // change marked as pending.
    Persistence::SaveChanges(0);
    EXPECT_FALSE(PrefsJson::Changed());
    EXPECT_NE(test::readBytes(savePath()).find("\"currentLevel\":\"3-1\""), std::string::npos);

    const std::string prefs = (dir / "prefs.txt").string();
    // A regular file of that name would keep the folder from being created, so it is removed
    // first. The preference store is then held to the same rule: a failed save leaves it changed,
    // a successful one clears the mark.
    fs::remove(prefs);
    fs::create_directories(prefs);
    Prefs::setInt("audioBufferFrames", 512);
    EXPECT_FALSE(Prefs::save());
    EXPECT_TRUE(Prefs::changed());
    fs::remove_all(prefs);
    EXPECT_TRUE(Prefs::save());
    EXPECT_FALSE(Prefs::changed());
}

}  // namespace
