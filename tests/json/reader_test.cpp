/*
 * Checks json::read from text to Value: which loose forms it accepts, how a number gets its kind,
 * where a problem is placed, and how ReadOptions change all this. Several tests are tables: a text
 * is read, the value is compared through its compact written form or typed reads, and ok() tells
 * whether a problem was noted. A problem and a usable value can come together, so both are
 * checked. The last tests damage a document at random and take a read one apart.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "platform/json/json.h"

namespace json = zt::platform::json;
using json::NumberKind;
using json::Value;

namespace {
std::string compact(const Value& v) { return json::write(v); }
}  // namespace

// clean stands apart from expected because the reader can go on and complain at once: an unknown
// escape still gives ["ab"] but leaves a problem, while a missing comma gives a value and no
// problem.
struct LenientCase {
    const char* name;
    std::string text;
    const char* expected;  // compact text of what is read
    bool clean;            // read without any problem
};

TEST(JsonReader, ReadsTheLenientDialect) {
    const LenientCase cases[] = {
        {"byte order mark", "\xEF\xBB\xBF{\"a\":1}", R"({"a":1})", true},
        {"missing comma", R"({"a":1 "b":2})", R"({"a":1,"b":2})", true},
        {"trailing commas", R"({"a":[1,2,],})", R"({"a":[1,2]})", true},
        {"runs of commas", "[,,1,,2,,]", "[1,2]", true},
        {"repeated key keeps first place", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})", true},
        {"CRLF and tabs", "{\r\n\t\"a\" :\t[ 1 ,\r\n 2 ]\r\n}\r\n", R"({"a":[1,2]})", true},
        {"raw tab and line feed in text", "[\"a\tb\nc\"]", R"(["a\tb\nc"])", true},
        {"escapes", R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\/\b\f\n\r\t"])", true},
        {"text after the value", R"({"a":1} trailing ] junk)", R"({"a":1})", true},
        {"only the first value", "1 2", "1", true},
        {"unknown escape dropped", R"(["a\qb"])", R"(["ab"])", false},
        {"unknown escape before a multi-byte char", "[\"a\\\xC3\xA9z\"]", R"(["az"])", false},
        {"unclosed text ends at the end", "\"abc", R"("abc")", false},
        {"missing value", R"({"a":,"b":2})", R"({"a":null,"b":2})", false},
        {"bare word breaks the object", R"({"a":nope})", "null", false},
        {"capitalised word is a bare word", "[True]", "null", false},
        {"key without colon", R"({"a" 1})", "null", false},
        {"broken list inside a list: reading goes on after the word", "[[1,bad],2]", "[null]", false},
        {"broken object inside an object", R"({"x":{"a":nope},"y":2})", R"({"x":null})", false},
        {"end of input inside", R"({"a":[1,2)", "null", false},
        {"stray closer in a list", "[1}]", "null", false},
        {"non-text key", R"({1:2})", "null", false},
    };
    // In [[1,bad],2] reading resumes right after the word bad with null for the inner list. The
    // first ] then closes the outer list, and ,2] is left as text after the value, hence [null].
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json::ReadResult r = json::read(c.text);
        EXPECT_EQ(compact(r.value), c.expected);
        EXPECT_EQ(r.ok(), c.clean) << (r.problem ? r.problem->describe() : "");
    }
}

// value is a double for both kinds, so a Single row holds the widened float: double(0.1f) is not
// the double 0.1.
struct NumberCase {
    const char* text;
    NumberKind kind;
    double value;
    bool clean;
};

// The point alone picks the kind. 1E-05 has none, so it is tried as an integer, fails and becomes
// integer 0 with a problem; 1.0E-05 has one and reads as a float.
TEST(JsonReader, GameNumberRulesTellIntegersFromFloatsByThePoint) {
    const NumberCase cases[] = {
        {"2", NumberKind::Integer, 2, true},
        {"-17", NumberKind::Integer, -17, true},
        {"007", NumberKind::Integer, 7, true},
        {"2147483647", NumberKind::Integer, 2147483647, true},
        {"2.5", NumberKind::Single, 2.5, true},
        {"0.1", NumberKind::Single, double(0.1f), true},
        {"1.5e3", NumberKind::Single, 1500, true},
        {"1.0E-05", NumberKind::Single, double(1e-5f), true},
        {"-0.5", NumberKind::Single, -0.5, true},
        // Tokens that do not read as their kind are 0 of that kind.
        {"1E-05", NumberKind::Integer, 0, false},
        {"3000000000", NumberKind::Integer, 0, false},
        {"1.2.3", NumberKind::Single, 0, false},
        {"1.0e99", NumberKind::Single, 0, false},
        {"12abc", NumberKind::Integer, 0, false},
        {"-", NumberKind::Integer, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The closing bracket ends the token, and a size of 1 shows that an unreadable number
        // still fills its place in the list.
        json::ReadResult r = json::read(std::string("[") + c.text + "]");
        ASSERT_EQ(r.value.size(), 1u);
        const Value& v = r.value[0];
        ASSERT_TRUE(v.isNumber());
        EXPECT_EQ(v.numberKind(), c.kind);
        EXPECT_EQ(v.asDouble(), c.value);
        EXPECT_EQ(r.ok(), c.clean);
    }
}

// Short decimals take a quicker way than the general routine; the float must be the same.
TEST(JsonReader, EveryDecimalReadsAsTheNearestFloat) {
    std::mt19937 rng(99);
    for (int i = 0; i < 200000; ++i) {
        std::string digits = std::to_string(rng() % 100000000);
        // The point may fall before the first digit or after the last, and the gap is then filled.
        // With digits 1234, a point at 0 gives 0.1234, and one at 4 gives 1234. plus one more
        // random digit.
        size_t point = rng() % (digits.size() + 1);
        std::string text = (rng() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        if (point == 0) text.insert(text.find('.'), "0");
        if (text.back() == '.') text += std::to_string(rng() % 10);
        float expected = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        Value v = json::read("[" + text + "]").value[0];
        ASSERT_EQ(v.numberKind(), NumberKind::Single) << text;
        float got = v.asFloat();
        // Comparing bytes also tells -0.0 from 0.0, which == takes as equal.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " read as " << got;
    }
}

// With gameNumbers off, whole numbers stay 64-bit integers, an exponent without a point gives a
// double, and a whole number past 64 bits, such as 2 to the power 64, becomes a double too.
TEST(JsonReader, WideNumbersKeepLargeIntegersAndExponents) {
    json::ReadOptions wide;
    wide.gameNumbers = false;
    auto r = json::read("[9223372036854775807, -9223372036854775808, 9007199254740993, 1E-05, 1e400, 18446744073709551616]",
                        wide);
    ASSERT_EQ(r.value.size(), 6u) << json::write(r.value);
    EXPECT_EQ(r.value[0].asInt(), INT64_MAX);
    EXPECT_EQ(r.value[1].asInt(), INT64_MIN);
    EXPECT_EQ(r.value[2].asInt(), 9007199254740993);  // beyond a double's exact range
    EXPECT_EQ(r.value[3].numberKind(), NumberKind::Double);
    EXPECT_EQ(r.value[3].asDouble(), 1e-05);
    EXPECT_EQ(r.value[4].asDouble(), 0);  // overflow is a problem, read as 0
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.value[5].asDouble(), 18446744073709551616.0);
}

TEST(JsonReader, UnicodeEscapesBecomeUtf8) {
    // The raw literal hands the backslashes to the reader. d83d and de00 form one pair, U+1F600,
    // written as the four bytes F0 9F 98 80; a half without its partner becomes U+FFFD, bytes EF
    // BF BD.
    auto r = json::read(R"(["\u00e9\u65e5\ud83d\ude00", "\ud83d", "\ude00x", "\u12", "\u0041\u0000z"])");
    ASSERT_EQ(r.value.size(), 5u);
    EXPECT_EQ(r.value[0].asString(), "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    EXPECT_EQ(r.value[1].asString(), "\xEF\xBF\xBD");   // lone high surrogate
    EXPECT_EQ(r.value[2].asString(), "\xEF\xBF\xBDx");  // lone low surrogate
    EXPECT_EQ(r.value[3].asString(), "12");             // too few digits: escape dropped
    EXPECT_EQ(r.value[4].asString(), std::string("A\0z", 3));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.problem->message.find("surrogate"), std::string::npos);
}

// line and column count from 1. An unclosed list or text is placed at its opening character, a
// missing colon at the character found instead, and an empty text at its end. A tab counts as one
// column.
struct MalformedCase {
    const char* name;
    std::string text;
    const char* message;  // part of the first problem's message
    int line, column;
};

TEST(JsonReader, MalformedTextGivesNothingWithAPosition) {
    const MalformedCase cases[] = {
        {"empty", "", "empty text", 1, 1},
        {"only blanks", " \r\n\t", "empty text", 2, 2},
        {"truncated object", "{\n  \"a\": [1, 2", "list not closed", 2, 8},
        {"truncated key", "{\"ab", "text not closed", 1, 2},
        {"truncated escape", "{\"a\":\"x\\", "text not closed", 1, 6},
        {"bad unicode escape", "{\"a\":\"\\uZZZZ\" 1}", "four hexadecimal digits", 1, 7},
        {"missing colon", "{\n\"bpm\" 120}", "expected ':' after the key \"bpm\"", 2, 7},
        {"bare word", "[1, maybe]", "unknown word \"maybe\"", 1, 5},
        {"non-ASCII word", "[1, \xC3\xBCn\xC3\xAF]", "unknown word \"\xC3\xBCn\xC3\xAF\"", 1, 5},
        {"binary word", "[1, x\xFF\xC3y\xE0\x80]", "unknown word \"x??y??\"", 1, 5},
        {"stray closer", "]", "unexpected ']'", 1, 1},
        {"deep lists", std::string(100000, '['), "nesting deeper than 256", 1, 257},
        {"deep objects", [] {
             // Each level adds the five characters {"a": so the 257th brace, the first past the
             // limit, stands in column 1 + 5 * 256 = 1281.
             std::string s;
             for (int i = 0; i < 50000; ++i) s += "{\"a\":";
             return s;
         }(), "nesting deeper than 256", 1, 1 + 5 * 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json::ReadResult r = json::read(c.text);
        // The first problem is the one kept: in the bad unicode escape case the loose 1 after the
        // text breaks the object, yet the report names the escape before it.
        ASSERT_TRUE(r.problem.has_value());
        EXPECT_NE(r.problem->message.find(c.message), std::string::npos) << r.problem->message;
        EXPECT_EQ(r.problem->line, c.line);
        EXPECT_EQ(r.problem->column, c.column);
        EXPECT_TRUE(r.value.isNull()) << json::write(r.value);
    }
    EXPECT_EQ(json::read("{\n\"bpm\" 120}").problem->describe(),
              "line 2, column 7: expected ':' after the key \"bpm\"");
}

// Under strict a problem makes the whole value null. By default the first three texts below still
// give a value: a dropped escape, a 0, and the object in front of the loose x.
TEST(JsonReader, StrictModeStopsAtTheFirstProblem) {
    json::ReadOptions strict;
    strict.strict = true;
    EXPECT_TRUE(json::read(R"({"a":[1,2,],"b":"x"})", strict).ok());  // the dialect's own leniencies stay
    for (const char* text : {R"({"a":"\q"})", R"({"a":1E-05})", R"({"a":1} x)", R"([[1,bad],2])"}) {
        SCOPED_TRACE(text);
        auto r = json::read(text, strict);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.value.isNull());
    }
}

// exponentIsFloat makes 1E-05 a float without a point. With reportUnreadableNumbers off, a bad
// number becomes 0 of its kind and is no problem, so strict does not refuse the text: 1.2.3 has a
// point and gives float 0, a lone minus gives integer 0.
TEST(JsonReader, SaveFileNumberRules) {
    json::ReadOptions save;
    save.strict = true;
    save.exponentIsFloat = true;
    save.reportUnreadableNumbers = false;
    auto r = json::read(R"([1E-05, 2e3, 7, 2147483648, 1.2.3, -])", save);
    ASSERT_TRUE(r.ok()) << r.problem->describe();
    ASSERT_EQ(r.value.size(), 6u);
    EXPECT_EQ(r.value[0].numberKind(), NumberKind::Single);
    EXPECT_EQ(r.value[0].asFloat(), 1e-05f);
    EXPECT_EQ(r.value[1].asFloat(), 2000.0f);
    EXPECT_TRUE(r.value[2].isInteger());
    EXPECT_TRUE(r.value[3].isInteger());  // out of range: 0 by the rules, no problem
    EXPECT_EQ(r.value[3].asInt(), 0);
    EXPECT_EQ(r.value[4].numberKind(), NumberKind::Single);
    EXPECT_EQ(r.value[4].asFloat(), 0.0f);
    EXPECT_EQ(r.value[5].asInt(), 0);
    // Everything else stays a problem that refuses the text.
    EXPECT_FALSE(json::read(R"({"a":"\u12"})", save).ok());
}

TEST(JsonReader, CommentsOnlyWhenAsked) {
    const char* text = "// level\n{\"a\": /* one */ 1, // end\n\"b\":2}";
    EXPECT_TRUE(json::read(text).value.isNull());
    json::ReadOptions o;
    o.comments = true;
    auto r = json::read(text, o);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(compact(r.value), R"({"a":1,"b":2})");
    EXPECT_FALSE(json::read("[1 /* open", o).ok());
}

