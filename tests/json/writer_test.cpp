/*
 * Checks the way from Value to text: how floats are spelled, strings escaped, lists and objects
 * laid out, and files saved. formatFloat and appendString are tested directly with tables, the
 * rest through write() and writeFile(). Much of the expected text follows from the reader, which
 * by default takes a number without a point as an integer, so several tests read the result back
 * and compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/core/paths.h"
#include "platform/json/json.h"

namespace json = zt::platform::json;
using json::NumberKind;
using json::Value;

// digits 0 asks for the shortest text that reads back as the same number, 7 for at most seven
// significant digits. keepPoint turns 2 into 2.0.
struct FloatText {
    double value;
    NumberKind kind;
    int digits;
    bool keepPoint;
    const char* text;
};

TEST(JsonWriter, FloatTextReadsBackUnderTheGameRules) {
    const FloatText cases[] = {
        {1e-05f, NumberKind::Single, 0, false, "1.0E-05"},  // never "1E-05", which reads as the integer 0
        {0.0001f, NumberKind::Single, 0, false, "0.0001"},
        {0.1f, NumberKind::Single, 0, false, "0.1"},
        {1.5f, NumberKind::Single, 0, false, "1.5"},
        {2.0f, NumberKind::Single, 0, false, "2"},
        {2.0f, NumberKind::Single, 0, true, "2.0"},
        {-0.5f, NumberKind::Single, 0, false, "-0.5"},
        {0.0f, NumberKind::Single, 0, false, "0"},
        {16777216.0f, NumberKind::Single, 0, false, "16777216"},
        {1e10f, NumberKind::Single, 0, false, "10000000000.0"},  // whole but past a 32-bit integer
        {3.4028235e38f, NumberKind::Single, 0, false, "3.4028235E+38"},
        {1.17549435e-38f, NumberKind::Single, 0, false, "1.1754944E-38"},
        {0.1, NumberKind::Double, 0, false, "0.1"},
        {1e-300, NumberKind::Double, 0, false, "1.0E-300"},
        {123456.789, NumberKind::Double, 0, false, "123456.789"},
        // General format of seven digits, as the level files hold floats.
        {12345678.0f, NumberKind::Single, 7, false, "1.234568E+07"},
        {1234567.0f, NumberKind::Single, 7, false, "1234567"},
        {0.9f, NumberKind::Single, 7, false, "0.9"},
        {1.0f / 3.0f, NumberKind::Single, 7, false, "0.3333333"},
        {1e-05f, NumberKind::Single, 7, false, "1.0E-05"},
        {std::numeric_limits<double>::quiet_NaN(), NumberKind::Double, 0, false, "0"},
        {std::numeric_limits<double>::infinity(), NumberKind::Single, 0, false, "0"},
        {1e39, NumberKind::Single, 0, false, "0"},  // beyond a float
    };
    for (const auto& c : cases) {
        std::string text = json::formatFloat(c.value, c.kind, c.digits, c.keepPoint);
        SCOPED_TRACE(text);
        EXPECT_EQ(text, c.text);
        // NaN, infinity and 1e39 are written as 0 and cannot come back as they were; the largest
        // float is skipped along with them.
        if (!std::isfinite(c.value) || c.value > 1e38) continue;
        json::ReadOptions wide;
        // Floats are read under the game rules; doubles need the wide ones, which do not narrow
        // them to a float.
        wide.gameNumbers = c.kind == NumberKind::Single;
        Value back = json::read(text, wide).value;
        ASSERT_TRUE(back.isNumber());
        // Only the shortest form has to restore the number: in seven digits 12345678 is written as
        // 1.234568E+07, which is 12345680.
        if (c.digits == 0 && c.kind == NumberKind::Single) {
            EXPECT_EQ(back.asFloat(), float(c.value));
        } else if (c.digits == 0) {
            EXPECT_EQ(back.asDouble(), c.value);
        }
    }
}

// Here 1e-05 becomes 1E-05, which the default reader takes as integer 0. Text in this style has to
// be read with exponentIsFloat, as in the reader's save file test.
TEST(JsonWriter, GeneralStyleWritesTheSaveFileForms) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.9f, "0.9"},       {1.0f, "1"},          {1e-05f, "1E-05"},         {0.0001f, "0.0001"},
        {-0.25f, "-0.25"},   {1234567.f, "1234567"}, {12345678.f, "1.2345678E+07"}, {1.5e10f, "1.5E+10"},
        {3e9f, "3E+09"},     {-0.0f, "-0.0"},      {3.4028235e38f, "3.4028235E+38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::formatFloat(c.value, NumberKind::Single, 0, false, json::FloatStyle::General), c.text)
            << c.value;
    // Keeping the point has no say in this style.
    EXPECT_EQ(json::formatFloat(2.0f, NumberKind::Single, 0, true, json::FloatStyle::General), "2");
}

TEST(JsonWriter, LayoutOptionsForListsOnOneLineAndBareColons) {
    Value doc = Value::object();
    doc["list"] = Value::array({1, Value::object()});
    doc["list"][1]["k"] = 0.5f;
    doc["n"] = 2;
    json::WriteOptions o;
    o.pretty = true;
    o.indent = "";
    o.blankAfterColon = false;
    o.listsOnOneLine = true;
    // The object breaks its lines even inside a one-line list, and the empty indent leaves the
    // line breaks alone.
    EXPECT_EQ(json::write(doc, o), "{\n\"list\":[1,{\n\"k\":0.5\n}],\n\"n\":2\n}");
}

TEST(JsonWriter, RoundTripsEveryKindCompactAndPretty) {
    Value doc = Value::object();
    doc["pathData"] = "RRRRRRRRRR";
    doc["floats"] = Value::array({1e-05f, 0.1f, 100.5f, -3.25e-20f, 7.0f});
    doc["ints"] = Value::array({0, -1, 2147483647, int(-2147483647 - 1)});
    doc["text"] = "tab\t lf\n quote\" backslash\\ slash/ bell\x07 del\x7f é 日本 😀";
    doc["flags"] = Value::array({true, false, nullptr});
    doc["empty"] = Value::object();
    doc["nested"]["list"] = Value::array({Value::array(), Value::array({Value::object()})});
    for (bool pretty : {false, true})
        for (bool ascii : {false, true}) {
            json::WriteOptions o;
            o.pretty = pretty;
            o.asciiOnly = ascii;
            // Tying the mark to pretty covers reading with and without it in the same four rounds.
            o.byteOrderMark = pretty;
            std::string text = json::write(doc, o);
            SCOPED_TRACE(text);
            if (ascii) {
                // The first three bytes are the mark. In compact form no line feed or tab may
                // appear at all, so those inside the text have to be escaped.
                for (char c : text.substr(pretty ? 3 : 0)) ASSERT_TRUE((c >= 32 && c < 127) || (pretty && (c == '\n' || c == '\t')));
            }
            json::ReadResult r = json::read(text);
            EXPECT_TRUE(r.ok()) << r.problem->describe();
            // 7.0f may come back as an integer and still be equal, because numbers compare by
            // value; the next line checks a float that an integer reading would turn into 0.
            EXPECT_EQ(r.value, doc);
            EXPECT_EQ(r.value["floats"][0].asFloat(), 1e-05f);
            EXPECT_EQ(r.value.members().at(0).key, "pathData");
        }

    // Large integers and doubles need the wide number rules.
    Value wideDoc = Value::array({int64_t(INT64_MAX), int64_t(INT64_MIN), int64_t(9007199254740993), 0.1, 1e-300, 5e-324});
    json::ReadOptions wide;
    wide.gameNumbers = false;
    EXPECT_EQ(json::read(json::write(wideDoc), wide).value, wideDoc);
}

TEST(JsonWriter, EscapesStrings) {
    struct Case {
        std::string in;
        bool ascii;
        const char* out;
    };
    // Bytes that form no character are replaced one by one with U+FFFD: the cut character E6 97
    // gives two, the encoded surrogate ED A0 80 three, and the overlong C0 AF two.
    const Case cases[] = {
        {"a\"b\\c", false, R"("a\"b\\c")"},
        {"\b\f\n\r\t\x01\x1f", false, R"("\b\f\n\r\t\u0001\u001f")"},
        {"/ \x7f \xC3\xA9", false, "\"/ \x7f \xC3\xA9\""},
        {"\x7f \xC3\xA9 \xF0\x9F\x98\x80", true, R"("\u007f \u00e9 \ud83d\ude00")"},
        {"bad \xC3 \xE6\x97 \xED\xA0\x80 \xC0\xAF end", true, R"("bad \ufffd \ufffd\ufffd \ufffd\ufffd\ufffd \ufffd\ufffd end")"},
        {"", false, R"("")"},
    };
    for (const auto& c : cases) {
        std::string out;
        json::appendString(out, c.in, c.ascii);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(JsonWriter, PrettyLayout) {
    Value doc = Value::object();
    doc["a"] = 1;
    doc["b"] = Value::array({true, "x"});
    doc["c"] = Value::object();
    json::WriteOptions o;
    o.pretty = true;
    // An empty object stays {} with no line break inside, even in pretty form.
    EXPECT_EQ(json::write(doc, o), "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t\"x\"\n\t],\n\t\"c\": {}\n}");
    o.indent = "  ";
    o.newline = "\r\n";
    EXPECT_EQ(json::write(Value::array({1}), o), "[\r\n  1\r\n]");
    EXPECT_EQ(json::write(doc), R"({"a":1,"b":[true,"x"],"c":{}})");
}

TEST(JsonWriter, WritesFilesAtomicallyWithAByteOrderMark) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that overlap in separate folders.
    fs::path dir = fs::temp_directory_path() / ("zt_json_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "data.sav").string();
    Value doc = Value::object();
    doc["version"] = 70;
    doc["calibrationPresets"] = Value::array();
    json::WriteOptions o;
    o.byteOrderMark = true;
    std::string error;
    ASSERT_TRUE(json::writeFile(path, doc, o, &error)) << error;
    std::string bytes;
    // Read as raw bytes so that the mark can be seen; json::readFile below takes the same file and
    // gives an equal document.
    ASSERT_TRUE(zt::platform::readFile(path, bytes));
    EXPECT_EQ(bytes, "\xEF\xBB\xBF{\"version\":70,\"calibrationPresets\":[]}");
    auto r = json::readFile(path);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.value, doc);
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "data.sav");  // no temporaries left

    // A file that cannot be read is reported through the same result as a problem in the text.
    auto missing = json::readFile((dir / "none.json").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.problem->message.find("cannot read"), std::string::npos);
    fs::remove_all(dir);
}
