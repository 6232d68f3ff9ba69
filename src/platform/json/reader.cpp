#include "platform/json/reader.h"

#include "platform/core/utf8.h"

#include <charconv>
#include <cstring>

#include "platform/core/paths.h"

namespace zt::platform::json {

namespace {

// What reading one value gave. A bare word or a stray token is reported to
// the caller, which decides what it breaks.
enum class Got { Value, Nothing, Word, Stray, End };

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters that end a number or a bare word.
inline bool isBreak(char c) {
    switch (c) {
    case ' ': case '\t': case '\n': case '\r': case '{': case '}': case '[': case ']':
    case ',': case ':': case '"':
        return true;
    default:
        return false;
    }
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}


std::string quoteForMessage(std::string_view s) {
    constexpr size_t kMax = 24;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kMax; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    if (s.size() > kMax) out += "...";
    return out + "\"";
}

class Parser {
public:
    Parser(std::string_view text, const ReadOptions& o)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), opt_(o) {}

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
        for (;;) {
            while (p_ < end_ && isBlank(*p_)) ++p_;
            if (!opt_.comments || end_ - p_ < 2 || p_[0] != '/') return;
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
        }
    }

    bool breaks(char c) const { return isBreak(c) || (opt_.comments && c == '/'); }

    // Reads one value at p_ (blanks already skipped).
    Got parseValue(Value& out) {
        if (p_ == end_) return Got::End;
        char c = *p_;
        switch (c) {
        case '{': return parseObject(out);
        case '[': return parseArray(out);
        case '"': {
            std::string s;
            parseString(s);
            out = Value(std::move(s));
            return Got::Value;
        }
        case '}': case ']': case ',': case ':':
            return Got::Stray;
        default:
            break;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            out = parseNumber();
            return Got::Value;
        }
        const char* start = p_;
        while (p_ < end_ && !breaks(*p_)) ++p_;
        if (p_ == start) ++p_;  // a lone '/' with comments on: still make progress
        std::string_view w(start, size_t(p_ - start));
        if (w == "true") out = Value(true);
        else if (w == "false") out = Value(false);
        else if (w == "null") out = Value();
        else {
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

    Got parseArray(Value& out) {
        const char* open = p_++;
        if (!enter(open)) return Got::Nothing;
        Array items;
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
            Value v;
            Got g = parseValue(v);
            if (g == Got::Word) {
                note(at, "unknown word " + quoteForMessage(word_) + " in a list");
                break;
            }
            items.push_back(std::move(v));  // a broken nested structure counts as null
        }
        --depth_;
        if (result == Got::Value) out = Value(std::move(items));
        return result;
    }

    Got parseObject(Value& out) {
        const char* open = p_++;
        if (!enter(open)) return Got::Nothing;
        Object obj;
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
            std::string key;
            parseString(key);
            skipBlank();
            if (p_ == end_ || *p_ != ':') {
                note(p_, "expected ':' after the key " + quoteForMessage(key));
                break;
            }
            ++p_;
            skipBlank();
            const char* at = p_;
            Value v;
            Got g = parseValue(v);
            if (abort_) break;
            if (g == Got::Word) {
                note(at, "unknown word " + quoteForMessage(word_) + " as the value of " + quoteForMessage(key));
                break;
            }
            if (g == Got::End) {
                note(open, "object not closed before the end of the text");
                break;
            }
            if (g == Got::Stray) note(at, "missing value for " + quoteForMessage(key));
            obj.set(std::move(key), std::move(v));
        }
        --depth_;
        if (result == Got::Value) out = Value(std::move(obj));
        return result;
    }

    // p_ at the opening quote.
    void parseString(std::string& s) {
        const char* open = p_++;
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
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
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            note(esc, "unpaired surrogate \\u" + std::string(esc + 2, 4) + " read as U+FFFD");
            unit = 0xFFFD;
        }
        appendUtf8(s, unit);
    }

    Value parseNumber() {
        const char* start = p_;
        bool point = false, exponent = false;
        while (p_ < end_ && !breaks(*p_)) {
            if (*p_ == '.') point = true;
            else if (*p_ == 'e' || *p_ == 'E') exponent = true;
            ++p_;
        }
        const char* stop = p_;
        std::string_view tok(start, size_t(stop - start));
        if (opt_.gameNumbers) {
            if (point || (exponent && opt_.exponentIsFloat)) {
                float f = 0;
                auto r = std::from_chars(start, stop, f);
                if (r.ec == std::errc() && r.ptr == stop) return Value(f);
                if (opt_.reportUnreadableNumbers)
                    note(start, "number " + quoteForMessage(tok) + " is not a 32-bit float; read as 0");
                return Value(0.0f);
            }
            int32_t i = 0;
            auto r = std::from_chars(start, stop, i);
            if (r.ec == std::errc() && r.ptr == stop) return Value(i);
            if (opt_.reportUnreadableNumbers)
                note(start, "number " + quoteForMessage(tok) + " is not a 32-bit integer; read as 0");
            return Value(0);
        }
        if (!point && !exponent) {
            int64_t i = 0;
            auto r = std::from_chars(start, stop, i);
            if (r.ec == std::errc() && r.ptr == stop) return Value(i);
        }
        double d = 0;
        auto r = std::from_chars(start, stop, d);
        if (r.ec == std::errc() && r.ptr == stop) return Value(d);
        if (opt_.reportUnreadableNumbers) note(start, "number " + quoteForMessage(tok) + " is not readable; read as 0");
        return Value(0);
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    const ReadOptions& opt_;
    std::optional<ReadProblem> problem_;
    std::string word_;
    bool abort_ = false;
    int depth_ = 0;
};

}  // namespace

std::string ReadProblem::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

ReadResult read(std::string_view text, const ReadOptions& options) { return Parser(text, options).run(); }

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