// Random bytes and damaged documents: the reader must return, whatever it reads.
TEST(JsonReader, SurvivesDamagedInput) {
    // A valid document with a few edits stays mostly whole, so the damage reaches deep into the
    // reader; purely random bytes would mostly fail at the start.
    const std::string base =
        "\xEF\xBB\xBF{\"pathData\": \"RRRR\", \"settings\": {\"version\": 2, \"bpm\": 100.5, \"a\\u00e9\": [1, -2.5, "
        "true, null, \"x\\ty\"]}, \"actions\": [{\"floor\": 1, \"eventType\": \"Twirl\"}]}";
    std::mt19937 rng(1234);
    const char alphabet[] = "{}[],:\"\\u0123456789.-eE tfnrl/*\xEF\xBB\xBF\xD8";
    json::ReadOptions withComments;
    withComments.comments = true;
    for (int i = 0; i < 3000; ++i) {
        std::string s = base;
        int edits = 1 + int(rng() % 8);
        for (int k = 0; k < edits && !s.empty(); ++k) {
            size_t at = rng() % s.size();
            switch (rng() % 3) {
            case 0: s.erase(at, 1 + rng() % 4); break;
            // sizeof counts the closing zero of the literal, hence the minus one.
            case 1: s.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            default: s[at] = char(rng() % 256); break;
            }
        }
        if (i % 3 == 0) s.resize(rng() % (s.size() + 1));
        json::ReadResult r = json::read(s, i % 2 ? withComments : json::ReadOptions{});
        if (r.problem) {
            ASSERT_LE(r.problem->offset, s.size());
            ASSERT_FALSE(r.problem->message.empty());
        }
        // Whatever was read writes out and reads back the same.
        std::string w = json::write(r.value);
        // Numbers compare by value, so a whole float that comes back as an integer still counts as
        // equal.
        ASSERT_EQ(json::read(w).value, r.value) << s;
    }
}

