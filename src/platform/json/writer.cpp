/*
 * Turns a Value tree into JSON text, appended piece by piece to one string. writeTo starts a
 * Writer at depth 0, and its value, array and object methods call one another down the tree, with
 * depth setting the indentation. Keys and texts go through appendString, numbers through
 * appendNumber, which leaves non-integers to formatFloat. The Writer holds references to the
 * output and the options, so both must outlive it.
 */
#include "platform/json/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/paths.h"
#include "platform/core/utf8.h"

namespace zt::platform::json {

namespace {

const char kHex[] = "0123456789abcdef";

// Uses the low 16 bits of unit alone, so a code point above U+FFFF must be split into two
// surrogates before the call.
void appendU(std::string& out, uint32_t unit) {
    char b[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
    out.append(b, 6);
}

class Writer {
public:
    Writer(std::string& out, const WriteOptions& o) : out_(out), o_(o) {}

    void value(const Value& v, int depth) {
        switch (v.type()) {
        case Type::Null: out_ += "null"; break;
        case Type::Bool: out_ += v.asBool() ? "true" : "false"; break;
        case Type::Number:
            appendNumber(out_, *v.number(), o_.significantDigits, o_.keepFloatPoint, o_.floatStyle);
            break;
        case Type::String: appendString(out_, v.asString(), o_.asciiOnly, o_.keepBrokenBytes); break;
        case Type::Array: array(v.items(), depth); break;
        case Type::Object: object(v.members(), depth); break;
        }
    }

private:
    // The depth is that of the text that follows: contents pass depth + 1, the closing bracket
    // passes depth. Compact output gets nothing here, so callers need not test pretty first.
    void lineBreak(int depth) {
        if (!o_.pretty) return;
        out_ += o_.newline;
        for (int i = 0; i < depth; ++i) out_ += o_.indent;
    }

    void array(const Array& a, int depth) {
        if (a.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        // Depth still grows inside a one-line list. An object in a top-level list is written at
        // depth 1, so its members are indented two levels and its closing brace one.
        bool breaks = !o_.listsOnOneLine;
        bool first = true;
        for (const Value& item : a) {
            if (!first) out_ += ',';
            first = false;
            if (breaks) lineBreak(depth + 1);
            value(item, depth + 1);
        }
        if (breaks) lineBreak(depth);
        out_ += ']';
    }

    void object(const Object& obj, int depth) {
        if (obj.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        bool first = true;
        for (const auto& m : obj) {
            if (!first) out_ += ',';
            first = false;
            lineBreak(depth + 1);
            appendString(out_, m.key, o_.asciiOnly, o_.keepBrokenBytes);
            out_ += o_.pretty && o_.blankAfterColon ? ": " : ":";
            value(m.value, depth + 1);
        }
        lineBreak(depth);
        out_ += '}';
    }

    std::string& out_;
    const WriteOptions& o_;
};

}  // namespace

// Copies stretches of plain bytes in one append: run marks the first byte not yet copied, i the
// byte being looked at. A byte that needs an escape first flushes the stretch before it.
void appendString(std::string& out, std::string_view s, bool asciiOnly, bool keepBrokenBytes) {
    out += '"';
    size_t i = 0, run = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Without asciiOnly, bytes from 0x7F up count as plain and are copied undecoded, so
        // keepBrokenBytes has an effect only together with asciiOnly.
        bool plain = c >= 0x20 && c != '"' && c != '\\' && (c < 0x7F || (!asciiOnly));
        if (plain) {
            ++i;
            continue;
        }
        out.append(s.data() + run, i - run);
        switch (c) {
        case '"': out += "\\\""; ++i; break;
        case '\\': out += "\\\\"; ++i; break;
        case '\b': out += "\\b"; ++i; break;
        case '\f': out += "\\f"; ++i; break;
        case '\n': out += "\\n"; ++i; break;
        case '\r': out += "\\r"; ++i; break;
        case '\t': out += "\\t"; ++i; break;
        default:
            if (c < 0x80) {
                appendU(out, c);
                ++i;
            } else {
                size_t start = i;
                uint32_t cp = decodeUtf8(s, i);  // U+FFFD for a broken byte, which it consumes alone
                if (keepBrokenBytes && cp == kReplacementChar && i == start + 1) {
                    appendU(out, 0xDC00 | c);
                } else if (cp >= 0x10000) {
                    // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and whose low ten bits
                    // give 0xDE00.
                    cp -= 0x10000;
                    appendU(out, 0xD800 + (cp >> 10));
                    appendU(out, 0xDC00 + (cp & 0x3FF));
                } else {
                    appendU(out, cp);
                }
            }
            break;
        }
        // The escaped bytes are already written in their new form, so the next plain stretch
        // starts after them.
        run = i;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

std::string formatFloat(double v, NumberKind kind, int significantDigits, bool keepFloatPoint, FloatStyle style) {
    bool general = style == FloatStyle::General;
    // A Single is also tested after narrowing, because a finite double such as 1e300 becomes
    // infinite as a float.
    if (!std::isfinite(v) || (kind == NumberKind::Single && !std::isfinite(float(v)))) return "0";
    if (v == 0) return general ? (std::signbit(v) ? "-0.0" : "0") : keepFloatPoint ? "0.0" : "0";
    if (general) keepFloatPoint = false;
    // Scientific text first: its digits and exponent decide the layout.
    char buf[64];
    std::to_chars_result r;
    bool single = kind == NumberKind::Single;
    // 9 digits are enough to restore any float and 17 any double, so more would add nothing. The
    // precision passed to to_chars counts digits after the point, hence digits - 1.
    int digits = significantDigits > 0 ? std::min(significantDigits, single ? 9 : 17) : 0;
    if (digits > 0) {
        r = single ? std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::scientific, digits - 1)
                   : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    } else {
        r = single ? std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    }
    std::string_view sci(buf, size_t(r.ptr - buf));
    bool negative = sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    size_t e = sci.find('e');
    std::string d;
    for (char c : sci.substr(0, e))
        if (c != '.') d += c;
    int exp = 0;
    // from_chars takes a minus sign but rejects a plus, so the plus is skipped.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
    while (d.size() > 1 && d.back() == '0') d.pop_back();
    // The value is now d[0].d[1..] times ten to the power exp, without trailing zeros: 1500 gives
    // d = "15", n = 2, exp = 3.
    int n = int(d.size());

    std::string out;
    if (negative) out += '-';
    int decimalUpTo = general ? 7 : digits > 0 ? digits : 15;  // exponents below this are written out
    // Whole when no digit falls behind the point: 1500 has 3 >= 1, while 1.5 has 0 >= 1 and is
    // not.
    bool whole = exp >= n - 1;
    bool fitsInt32 = whole && v >= -2147483648.0 && v < 2147483648.0;
    // Whole values beyond 32 bits go on to the forms with a point, so 3000000000 becomes
    // "3000000000.0".
    if (whole && fitsInt32 && !keepFloatPoint && exp < decimalUpTo) {
        out += d;
        out.append(size_t(exp - (n - 1)), '0');
        return out;
    }
    if (exp > -5 && exp < decimalUpTo) {
        // 0.00015 has exp -4 and d "15": three zeros after the point, then the digits.
        if (exp < 0) {
            out += "0.";
            out.append(size_t(-exp - 1), '0');
            out += d;
        } else if (whole) {
            // General does not get here, since its whole values with exponents below 7 fit 32 bits
            // and have returned above.
            out += d;
            out.append(size_t(exp - (n - 1)), '0');
            out += ".0";
        } else {
            out.append(d, 0, size_t(exp + 1));
            out += '.';
            out.append(d, size_t(exp + 1), std::string::npos);
        }
        return out;
    }
    out += d[0];
    // A lone digit gets ".0" except in General, so 0.00001 is "1.0E-05" or "1E-05".
    if (n > 1 || !general) {
        out += '.';
        out += n > 1 ? d.substr(1) : "0";
    }
    out += 'E';
    out += exp < 0 ? '-' : '+';
    int a = exp < 0 ? -exp : exp;
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
}

// Integers are written from n.integer, not from the double, which cannot hold each 64-bit integer
// beyond 2^53. The digit and point options do not touch them.
void appendNumber(std::string& out, const Number& n, int significantDigits, bool keepFloatPoint, FloatStyle style) {
    if (n.kind == NumberKind::Integer) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n.integer);
        out.append(buf, size_t(r.ptr - buf));
        return;
    }
    out += formatFloat(n.value, n.kind, significantDigits, keepFloatPoint, style);
}

// Appends without clearing out, so the byte order mark starts the text only if out was empty.
void writeTo(std::string& out, const Value& v, const WriteOptions& options) {
    if (options.byteOrderMark) out += "\xEF\xBB\xBF";
    Writer(out, options).value(v, 0);
}

std::string write(const Value& v, const WriteOptions& options) {
    std::string out;
    writeTo(out, v, options);
    return out;
}

// The whole text is built in memory before the file is touched.
bool writeFile(const std::string& path, const Value& v, const WriteOptions& options, std::string* error) {
    return writeFileAtomic(path, write(v, options), error);
}

}  // namespace zt::platform::json
