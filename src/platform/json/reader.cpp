#include "platform/json/reader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

#include "platform/core/paths.h"
#include "platform/core/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zt::platform::json {

// The reader fills containers from its scratch stacks in one step: the
// members it hands over were checked for repeats already.
struct detail::Build {
    // Returns whether the object got storage of the arena.
    static bool adopt(Object& o, Arena& arena, std::vector<Object::Member>& from, size_t start) {
        o.members_ = detail::Vec<Object::Member>::adopt(arena, from.data() + start, from.size() - start, relocateMember);
        if (o.members_.size() >= Object::kIndexFrom) o.rebuildIndex();
        return !o.members_.empty();
    }
    // Names a fresh (empty) key with text[0, n), where the text goes on to at least end.
    static void nameKey(Key& k, const char* text, size_t n, const char* end) {
        if (n <= Key::kTag && end - text >= 16) {
            std::memcpy(k.small_, text, 16);  // one fixed-size copy; the tag byte follows
            k.small_[Key::kTag] = char(Key::kTag - n);
        } else {
            k.init(text, n);
        }
    }
    static void put(Object& o, Key&& k, Value&& v) { o.put(std::move(k), std::move(v)); }
    // Moves v into raw storage and leaves it null. Lists and objects hold no
    // pointer into themselves, so they move as bytes; a text may.
    static void relocate(void* to, Value& v) {
        if (v.t_ == Type::String) {
            new (to) Value(std::move(v));
            v.destroy();
        } else {
            std::memcpy(to, static_cast<void*>(&v), sizeof(Value));
            v.t_ = Type::Null;
        }
    }
    static void relocateMember(void* to, Object::Member& m) {
        auto* into = static_cast<Object::Member*>(to);
        new (&into->key) Key(std::move(m.key));
        relocate(&into->value, m.value);
    }
    static void clear(Value& v) {
        if (v.t_ >= Type::String) v.destroy();
    }
    static Object& makeObject(Value& v) {
        clear(v);
        new (&v.o_) Object();
        v.t_ = Type::Object;
        return v.o_;
    }
    static void setArray(Value& v, Array&& a) {
        clear(v);
        new (&v.a_) Array(std::move(a));
        v.t_ = Type::Array;
    }
    static std::string& makeString(Value& v) {
        clear(v);
        new (&v.s_) std::string();
        v.t_ = Type::String;
        return v.s_;
    }
    static void setString(Value& v, const char* p, size_t n) {
        clear(v);
        new (&v.s_) std::string(p, n);
        v.t_ = Type::String;
    }
    static void setNumber(Value& v, Number n) {
        clear(v);
        v.n_ = n;
        v.t_ = Type::Number;
    }
    static void setInteger(Value& v, int64_t i) { setNumber(v, Number{double(i), i, NumberKind::Integer}); }
    static void setSingle(Value& v, float f) { setNumber(v, Number{double(f), 0, NumberKind::Single}); }
    static void setDouble(Value& v, double d) { setNumber(v, Number{d, 0, NumberKind::Double}); }
    static void setBool(Value& v, bool b) {
        clear(v);
        v.b_ = b;
        v.t_ = Type::Bool;
    }
};

namespace {

using Member = Object::Member;
using Build = detail::Build;
using detail::Arena;

// What reading one value gave. A bare word or a stray token is reported to
// the caller, which decides what it breaks.
enum class Got { Value, Nothing, Word, Stray, End };

// Character classes, one table lookup per byte on the hot paths.
enum : uint8_t { kBlank = 1, kBreak = 2, kDigit = 4 };
constexpr auto kClass = [] {
    std::array<uint8_t, 256> t{};
    for (char c : {' ', '\t', '\n', '\r'}) t[uint8_t(c)] = kBlank | kBreak;
    for (char c : {'{', '}', '[', ']', ',', ':', '"'}) t[uint8_t(c)] = kBreak;
    for (char c = '0'; c <= '9'; ++c) t[uint8_t(c)] = kDigit;
    return t;
}();

inline bool isBlank(char c) { return kClass[uint8_t(c)] & kBlank; }
// Characters that end a number or a bare word.
inline bool isBreak(char c) { return kClass[uint8_t(c)] & kBreak; }

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first quote or backslash at or after p, or end.
inline const char* findQuoteOrBackslash(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
        if (mask) return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\') ++p;
    return p;
}

std::string quoteForMessage(std::string_view s) {
    constexpr size_t kMax = 24;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kMax;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t next = i;
        const char32_t cp = decodeUtf8(s, next);
        // Whole UTF-8 characters are kept; control characters and broken bytes
        // (a binary file read as a level) would make the message unreadable.
        if (c < 0x20 || c == 0x7F || (cp == kReplacementChar && next == i + 1)) out += '?';
        else out.append(s.substr(i, next - i));
        i = next;
    }
    if (s.size() > kMax) out += "...";
    return out + "\"";
}