TEST(JsonReader, PartsOfADocumentOutliveItAndChangeLikeAnyValue) {
    // A read document keeps its lists and members in storage of its own; a
    // part moved out must stay whole once the rest is dropped, and growing,
    // shrinking, copying and moving it again must not touch what is freed.
    Value events, settings;
    {
        json::ReadResult r = json::read(
            R"({"settings":{"bpm":100,"tag":"a name longer than sixteen bytes"},)"
            R"("actions":[{"floor":1,"eventType":"Twirl"},{"floor":2,"list":[1,2,3],"deep":{"a":[[4]]}}]})");
        ASSERT_TRUE(r.ok());
        events = std::move(r.value["actions"]);
        settings = std::move(r.value.members()["settings"]);
        r.value["actions"].push(1);  // the moved-from list is an ordinary empty one
    }
    EXPECT_EQ(compact(settings), R"({"bpm":100,"tag":"a name longer than sixteen bytes"})");
    Value copy = events;
    events.push(Value::object());
    // The list goes from [1,2,3] to [2,3] and then to [2,3,"four"] before it moves into settings.
    // copy was made before these edits and must still show the first form.
    events[1]["list"].items().erase(events[1]["list"].items().begin());
    events[1]["list"].push("four");
    events[0].members().erase("eventType");
    // Takes the inner [4] and leaves an empty list in its place, hence "a":[[]] in the expected
    // text.
    Value deep = std::move(events[1]["deep"]["a"][0]);
    settings["bpm"] = std::move(events[1]["list"]);
    EXPECT_EQ(compact(events), R"([{"floor":1},{"floor":2,"list":[],"deep":{"a":[[]]}},{}])");
    EXPECT_EQ(compact(settings), R"({"bpm":[2,3,"four"],"tag":"a name longer than sixteen bytes"})");
    EXPECT_EQ(compact(deep), "[4]");
    EXPECT_EQ(compact(copy), R"([{"floor":1,"eventType":"Twirl"},{"floor":2,"list":[1,2,3],"deep":{"a":[[4]]}}])");
    events = Value();
    EXPECT_EQ(copy[1]["deep"]["a"][0][0].asInt(), 4);
}
