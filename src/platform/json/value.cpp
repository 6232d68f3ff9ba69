/*
 * Holds a JSON tree in memory: a value that carries one of six kinds behind a tag, and an object
 * that keeps its members in insertion order. Reads of the wrong kind or of a missing key give a
 * fallback, an empty container or a shared null instead of failing, while non-const access turns a
 * null into the container asked for. Object lookups go through one position search, which scans
 * small objects and probes a hash table of member positions in larger ones. Whatever adds, removes
 * or shifts members has to keep that table in step.
 */
#include "platform/json/value.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace zt::platform::json {

// ---- Object ---------------------------------------------------------------

namespace {
// Keys are short names: mix them eight bytes at a time.
inline size_t hashKey(std::string_view k) {
    // The length goes into the seed because the tail below is padded with zero bytes: without it
    // "a" and "a" followed by a zero byte would hash alike.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ k.size();
    const char* p = k.data();
    size_t n = k.size();
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return size_t(h ^ (h >> 32));
}
}  // namespace

Object::Object() = default;
// The index holds positions, not pointers, so a plain copy of it fits the copied members.
Object::Object(const Object& o)
    : members_(o.members_), index_(o.index_ ? std::make_unique<std::vector<uint32_t>>(*o.index_) : nullptr) {}
Object::Object(Object&& o) noexcept = default;
Object& Object::operator=(const Object& o) {
    if (this != &o) *this = Object(o);
    return *this;
}
Object& Object::operator=(Object&& o) noexcept = default;
Object::~Object() = default;

size_t Object::size() const { return members_.size(); }
bool Object::empty() const { return members_.empty(); }
bool Object::contains(std::string_view key) const { return indexOf(key) >= 0; }
Object::iterator Object::begin() { return members_.begin(); }
Object::iterator Object::end() { return members_.end(); }
Object::const_iterator Object::begin() const { return members_.begin(); }
Object::const_iterator Object::end() const { return members_.end(); }
const Object::Member& Object::at(size_t i) const { return members_.at(i); }
void Object::reserve(size_t n) { members_.reserve(n); }

void Object::clear() {
    members_.clear();
    // A table left behind would send lookups to positions that no longer exist.
    index_.reset();
}

// Position of the key, or -1. Table entries are the position plus one, so 0 can mean a free slot.
// Probing steps to the next slot and wraps through the mask, which needs a power-of-two size; it
// ends because at least half of the slots stay free.
long Object::indexOf(std::string_view key) const {
    if (!index_) {
        for (size_t i = 0; i < members_.size(); ++i)
            if (members_[i].key == key) return long(i);
        return -1;
    }
    const std::vector<uint32_t>& index = *index_;
    size_t mask = index.size() - 1;
    for (size_t s = hashKey(key) & mask;; s = (s + 1) & mask) {
        uint32_t e = index[s];
        if (e == 0) return -1;
        if (members_[e - 1].key == key) return long(e - 1);
    }
}

// Needs an existing table with a free slot, and the member already in place, since its key is read
// from there. Repeats are not looked for: callers pass positions whose keys are not in the table
// yet.
void Object::indexInsert(uint32_t pos) {
    std::vector<uint32_t>& index = *index_;
    size_t mask = index.size() - 1;
    size_t s = hashKey(members_[pos].key) & mask;
    while (index[s] != 0) s = (s + 1) & mask;
    index[s] = pos + 1;
}

void Object::rebuildIndex() {
    if (members_.size() < kIndexFrom) {
        index_.reset();
        return;
    }
    // The table doubles until it has at least two slots per member: 100 members need 200 and get
    // 256, which lasts until the 129th member makes put() rebuild it.
    size_t cap = 32;
    while (cap < members_.size() * 2) cap <<= 1;
    if (!index_) index_ = std::make_unique<std::vector<uint32_t>>();
    index_->assign(cap, 0);
    for (size_t i = 0; i < members_.size(); ++i) indexInsert(uint32_t(i));
}

const Value* Object::find(std::string_view key) const {
    long i = indexOf(key);
    return i < 0 ? nullptr : &members_[size_t(i)].value;
}

Value* Object::find(std::string_view key) {
    long i = indexOf(key);
    return i < 0 ? nullptr : &members_[size_t(i)].value;
}

std::ostream& operator<<(std::ostream& os, const Key& k) { return os << k.view(); }

// A repeated key keeps its place and its stored key; only the value changes. The returned
// reference holds only until members are added or erased.
Value& Object::put(Key&& key, Value&& v) {
    long i = indexOf(key);
    if (i >= 0) {
        members_[size_t(i)].value = std::move(v);
        return members_[size_t(i)].value;
    }
    members_.push_back(Member{std::move(key), std::move(v)});
    if (members_.size() >= kIndexFrom) {
        if (!index_ || index_->size() < members_.size() * 2) rebuildIndex();
        else indexInsert(uint32_t(members_.size() - 1));
    }
    return members_.back().value;
}

Value& Object::set(std::string_view key, Value v) { return put(Key(key), std::move(v)); }
Value& Object::set(std::string&& key, Value&& v) { return put(Key(key), std::move(v)); }
Value& Object::set(const char* key, Value v) { return put(Key(key), std::move(v)); }

Value& Object::operator[](std::string_view key) {
    if (Value* v = find(key)) return *v;
    // A missing key is added with a null value, so even reading through this overload can grow the
    // object.
    return put(Key(key), Value());
}

bool Object::erase(std::string_view key) {
    long i = indexOf(key);
    if (i < 0) return false;
    members_.erase(members_.begin() + i);
    // Members after the erased one moved down by one, so their table entries are all off; the
    // rebuild also drops the table once the object is small enough to scan.
    rebuildIndex();
    return true;
}

