// Utilities and file access.
#include "foundation/kv_utils.h"

#include <filesystem>

#include "foundation/calibration_preset.h"
#include "foundation/kv_file.h"
#include "test_env.h"

namespace fs = std::filesystem;
using namespace zt;
using zt::platform::Color;
using zt::platform::Vec2;

namespace {

// Checks the small text, colour, vector and naming helpers, mostly through tables of inputs and
// wanted results, and then the file helpers on a real folder. The table tests print the failing
// input in most cases, so a new row needs no further code. The tests that touch the disk use the
// foundation fixture, whose folder is fresh for each of them.
TEST(KvUtilsTest, ParseEnumWithDefault) {
    platform::Log::setQuiet(true);
    int warnings = 0;
    int hook = platform::Log::addHook([&](const platform::LogEntry& e) { warnings += e.type == platform::LogType::Warning; });
    struct Case {
        const char* text;
        AudioOutputType want;
        int warns;
    } cases[] = {{"wired", AudioOutputType::Wired, 0},      {" Bluetooth ", AudioOutputType::Bluetooth, 0},
                 {"2", AudioOutputType::Bluetooth, 0},      {"-2", AudioOutputType::Any, 0},
                 {"Headphones", AudioOutputType::Other, 1}, {"", AudioOutputType::Other, 1},
                 {"Wired,Speaker", AudioOutputType::Wired, 0}};
    for (auto& c : cases) {
        // Reset for each row, so the count covers one parse. "Headphones" names no member and
        // gives the fallback with one warning, while "2" and "-2" are taken as numbers without a
        // warning.
        warnings = 0;
        EXPECT_EQ(KvUtils::ParseEnum(c.text, AudioOutputType::Other), c.want) << c.text;
        EXPECT_EQ(warnings, c.warns) << c.text;
    }
    // A number is cast as it stands, so 7 comes back as 7 and not as the fallback; callers may
    // receive a value outside the named members.
    EXPECT_EQ(int(KvUtils::ParseEnum<AudioOutputType>("7", AudioOutputType::Other)), 7) << "a number names no member";
    // The hook writes to a local counter and must be removed before the test returns.
    platform::Log::removeHook(hook);
    platform::Log::setQuiet(false);
}

TEST(KvUtilsTest, ColoursToAndFromHex) {
    struct Case {
        const char* hex;
        Color want;
    } cases[] = {{"FF000080", {1, 0, 0, 128 / 255.0f}}, {"FF0000", {1, 0, 0, 1}}, {"F00", {0, 0, 0, 1}},
                 {"00ff7f", {0, 1, 127 / 255.0f, 1}},   {"zz0000", {0, 0, 0, 1}}};
    // Eight digits carry alpha last, so 80 gives 128/255; six digits mean opaque. The short form
    // "F00" is not expanded and ends as opaque black, just like text with digits that are not
    // hexadecimal.
    for (auto& c : cases) EXPECT_EQ(KvUtils::HexToColor(c.hex), c.want) << c.hex;
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 127, or 7F. Alpha is left out of
    // the text.
    EXPECT_EQ(KvUtils::ToHex({1, 0.5f, 0, 0.2f}), "#FF7F00");
    // Values outside 0 to 1 are clamped first, so 2 gives FF and -1 gives 00.
    EXPECT_EQ(KvUtils::ToHex({2, -1, 1, 1}), "#FF00FF");
    // Empty text holds no wrong digit and passes, so a caller that needs a colour must check the
    // length itself.
    EXPECT_TRUE(KvUtils::IsHex(""));
    EXPECT_FALSE(KvUtils::IsHex("12g4"));
}

TEST(KvUtilsTest, VectorTexts) {
    EXPECT_EQ(KvUtils::StringToVector2("(1.5,-2)"), Vec2(1.5f, -2));
    EXPECT_EQ(KvUtils::StringToVector2("1.5, -2"), Vec2(1.5f, -2));
    EXPECT_FALSE(KvUtils::TryStringToVector2("1.5"));
    EXPECT_FALSE(KvUtils::TryStringToVector2("(a,b)"));
    // The text form keeps one decimal, so 1.234 returns as 1.2 and -0.56 as -0.6.
    EXPECT_EQ(KvUtils::RoundThroughText({1.234f, -0.56f}), Vec2(1.2f, -0.6f));
}

TEST(KvUtilsTest, RichTagsAreRemoved) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"<b>bold</b> after", "bold after"}, {"3 > 2", "3 > 2"},       {"x<<b>y", "x<y"},
                 {"open < never closed", "open < never closed"}, {"<color=#f00>a</color>b", "ab"}, {"", ""}};
    // A tag runs from the last "<" before a ">": in "x<<b>y" only "<b>" goes and the first "<"
    // stays. A bracket without its partner is ordinary text.
    for (auto& c : cases) EXPECT_EQ(KvUtils::RemoveRichTags(c.in), c.out) << c.in;
}

