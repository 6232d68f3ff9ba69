// JSON values: null, bool, number, string, array and insertion-ordered object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/arena.h"
#include "platform/json/key.h"

namespace zt::platform::json {

// In this order: the kinds from String on hold memory of their own.
enum class Type { Null, Bool, Number, String, Array, Object };

// How a number was written or made. The game's files tell 32-bit integers from
// 32-bit floats by the decimal point, so the kind survives a read and a write.
enum class NumberKind { Integer, Single, Double };

struct Number {
    double value = 0;
    int64_t integer = 0;  // exact when kind is Integer
    NumberKind kind = NumberKind::Integer;
};

class Value;


// Members keep the order they were first added in; setting an existing key
// replaces its value in place. Large objects get a hash index so that reading
// a file with thousands of keys stays linear; small ones are searched in order.
class Object {
public:
    struct Member;
    using iterator = Member*;
    using const_iterator = const Member*;

    Object();
    Object(const Object& o);
    Object(Object&& o) noexcept;
    Object& operator=(const Object& o);
    Object& operator=(Object&& o) noexcept;
    ~Object();

    size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Inserts a null member at the end when the key is new.
    Value& operator[](std::string_view key);
    // Replaces in place or appends; returns the stored value.
    Value& set(std::string_view key, Value v);
    Value& set(std::string&& key, Value&& v);
    Value& set(const char* key, Value v);
    bool erase(std::string_view key);
    void clear();
    void reserve(size_t n);

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    const Member& at(size_t i) const;

    bool operator==(const Object& o) const;  // same members in the same order

private:
    friend struct detail::Build;
    static constexpr size_t kIndexFrom = 16;
    Value& put(Key&& key, Value&& v);
    long indexOf(std::string_view key) const;
    void rebuildIndex();
    void indexInsert(uint32_t slot);

    detail::Vec<Member> members_;
    // Open addressing: member position + 1, 0 = free. Held by pointer so that
    // small objects (nearly all) stay small.
    std::unique_ptr<std::vector<uint32_t>> index_;
};

// A list of values, with the std::vector operations the game uses.
using Array = detail::Vec<Value>;

class Value {
public:
    Value() {}
    Value(std::nullptr_t) {}
    Value(bool b) : b_(b), t_(Type::Bool) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) : n_(makeInteger(i)), t_(Type::Number) {}
    Value(float f) : n_{double(f), 0, NumberKind::Single}, t_(Type::Number) {}
    Value(double d) : n_{d, 0, NumberKind::Double}, t_(Type::Number) {}
    Value(Number n) : n_(n), t_(Type::Number) {}
    Value(const char* s) : s_(s), t_(Type::String) {}
    Value(std::string_view s) : s_(s), t_(Type::String) {}
    Value(std::string s) : s_(std::move(s)), t_(Type::String) {}
    Value(Array a) : a_(std::move(a)), t_(Type::Array) {}
    Value(Object o) : o_(std::move(o)), t_(Type::Object) {}
    // Bars Value(ptr) from silently becoming a bool.
    template <class T> Value(T*) = delete;

    Value(const Value& o);
    // Null, booleans and numbers are copied as bytes; only texts and
    // containers have work to do, out of line.
    Value(Value&& o) noexcept {
        if (o.t_ < Type::String) std::memcpy(static_cast<void*>(this), &o, sizeof(Value));
        else moveFrom(o);
    }
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value() {
        if (t_ >= Type::String) destroy();
    }

    static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
    static Value object() { return Value(Object()); }

    Type type() const { return t_; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isInteger() const { return isNumber() && num().kind == NumberKind::Integer; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads with a fallback for any other kind. Numbers convert among
    // themselves (a float truncates towards zero into an integer, clamped).
    bool asBool(bool fallback = false) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return float(asDouble(fallback)); }
    const std::string& asString() const;  // empty when not a string
    std::string asString(std::string_view fallback) const;
    const Number* number() const { return t_ == Type::Number ? &n_ : nullptr; }
    NumberKind numberKind() const { return isNumber() ? num().kind : NumberKind::Integer; }

    // Containers: the const forms give an empty one for any other kind; the
    // mutable forms turn a null value into an empty container first.
    const Array& items() const;
    Array& items();
    const Object& members() const;
    Object& members();
    size_t size() const;  // items or members; 0 otherwise

    // Lookups that read as null when absent (const) or insert (mutable).
    const Value& operator[](std::string_view key) const;
    Value& operator[](std::string_view key);
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    // Items by position; out of range reads as null (the mutable form then
    // gives a detached null, so writing to it changes nothing).
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    const Value& operator[](I i) const { return itemAt(position(i)); }
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value& operator[](I i) { return itemAt(position(i)); }
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void push(Value v) { items().push_back(std::move(v)); }

    // Numbers compare by value (1 equals 1.0); everything else structurally.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value& nullValue();

private:
    friend struct detail::Build;
    template <class T> static Number makeInteger(T i) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (i > uint64_t(INT64_MAX)) return Number{double(i), 0, NumberKind::Double};
        }
        return Number{double(i), int64_t(i), NumberKind::Integer};
    }
    template <class I> static size_t position(I i) {
        if constexpr (std::is_signed_v<I>) {
            if (i < 0) return SIZE_MAX;
        }
        return size_t(i);
    }
    const Value& itemAt(size_t i) const;
    Value& itemAt(size_t i);
    const Number& num() const { return n_; }
    void moveFrom(Value& o) noexcept;  // into this raw storage; o keeps its kind, emptied
    void destroy() noexcept;           // of a text or a container

    union {
        bool b_;
        Number n_;
        std::string s_;
        Array a_;
        Object o_;
    };
    Type t_ = Type::Null;
};

struct Object::Member {
    Key key;
    Value value;
};

const char* typeName(Type t);

}  // namespace zt::platform::json