// Order counts: {"a":1,"b":2} and {"b":2,"a":1} are not equal.
bool Object::operator==(const Object& o) const {
    if (members_.size() != o.members_.size()) return false;
    for (size_t i = 0; i < members_.size(); ++i)
        if (!(members_[i].key == o.members_[i].key) || members_[i].value != o.members_[i].value) return false;
    return true;
}

// ---- Value ----------------------------------------------------------------

Value::Value(const Value& o) : t_(o.t_) {
    switch (o.t_) {
    case Type::Null: break;
    case Type::Bool: b_ = o.b_; break;
    case Type::Number: n_ = o.n_; break;
    case Type::String: new (&s_) std::string(o.s_); break;
    case Type::Array: new (&a_) Array(o.a_); break;
    case Type::Object: new (&o_) Object(o.o_); break;
    }
}

// Expects no live string, list or object in this value, as it constructs over the storage. The
// source keeps its tag and still has to be destroyed.
void Value::moveFrom(Value& o) noexcept {
    switch (o.t_) {
    case Type::String: new (&s_) std::string(std::move(o.s_)); break;
    case Type::Array: new (&a_) Array(std::move(o.a_)); break;
    case Type::Object: new (&o_) Object(std::move(o.o_)); break;
    // Copies the tag along with the payload, hence the return before the assignment below.
    default: std::memcpy(static_cast<void*>(this), &o, sizeof(Value)); return;
    }
    t_ = o.t_;
}

void Value::destroy() noexcept {
    switch (t_) {
    case Type::String: s_.~basic_string(); break;
    case Type::Array: a_.~Array(); break;
    case Type::Object: o_.~Object(); break;
    default: break;
    }
    // With the tag back at null, a second call does nothing.
    t_ = Type::Null;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) *this = Value(o);
    return *this;
}

// Through a temporary: o may live inside this value (v = std::move(v["a"])).
Value& Value::operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    Value taken(std::move(o));
    // Relies on String, Array and Object coming after the plain kinds in Type.
    if (t_ >= Type::String) destroy();
    new (this) Value(std::move(taken));
    return *this;
}

const Value& Value::nullValue() {
    static const Value v;
    return v;
}

bool Value::asBool(bool fallback) const {
    if (t_ == Type::Bool) return b_;
    return fallback;
}

int64_t Value::asInt(int64_t fallback) const {
    if (t_ != Type::Number) return fallback;
    if (n_.kind == NumberKind::Integer) return n_.integer;
    double d = n_.value;
    if (std::isnan(d)) return fallback;
    // The bound is 2^63, one above INT64_MAX, which a double cannot hold exactly. Clamping comes
    // before the cast because casting a double out of range is undefined; in range it cuts towards
    // zero, so -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return int64_t(d);
}

double Value::asDouble(double fallback) const {
    if (t_ == Type::Number) return n_.value;
    return fallback;
}

const std::string& Value::asString() const {
    static const std::string empty;
    if (t_ == Type::String) return s_;
    return empty;
}

std::string Value::asString(std::string_view fallback) const {
    if (t_ == Type::String) return s_;
    return std::string(fallback);
}

const Array& Value::items() const {
    static const Array empty;
    if (t_ == Type::Array) return a_;
    return empty;
}

Array& Value::items() {
    if (isNull()) *this = Value(Array());
    if (t_ == Type::Array) return a_;
    // Asking a scalar for its items: hand out a scratch array that belongs to
    // nothing, so a mistaken write cannot corrupt the value.
    thread_local Array scratch;
    // Every such call on a thread shares this list, so a reference from an earlier call is emptied
    // here.
    scratch.clear();
    return scratch;
}

const Object& Value::members() const {
    static const Object empty;
    if (t_ == Type::Object) return o_;
    return empty;
}

Object& Value::members() {
    if (isNull()) *this = Value(Object());
    if (t_ == Type::Object) return o_;
    thread_local Object scratch;
    scratch.clear();
    return scratch;
}

size_t Value::size() const {
    if (t_ == Type::Array) return a_.size();
    if (t_ == Type::Object) return o_.size();
    return 0;
}

const Value* Value::find(std::string_view key) const {
    if (t_ == Type::Object) return o_.find(key);
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    // Missing keys and non-objects give the shared null, so v["a"]["b"] works on a const value
    // even when "a" is absent.
    return v ? *v : nullValue();
}

// Makes an object of a null value and adds the key if needed; on any other non-object the write
// lands in the scratch object and is lost.
Value& Value::operator[](std::string_view key) { return members()[key]; }

const Value& Value::itemAt(size_t i) const {
    return t_ == Type::Array && i < a_.size() ? a_[i] : nullValue();
}

Value& Value::itemAt(size_t i) {
    if (t_ == Type::Array && i < a_.size()) return a_[i];
    thread_local Value scratch;
    scratch = Value();
    return scratch;
}

bool Value::operator==(const Value& o) const {
    if (type() != o.type()) return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return b_ == o.b_;
    case Type::Number: {
        const Number &a = num(), &b = o.num();
        // Two integers compare as integers, since 2^53 and 2^53 + 1 are the same double. Mixed
        // kinds compare as doubles, so integer 1 equals 1.0.
        if (a.kind == NumberKind::Integer && b.kind == NumberKind::Integer) return a.integer == b.integer;
        return a.value == b.value;
    }
    case Type::String: return s_ == o.s_;
    case Type::Array: return a_ == o.a_;
    case Type::Object: return o_ == o.o_;
    }
    return false;
}

const char* typeName(Type t) {
    switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    }
    return "?";
}

}  // namespace zt::platform::json