// A cheap fingerprint of a key, so that most new keys of an object are known
// to be new without comparing them with the earlier ones.
inline uint64_t keyBit(std::string_view k) {
    unsigned h = unsigned(k.size()) * 7u;
    if (!k.empty()) h += uint8_t(k.front()) * 3u + uint8_t(k.back()) * 5u + uint8_t(k[k.size() / 2]);
    return uint64_t(1) << (h & 63);
}

// Containers being read keep their items and members here until they close;
// a closed one takes exactly its own, so each container is allocated once.
struct Scratch {
    std::vector<Value> items;
    std::vector<Member> members;
    bool busy = false;
};

// Where a container being read goes when it closes: a value of its own, or
// a slot of a scratch stack, which may have moved while the container was read.
struct Dest {
    Value* direct = nullptr;
    std::vector<Value>* items = nullptr;
    std::vector<Member>* members = nullptr;
    size_t index = 0;
    Value& get() const { return direct ? *direct : items ? (*items)[index] : (*members)[index].value; }
};

class Parser {
public:
    Parser(std::string_view text, const ReadOptions& o, Scratch& scratch)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), opt_(o),
          items_(scratch.items), members_(scratch.members), arena_(Arena::create(text.size() * 3)) {}
    ~Parser() { arena_->finish(adopted_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    ReadResult run() {
        ReadResult r;
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        skipBlank();
        if (p_ == end_) {
            note(p_, "empty text");
        } else {
            const char* at = p_;
            Value v;
            Got g = parseValue(v);
            if (g == Got::Word) note(at, "unknown word " + quoteForMessage(word_));
            else if (g == Got::Stray) note(at, std::string("unexpected '") + *at + "'");
            else if (g == Got::Value && opt_.strict && !abort_) {
                skipBlank();
                if (p_ != end_) note(p_, "text after the value");
            }
            if (g == Got::Value && !abort_) r.value = std::move(v);
        }
        r.problem = std::move(problem_);
        return r;
    }

private:
    void note(const char* at, std::string message) {
        if (opt_.strict) abort_ = true;
        if (problem_) return;
        ReadProblem pr;
        pr.offset = size_t(at - begin_);
        for (const char* c = begin_; c < at; ++c) {
            if (*c == '\n') {
                ++pr.line;
                pr.column = 1;
            } else {
                ++pr.column;
            }
        }
        pr.message = std::move(message);
        problem_ = std::move(pr);
    }

    void fail(const char* at, std::string message) {
        note(at, std::move(message));
        abort_ = true;
    }

    void skipBlank() {
        const char* p = p_;
        while (p < end_ && isBlank(*p)) ++p;
        p_ = p;
        if (opt_.comments) skipComments();
    }

    void skipComments() {
        for (;;) {
            if (end_ - p_ < 2 || p_[0] != '/') return;
            if (p_[1] == '/') {
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else if (p_[1] == '*') {
                const char* start = p_;
                p_ += 2;
                while (p_ < end_ && !(*p_ == '*' && p_ + 1 < end_ && p_[1] == '/')) ++p_;
                if (p_ >= end_) {
                    note(start, "unclosed comment");
                    return;
                }
                p_ += 2;
            } else {
                return;
            }
            while (p_ < end_ && isBlank(*p_)) ++p_;
        }
    }

    bool breaks(char c) const { return isBreak(c) || (opt_.comments && c == '/'); }

    // Reads one value at p_ (blanks already skipped) into out, which is null.
    Got parseValue(Value& out) {
        if (p_ == end_) return Got::End;
        char c = *p_;
        switch (c) {
        case '{': return parseObject(Dest{&out});
        case '[': return parseArray(Dest{&out});
        case '"': parseStringValue(out); return Got::Value;
        case '}': case ']': case ',': case ':':
            return Got::Stray;
        default:
            break;
        }
        if (c == '-' || (kClass[uint8_t(c)] & kDigit)) {
            parseNumber(out);
            return Got::Value;
        }
        const char* start = p_;
        while (p_ < end_ && !breaks(*p_)) ++p_;
        if (p_ == start) ++p_;  // a lone '/' with comments on: still make progress
        std::string_view w(start, size_t(p_ - start));
        if (w == "true") Build::setBool(out, true);
        else if (w == "false") Build::setBool(out, false);
        else if (w == "null") {
        } else {
            word_ = std::string(w.substr(0, 32));
            return Got::Word;
        }
        return Got::Value;
    }

    bool enter(const char* at) {
        if (++depth_ > opt_.maxDepth) {
            fail(at, "nesting deeper than " + std::to_string(opt_.maxDepth) + " levels");
            return false;
        }
        return true;
    }

    Got parseArray(Dest out) {
        const char* open = p_++;
        if (!enter(open)) return Got::Nothing;
        const size_t start = items_.size();
        Got result = Got::Nothing;
        for (;;) {
            skipBlank();
            if (abort_) break;
            if (p_ == end_) {
                note(open, "list not closed before the end of the text");
                break;
            }
            char c = *p_;
            if (c == ',') {
                ++p_;
                continue;
            }
            if (c == ']') {
                ++p_;
                result = Got::Value;
                break;
            }
            if (c == '}' || c == ':') {
                note(p_, std::string("unexpected '") + c + "' in a list");
                ++p_;
                break;
            }
            const char* at = p_;
            Got g;
            if (c == '{' || c == '[') {
                // A broken one counts as null.
                size_t slot = items_.size();
                items_.emplace_back();
                Dest d{nullptr, &items_, nullptr, slot};
                g = c == '{' ? parseObject(d) : parseArray(d);
            } else {
                g = parseValue(items_.emplace_back());
                if (g == Got::Word) items_.pop_back();
            }
            if (g == Got::Word) {
                note(at, "unknown word " + quoteForMessage(word_) + " in a list");
                break;
            }
        }
        --depth_;
        if (result == Got::Value) {
            adopted_ += items_.size() > start;
            Build::setArray(out.get(), Array::adopt(*arena_, items_.data() + start, items_.size() - start, Build::relocate));
        }
        items_.resize(start);
        return result;
    }

    // Where the key of members_[slot] stood before in the object being read, or -1.
    long repeatOf(size_t start, size_t slot, uint64_t& seen) {
        const Key& key = members_[slot].key;
        uint64_t bit = keyBit(key);
        bool maybe = seen & bit;
        seen |= bit;
        if (!maybe) return -1;
        for (size_t i = start; i < slot; ++i)
            if (members_[i].key == key) return long(i);
        return -1;
    }

    Got parseObject(Dest out) {
        const char* open = p_++;
        if (!enter(open)) return Got::Nothing;
        const size_t start = members_.size();
        // Objects past a few dozen members check repeats through the object's own index.
        constexpr size_t kLarge = 48;
        std::optional<Object> large;
        uint64_t seen = 0;
        Got result = Got::Nothing;
        for (;;) {
            skipBlank();
            if (abort_) break;
            if (p_ == end_) {
                note(open, "object not closed before the end of the text");
                break;
            }
            char c = *p_;
            if (c == ',') {
                ++p_;
                continue;
            }
            if (c == '}') {
                ++p_;
                result = Got::Value;
                break;
            }
            if (c != '"') {
                const char* at = p_;
                Value dummy;
                Got g = c == ']' || c == ':' ? (++p_, Got::Stray) : parseValue(dummy);
                if (g == Got::Word) note(at, "unknown word " + quoteForMessage(word_) + " where a key belongs");
                else note(at, std::string("expected a quoted key, found '") + c + "'");
                break;
            }
            // The member is read in place at the top of the scratch stack; a
            // nested container is read aside, since it uses the stack itself.
            const size_t slot = members_.size();
            members_.emplace_back();
            parseKey(members_[slot].key);
            skipBlank();
            if (p_ == end_ || *p_ != ':') {
                note(p_, "expected ':' after the key " + quoteForMessage(members_[slot].key));
                break;
            }
            ++p_;
            skipBlank();
            const char* at = p_;
            Got g;
            if (p_ < end_ && (*p_ == '{' || *p_ == '[')) {
                Dest d{nullptr, nullptr, &members_, slot};
                g = *p_ == '{' ? parseObject(d) : parseArray(d);
            } else {
                g = parseValue(members_[slot].value);
            }
            if (abort_) break;
            Member& m = members_[slot];
            if (g == Got::Word) {
                note(at, "unknown word " + quoteForMessage(word_) + " as the value of " + quoteForMessage(m.key));
                break;
            }
            if (g == Got::End) {
                note(open, "object not closed before the end of the text");
                break;
            }
            if (g == Got::Stray) note(at, "missing value for " + quoteForMessage(m.key));
            if (large) {
                Build::put(*large, std::move(m.key), std::move(m.value));
                members_.pop_back();
                continue;
            }
            long repeat = repeatOf(start, slot, seen);
            if (repeat >= 0) {
                members_[size_t(repeat)].value = std::move(m.value);
                members_.pop_back();
                continue;
            }
            if (members_.size() - start >= kLarge) {
                adopted_ += Build::adopt(large.emplace(), *arena_, members_, start);
                members_.resize(start);
            }
        }
        --depth_;
        if (result == Got::Value) {
            Object& o = Build::makeObject(out.get());
            if (large) o = std::move(*large);
            else adopted_ += Build::adopt(o, *arena_, members_, start);
        }
        members_.resize(start);
        return result;
    }

    // p_ at the opening quote. Most texts hold no escape: they are taken in one piece.
    void parseStringValue(Value& out) {
        const char* run = p_ + 1;
        const char* stop = findQuoteOrBackslash(run, end_);
        if (stop < end_ && *stop == '"') {
            Build::setString(out, run, size_t(stop - run));
            p_ = stop + 1;
            return;
        }
        parseString(Build::makeString(out));
    }

    // p_ at the opening quote; key is empty.
    void parseKey(Key& key) {
        const char* run = p_ + 1;
        const char* stop = findQuoteOrBackslash(run, end_);
        if (stop < end_ && *stop == '"') {
            Build::nameKey(key, run, size_t(stop - run), end_);
            p_ = stop + 1;
            return;
        }
        std::string s;
        parseString(s);
        Build::nameKey(key, s.data(), s.size(), s.data() + s.size());
    }

    // p_ at the opening quote.
    void parseString(std::string& s) {
        const char* open = p_++;
        for (;;) {
            const char* run = p_;
            p_ = findQuoteOrBackslash(p_, end_);
            s.append(run, size_t(p_ - run));
            if (p_ == end_) {
                note(open, "text not closed before the end of the text");
                return;
            }
            if (*p_ == '"') {
                ++p_;
                return;
            }
            const char* esc = p_++;
            if (p_ == end_) {
                note(open, "text not closed before the end of the text");
                return;
            }
            char e = *p_++;
            switch (e) {
            case '"': case '\\': case '/': s += e; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': parseUnicode(s, esc); break;
            default:
                // Dropped with its escape; a multi-byte character goes whole.
                while (p_ < end_ && (static_cast<unsigned char>(*p_) & 0xC0) == 0x80) ++p_;
                note(esc, "unknown escape '\\" + std::string(1, e) + "' dropped");
                break;
            }
        }
    }

    bool hex4(uint32_t& unit) {
        if (end_ - p_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hexDigit(p_[i]);
            if (d < 0) return false;
            unit = unit * 16 + uint32_t(d);
        }
        p_ += 4;
        return true;
    }

    // p_ just after "\u".
    void parseUnicode(std::string& s, const char* esc) {
        uint32_t unit;
        if (!hex4(unit)) {
            note(esc, "\\u needs four hexadecimal digits");
            return;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const char* save = p_;
            uint32_t low;
            if (end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u' && (p_ += 2, hex4(low)) && low >= 0xDC00 &&
                low <= 0xDFFF) {
                appendUtf8(s, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return;
            }
            p_ = save;
            note(esc, "unpaired surrogate \\u" + std::string(esc + 2, 4) + " read as U+FFFD");
            appendUtf8(s, 0xFFFD);
            return;
        }
        if (opt_.keepBrokenBytes && unit >= 0xDC80 && unit <= 0xDCFF) {
            s += char(unit & 0xFF);
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            note(esc, "unpaired surrogate \\u" + std::string(esc + 2, 4) + " read as U+FFFD");
            unit = 0xFFFD;
        }
        appendUtf8(s, unit);
    }

    // p_ at a digit or '-'.
    void parseNumber(Value& out) {
        const char* start = p_;
        // Plain integers of up to nine digits, the usual case, read on the way.
        bool negative = *p_ == '-';
        const char* d = p_ + negative;
        uint32_t plain = 0;
        const char* q = d;
        while (q < end_ && q - d < 9 && (kClass[uint8_t(*q)] & kDigit)) plain = plain * 10 + uint32_t(*q++ - '0');
        if (q > d && (q == end_ || breaks(*q))) {
            p_ = q;
            int64_t i = negative ? -int64_t(plain) : int64_t(plain);
            Build::setInteger(out, i);  // nine digits fit every kind of integer
            return;
        }
        bool point = false, exponent = false;
        while (p_ < end_ && !breaks(*p_)) {
            if (*p_ == '.') point = true;
            else if (*p_ == 'e' || *p_ == 'E') exponent = true;
            ++p_;
        }
        const char* stop = p_;
        if (opt_.gameNumbers) {
            if (point || (exponent && opt_.exponentIsFloat)) {
                if (!exponent && plainDecimal(start, stop, out)) return;
                float f = 0;
                auto r = std::from_chars(start, stop, f);
                if (r.ec == std::errc() && r.ptr == stop) {
                    Build::setSingle(out, f);
                    return;
                }
                if (opt_.reportUnreadableNumbers)
                    note(start, "number " + quoteForMessage(token(start, stop)) + " is not a 32-bit float; read as 0");
                Build::setSingle(out, 0.0f);
                return;
            }
            int32_t i = 0;
            auto r = std::from_chars(start, stop, i);
            if (r.ec == std::errc() && r.ptr == stop) {
                Build::setInteger(out, i);
                return;
            }
            if (opt_.reportUnreadableNumbers)
                note(start, "number " + quoteForMessage(token(start, stop)) + " is not a 32-bit integer; read as 0");
            Build::setInteger(out, 0);
            return;
        }
        if (!point && !exponent) {
            int64_t i = 0;
            auto r = std::from_chars(start, stop, i);
            if (r.ec == std::errc() && r.ptr == stop) {
                Build::setInteger(out, i);
                return;
            }
        }
        double x = 0;
        auto r = std::from_chars(start, stop, x);
        if (r.ec == std::errc() && r.ptr == stop) {
            Build::setDouble(out, x);
            return;
        }
        if (opt_.reportUnreadableNumbers)
            note(start, "number " + quoteForMessage(token(start, stop)) + " is not readable; read as 0");
        Build::setInteger(out, 0);
    }

    static std::string_view token(const char* a, const char* b) { return {a, size_t(b - a)}; }

    // A short decimal ("-2.25", "0.0001") as a float without the general
    // routine: its digits as an integer below 2^24 and its power of ten up to
    // 10^10 are both exact floats, so one division rounds as reading would.
    static bool plainDecimal(const char* a, const char* b, Value& out) {
        static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        bool negative = *a == '-';
        const char* p = a + negative;
        uint32_t digits = 0;
        int count = 0, decimals = -1;
        for (; p < b; ++p) {
            if (*p == '.') {
                if (decimals >= 0) return false;
                decimals = 0;
                continue;
            }
            if (!(kClass[uint8_t(*p)] & kDigit) || ++count > 7) return false;
            digits = digits * 10 + uint32_t(*p - '0');
            if (decimals >= 0) ++decimals;
        }
        // "1." and ".5" are left to the general routine, which decides on them.
        if (count == 0 || decimals <= 0 || p[-1] == '.' || a[negative] == '.') return false;
        float f = float(digits) / kPow10[decimals];
        Build::setSingle(out, negative ? -f : f);
        return true;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    const ReadOptions& opt_;
    std::vector<Value>& items_;
    std::vector<Member>& members_;
    // Lists and members are stored here; adopted_ counts the containers that were.
    Arena* arena_;
    int64_t adopted_ = 0;
    std::optional<ReadProblem> problem_;
    std::string word_;
    bool abort_ = false;
    int depth_ = 0;
};

// One scratch per thread, kept between reads unless a huge text grew it
// (a level's list of events, up to some tens of thousands, stays).
// A read from a destructor that runs after the thread's scratch is gone gets
// a fresh one.
thread_local bool scratchGone = false;
struct KeptScratch : Scratch {
    ~KeptScratch() { scratchGone = true; }
};

ReadResult readWithScratch(std::string_view text, const ReadOptions& options) {
    Scratch fresh;
    Scratch* chosen = &fresh;
    if (!scratchGone) {
        thread_local KeptScratch kept;
        if (!kept.busy) chosen = &kept;
    }
    Scratch& s = *chosen;
    s.busy = true;
    ReadResult r = Parser(text, options, s).run();
    s.busy = false;
    if (s.items.capacity() > (1u << 16)) std::vector<Value>().swap(s.items);
    if (s.members.capacity() > (1u << 12)) std::vector<Member>().swap(s.members);
    s.items.clear();
    s.members.clear();
    return r;
}

}  // namespace

std::string ReadProblem::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

ReadResult read(std::string_view text, const ReadOptions& options) { return readWithScratch(text, options); }

ReadResult readFile(const std::string& path, const ReadOptions& options) {
    std::string text;
    if (!zt::platform::readFile(path, text)) {
        ReadResult r;
        r.problem = ReadProblem{0, 1, 1, "cannot read " + path};
        return r;
    }
    return read(text, options);
}

}  // namespace zt::platform::json
