#include "platform/json/value.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace zt::platform::json {

// ---- Object ---------------------------------------------------------------

namespace {
// Keys are short names: mix them eight bytes at a time.
inline size_t hashKey(std::string_view k) {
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
    index_.reset();
}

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
    return put(Key(key), Value());
}

bool Object::erase(std::string_view key) {
    long i = indexOf(key);
    if (i < 0) return false;
    members_.erase(members_.begin() + i);
    rebuildIndex();
    return true;
}

bool Object::operator==(const Object& o) const {
    if (members_.size() != o.members_.size()) return false;
    for (size_t i = 0; i < members_.size(); ++i)
        if (!(members_[i].key == o.members_[i].key) || members_[i].value != o.members_[i].value) return false;
    return true;
}

// ---- Value ----------------------------------------------------------------

const Value& Value::nullValue() {
    static const Value v;
    return v;
}

bool Value::asBool(bool fallback) const {
    if (auto b = std::get_if<bool>(&v_)) return *b;
    return fallback;
}

int64_t Value::asInt(int64_t fallback) const {
    auto n = std::get_if<Number>(&v_);
    if (!n) return fallback;
    if (n->kind == NumberKind::Integer) return n->integer;
    double d = n->value;
    if (std::isnan(d)) return fallback;
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return int64_t(d);
}

double Value::asDouble(double fallback) const {
    if (auto n = std::get_if<Number>(&v_)) return n->value;
    return fallback;
}

const std::string& Value::asString() const {
    static const std::string empty;
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    return empty;
}

std::string Value::asString(std::string_view fallback) const {
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    return std::string(fallback);
}

const Array& Value::items() const {
    static const Array empty;
    if (auto a = std::get_if<Array>(&v_)) return *a;
    return empty;
}

Array& Value::items() {
    if (isNull()) v_ = Array();
    if (auto a = std::get_if<Array>(&v_)) return *a;
    // Asking a scalar for its items: hand out a scratch array that belongs to
    // nothing, so a mistaken write cannot corrupt the value.
    thread_local Array scratch;
    scratch.clear();
    return scratch;
}

const Object& Value::members() const {
    static const Object empty;
    if (auto o = std::get_if<Object>(&v_)) return *o;
    return empty;
}

Object& Value::members() {
    if (isNull()) v_ = Object();
    if (auto o = std::get_if<Object>(&v_)) return *o;
    thread_local Object scratch;
    scratch.clear();
    return scratch;
}

size_t Value::size() const {
    if (auto a = std::get_if<Array>(&v_)) return a->size();
    if (auto o = std::get_if<Object>(&v_)) return o->size();
    return 0;
}

const Value* Value::find(std::string_view key) const {
    if (auto o = std::get_if<Object>(&v_)) return o->find(key);
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : nullValue();
}

Value& Value::operator[](std::string_view key) { return members()[key]; }

const Value& Value::itemAt(size_t i) const {
    auto a = std::get_if<Array>(&v_);
    return a && i < a->size() ? (*a)[i] : nullValue();
}

Value& Value::itemAt(size_t i) {
    auto a = std::get_if<Array>(&v_);
    if (a && i < a->size()) return (*a)[i];
    thread_local Value scratch;
    scratch = Value();
    return scratch;
}

bool Value::operator==(const Value& o) const {
    if (type() != o.type()) return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(v_) == std::get<bool>(o.v_);
    case Type::Number: {
        const Number &a = num(), &b = o.num();
        if (a.kind == NumberKind::Integer && b.kind == NumberKind::Integer) return a.integer == b.integer;
        return a.value == b.value;
    }
    case Type::String: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
    case Type::Array: return std::get<Array>(v_) == std::get<Array>(o.v_);
    case Type::Object: return std::get<Object>(v_) == std::get<Object>(o.v_);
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
