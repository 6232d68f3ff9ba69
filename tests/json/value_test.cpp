/*
 * Checks the types a document is built from: Key, which holds short names inline, Object, which
 * keeps its members in order and adds a hash index when large, and Value, which holds a scalar or
 * a container. The tests build them directly, without reading any text, and look at copies, moves,
 * lookups and conversions.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/json/json.h"

namespace json = zt::platform::json;
using json::Value;

TEST(JsonKey, HoldsNamesOfAnyLengthThroughCopiesAndMoves) {
    // 14, 15 and 16 bytes straddle the inline limit; the middle one has a zero byte.
    for (std::string name : {std::string(), std::string("floor"), std::string("positionOffset"),
                             std::string("a\0cdefghijklmn", 15), std::string("minVsUltraStatic"),
                             std::string(300, 'x')}) {
        SCOPED_TRACE(name.size());
        json::Key k(name);
        EXPECT_EQ(k.view(), name);
        json::Key copy(k);
        json::Key moved(std::move(k));
        EXPECT_EQ(copy, name);
        EXPECT_EQ(moved, name);
        EXPECT_TRUE(k.empty());
        // Giving moved a new name afterwards shows that copy has bytes of its own.
        copy = moved;
        moved = json::Key(std::string_view("other"));
        EXPECT_EQ(copy, name);
        EXPECT_EQ(moved, "other");
    }
}

TEST(JsonObject, KeepsInsertionOrderAndReplacesInPlaceAtAnySize) {
    // Past sixteen keys the object switches to its hash index; order and
    // in-place replacement must not change when it does.
    for (int count : {5, 40, 2000}) {
        json::Object o;
        // For a count of 5 the keys go in as k5, k4, k3, k2, k1, so insertion order differs from
        // sorted order. The first key is set again below and must keep place 0.
        for (int i = 0; i < count; ++i) o.set("k" + std::to_string(count - i), Value(i));
        o.set("k" + std::to_string(count), Value("first again"));
        ASSERT_EQ(o.size(), size_t(count));
        EXPECT_EQ(o.at(0).key, "k" + std::to_string(count));
        EXPECT_EQ(o.at(0).value.asString(), "first again");
        for (int i = 1; i < count; ++i) {
            ASSERT_EQ(o.at(size_t(i)).key, "k" + std::to_string(count - i));
            const Value* v = o.find("k" + std::to_string(count - i));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->asInt(), i);
        }
        EXPECT_FALSE(o.contains("missing"));
        EXPECT_TRUE(o.erase("k1"));
        EXPECT_FALSE(o.contains("k1"));
        EXPECT_TRUE(o.contains("k2"));
        EXPECT_EQ(o.size(), size_t(count - 1));
    }
}

TEST(JsonValue, TypedReadsFallBackAndContainersNeverAlias) {
    Value v = Value::object();
    v["n"] = 3.75;
    v["list"].push(1);
    v["list"].push("two");
    EXPECT_EQ(v["n"].asInt(), 3);
    EXPECT_FLOAT_EQ(v["n"].asFloat(), 3.75f);
    EXPECT_EQ(v["n"].asString("none"), "none");
    // as_const picks the const lookup, which falls back; the plain [] would insert the missing
    // key.
    EXPECT_EQ(std::as_const(v)["missing"].asInt(7), 7);
    EXPECT_TRUE(std::as_const(v)["missing"].isNull());
    EXPECT_FALSE(v.contains("missing"));  // const lookups do not insert
    EXPECT_EQ(v["list"].size(), 2u);
    EXPECT_TRUE(std::as_const(v)["list"][5].isNull());
    EXPECT_TRUE(std::as_const(v)["list"][-1].isNull());

    // Asking a scalar for its container must not turn it into one.
    Value s = "text";
    s.items().push_back(1);
    s.members()["x"] = 1;
    EXPECT_EQ(s, Value("text"));

    EXPECT_EQ(Value(1), Value(1.0));  // numbers compare by value
    EXPECT_NE(Value(1), Value(true));
    // UINT64_MAX does not fit a signed 64-bit integer, so it is held as a double.
    EXPECT_EQ(Value(uint64_t(UINT64_MAX)).numberKind(), json::NumberKind::Double);
    EXPECT_EQ(Value(int64_t(INT64_MIN)).asInt(), INT64_MIN);
    // A double beyond the integer range is clamped to the nearest end.
    EXPECT_EQ(Value(1e300).asInt(), INT64_MAX);
}