TEST(KvUtilsTest, WorldKeys) {
    for (const char* k : {"XF", "XO", "XC", "XH", "XT", "XR", "PA"}) EXPECT_TRUE(KvUtils::IsXtra(k)) << k;
    for (const char* k : {"B", "12", "1", ""}) EXPECT_FALSE(KvUtils::IsXtra(k)) << k;
    // Cheat worlds are a narrower group than the extra ones: XO and XT are in both, XF is extra
    // only.
    EXPECT_TRUE(KvUtils::IsCheat("XO"));
    EXPECT_TRUE(KvUtils::IsCheat("XT"));
    EXPECT_FALSE(KvUtils::IsCheat("XF"));
}

TEST(KvUtilsTest, PackedColoursAndCopies) {
    // Both calls describe the same half-transparent red; alpha is the top byte in the first and
    // the bottom byte in the second.
    EXPECT_EQ(KvExtensions::ARGBToColor(0x80FF0000u), Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(KvExtensions::RGBAToColor(0xFF000080u), Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(ExtensionMethods::WithZ(Vec2(1, 2), 3), platform::Vec3(1, 2, 3));
}

using Files = test::FoundationEnv;

TEST_F(Files, FreeFolderNames) {
    std::string base = (dir / "Level").string();
    EXPECT_EQ(KvUtils::GetAvailableDirectoryName(base), base);
    fs::create_directories(base);
    // The bare name is tried first, then numbers from 0 are added until a name is free.
    EXPECT_EQ(KvUtils::GetAvailableDirectoryName(base), base + "0");
    fs::create_directories(base + "0");
    EXPECT_EQ(KvUtils::GetAvailableDirectoryName(base), base + "1");
    std::string file = (dir / "plain").string();
    ASSERT_TRUE(KvFile::WriteAllText(file, "x"));
    EXPECT_EQ(KvUtils::GetAvailableDirectoryName(file), file + "0") << "a file of that name counts as taken";
}

TEST_F(Files, TextIsWrittenWithAMarkAndReadWithout) {
    std::string p = (dir / "sub" / "t.txt").string();
    ASSERT_TRUE(KvDirectory::CreateDirectory((dir / "sub").string()));
    ASSERT_TRUE(KvDirectory::CreateDirectory((dir / "sub").string())) << "an existing folder is no error";
    ASSERT_TRUE(KvFile::WriteAllText(p, "h\xC3\xA9llo"));
    // The file begins with the three bytes of the UTF-8 byte order mark, which ReadAllText strips
    // again.
    EXPECT_EQ(test::readBytes(p), "\xEF\xBB\xBFh\xC3\xA9llo");
    EXPECT_EQ(*KvFile::ReadAllText(p), "h\xC3\xA9llo");
    EXPECT_FALSE(KvFile::ReadAllText((dir / "missing").string()));
    struct Case {
        // A string with an explicit length is needed because the wide encodings contain zero
        // bytes, at which a plain literal would end. The UTF-32 LE mark starts with the same FF FE
        // as the UTF-16 LE mark, so the decoder must tell them apart by the two zeros that follow.
        // In the surrogate row, D83C and DFB5 join into the single character U+1F3B5.
        std::string bytes;
        const char* text;
    } cases[] = {
        {std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},                  // UTF-16 LE
        {std::string("\xFE\xFF\0h\xD8\x3C\xDF\xB5", 8), "h\xF0\x9F\x8E\xB5"},  // UTF-16 BE, a surrogate pair
        {std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},                        // UTF-32 LE
        {"plain", "plain"},
    };
    for (auto& c : cases) EXPECT_EQ(KvFile::DecodeText(c.bytes), c.text);
    EXPECT_TRUE(KvFile::Delete(p));
    EXPECT_FALSE(KvFile::Exists(p));
}

}  // namespace
