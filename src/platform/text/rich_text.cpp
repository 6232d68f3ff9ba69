/*
 * Turns tagged text into one styled record per code point, and offers the helpers that escape or
 * strip tags. The parser decodes the text, looks for a tag body at each '<', and lets the tag
 * change a running Style that is then stamped onto the characters. Markup stays in the result,
 * flagged as tag, so indices and byte offsets keep matching the source. Stripping relies on this:
 * it runs the same parser and copies the bytes of whatever was not flagged.
 */
#include "platform/text/rich_text.h"

#include <charconv>
#include <cmath>

#include "platform/core/utf8.h"

namespace zt::platform {

namespace {

constexpr size_t kMaxTagLength = 256;  // longer spans are text, so a stray '<' costs little

// The colour is packed with red in the highest byte and alpha in the lowest; parseTagColor unpacks
// it in that order.
struct NamedColor {
    const char* name;
    uint32_t rgba;
};
constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000ff},  {"white", 0xffffffff},     {"red", 0xff0000ff},     {"green", 0x008000ff},
    {"blue", 0x0000ffff},   {"yellow", 0xffff00ff},    {"cyan", 0x00ffffff},    {"aqua", 0x00ffffff},
    {"magenta", 0xff00ffff}, {"fuchsia", 0xff00ffff},  {"grey", 0x808080ff},    {"gray", 0x808080ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},    {"brown", 0xa52a2aff},   {"lime", 0x00ff00ff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},   {"teal", 0x008080ff},
    {"silver", 0xc0c0c0ff}, {"lightblue", 0xadd8e6ff}, {"darkblue", 0x00008bff},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Yields one value of 0..15 per digit. An empty string succeeds with no digits, so callers must
// check the count; after a failure `out` holds the digits read so far.
bool parseHex(std::string_view s, std::vector<int>& out) {
    out.clear();
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0) return false;
        out.push_back(d);
    }
    return true;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The whole string has to be a number: "12px" fails because parsing stops before the end. The
// finite check is needed because from_chars also accepts "inf" and "nan".
std::optional<float> parseNumber(std::string_view v) {
    float f = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), f);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

enum class Kind { Bold, Italic, Color, Size, Alpha, Link };

// Each kind of tag has its own counter or stack, so a closing tag undoes the latest one of its own
// kind and tags may overlap: in "<b><i></b></i>" both closings are accepted.
struct Style {
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<std::pair<float, float>> sizes;  // absolute (-1 none), scale
    std::vector<float> alphas;
    std::vector<int> links;
};

// Applies the tag spelled by `body` (between '<' and '>'); false when it is
// not a tag we know, so it is left as text.
bool applyTag(std::string_view body, Style& st, std::vector<std::string>& links) {
    if (body.empty()) return false;
    const bool closing = body.front() == '/';
    if (closing) body.remove_prefix(1);
    std::string_view name = body, value;
    // Only the first '=' separates name from value, so a link id may itself contain '='.
    const size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = unquote(body.substr(eq + 1));
    }
    std::string n = lower(name);
    // An HTML-style anchor, <a href="address">, reads as a link.
    if (!closing && n == "a href") n = "link";
    // Both spellings share one stack, so "</a>" also closes a "<link=...>".
    if (closing && n == "a") n = "link";
    if (closing) {
        if (eq != std::string_view::npos) return false;
        if (n == "b" && st.bold > 0) { --st.bold; return true; }
        if (n == "i" && st.italic > 0) { --st.italic; return true; }
        if (n == "color" && !st.colors.empty()) { st.colors.pop_back(); return true; }
        if (n == "size" && !st.sizes.empty()) { st.sizes.pop_back(); return true; }
        if (n == "alpha" && !st.alphas.empty()) { st.alphas.pop_back(); return true; }
        if (n == "link" && !st.links.empty()) { st.links.pop_back(); return true; }
        return false;
    }
    if (n == "b" || n == "i") {
        if (eq != std::string_view::npos) return false;
        (n == "b" ? st.bold : st.italic)++;
        return true;
    }
    // From here on the tags need a value; "<color>" or "<size=>" stays as text.
    if (eq == std::string_view::npos || value.empty()) return false;
    if (n == "color") {
        auto c = parseTagColor(value);
        if (!c) return false;
        st.colors.push_back(*c);
        return true;
    }
    if (n == "size") {
        const bool pct = value.back() == '%';
        auto f = parseNumber(pct ? value.substr(0, value.size() - 1) : value);
        if (!f || *f < 0) return false;
        const float v = std::min(*f, pct ? 10000.0f : 4096.0f);
        // "50%" is stored as {-1, 0.5} and "24" as {24, 1}. Only the innermost entry is used, so
        // nested percentages do not multiply: 50% inside 50% is still half the base size.
        st.sizes.push_back(pct ? std::pair{-1.0f, v / 100.0f} : std::pair{v, 1.0f});
        return true;
    }
    if (n == "alpha") {
        std::vector<int> d;
        if (value.size() != 3 || value[0] != '#' || !parseHex(value.substr(1), d)) return false;
        // "#80" gives digits 8 and 0, so 128 / 255, about 0.5.
        st.alphas.push_back(float(d[0] * 16 + d[1]) / 255.0f);
        return true;
    }
    if (n == "link") {
        // The index is taken before the id is appended, so it names the new entry. Two links with
        // the same id get separate entries.
        st.links.push_back(int(links.size()));
        links.emplace_back(value);
        return true;
    }
    return false;
}

}  // namespace

std::optional<Color> parseTagColor(std::string_view value) {
    value = unquote(value);
    if (value.empty()) return std::nullopt;
    if (value[0] == '#') {
        std::vector<int> d;
        if (!parseHex(value.substr(1), d)) return std::nullopt;
        auto byte = [&](size_t i) { return uint8_t(d[i] * 16 + d[i + 1]); };
        // Multiplying by 17 repeats the digit, as the short form means: 8 becomes 136, which is
        // 0x88, and f becomes 255.
        auto nib = [&](size_t i) { return uint8_t(d[i] * 17); };
        switch (d.size()) {
            case 3: return Color::fromBytes(nib(0), nib(1), nib(2));
            case 4: return Color::fromBytes(nib(0), nib(1), nib(2), nib(3));
            case 6: return Color::fromBytes(byte(0), byte(2), byte(4));
            case 8: return Color::fromBytes(byte(0), byte(2), byte(4), byte(6));
            default: return std::nullopt;
        }
    }
    const std::string n = lower(value);
    for (const auto& c : kNamedColors)
        if (n == c.name)
            return Color::fromBytes(uint8_t(c.rgba >> 24), uint8_t(c.rgba >> 16), uint8_t(c.rgba >> 8),
                                    uint8_t(c.rgba));
    return std::nullopt;
}

// With `rich` false no '<' is examined, so nothing is flagged as tag and all characters carry the
// default style.
RichText parseRichText(std::string_view text, bool rich) {
    RichText out;
    auto decoded = decodeUtf8(text);
    out.chars.resize(decoded.size());
    Style st;
    bool raw = false;  // inside <noparse>
    // Copies the state in force now; for colour, size, alpha and link the top of the stack wins.
    auto stamp = [&](RichChar& c) {
        c.bold = st.bold > 0;
        c.italic = st.italic > 0;
        c.hasColor = !st.colors.empty();
        if (c.hasColor) c.color = st.colors.back();
        c.alpha = st.alphas.empty() ? -1 : st.alphas.back();
        if (!st.sizes.empty()) {
            c.size = st.sizes.back().first;
            c.sizeScale = st.sizes.back().second;
        }
        c.link = st.links.empty() ? -1 : st.links.back();
    };
    for (size_t i = 0; i < decoded.size(); ++i) {
        RichChar& c = out.chars[i];
        c.cp = decoded[i].cp;
        c.byteOffset = decoded[i].byteOffset;
        if (rich && c.cp == '<') {
            // The tag body runs to the next '>' with no '<' or line break inside.
            size_t j = i + 1;
            // The length limit keeps the scan after each '<' bounded, so text full of stray '<'
            // does not cost quadratic time.
            while (j < decoded.size() && j - i <= kMaxTagLength && decoded[j].cp != '>' && decoded[j].cp != '<' &&
                   decoded[j].cp != '\n')
                ++j;
            if (j < decoded.size() && decoded[j].cp == '>') {
                // '<' is a single byte in UTF-8, so the body starts one byte after it. Offsets are
                // used because decoded positions count code points, not bytes.
                const size_t b0 = decoded[i].byteOffset + 1, b1 = decoded[j].byteOffset;
                const std::string_view body = text.substr(b0, b1 - b0);
                const std::string name = lower(body);
                bool isTag = false;
                // While raw is set only "/noparse" is recognized; a second "<noparse>" is plain
                // text, so one closing tag is enough.
                if (name == "noparse" && !raw) isTag = raw = true;
                else if (name == "/noparse" && raw) { raw = false; isTag = true; }
                else if (!raw) isTag = applyTag(body, st, out.links);
                if (isTag) {
                    // The style has already changed here, so an opening tag's own characters carry
                    // the new style and a closing tag's characters the style that follows it.
                    for (size_t k = i; k <= j; ++k) {
                        RichChar& t = out.chars[k];
                        t.cp = decoded[k].cp;
                        t.byteOffset = decoded[k].byteOffset;
                        t.tag = true;
                        stamp(t);
                    }
                    // Moves to the '>' so that the loop's increment continues after the tag.
                    i = j;
                    continue;
                }
            }
        }
        stamp(c);
    }
    return out;
}

std::string escapeRichText(std::string_view text) {
    // Each '<' alone inside <noparse>: no tag can start, nor can the text
    // close the escape early, since its own '<' are neutral too.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // "<b>" becomes "<noparse><</noparse>b>". The lone '<' is no tag because the scan for its
        // '>' stops at the next '<'.
        if (c == '<') out += "<noparse><</noparse>";
        else out += c;
    }
    return out;
}

std::string stripRichTags(std::string_view text) {
    RichText rt = parseRichText(text, true);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < rt.chars.size(); ++i) {
        if (rt.chars[i].tag) continue;
        const size_t b0 = rt.chars[i].byteOffset;
        // A character's bytes end where the next record starts, be it text or tag, or at the end
        // of the source for the last one.
        const size_t b1 = i + 1 < rt.chars.size() ? rt.chars[i + 1].byteOffset : text.size();
        out.append(text.substr(b0, b1 - b0));  // the source bytes, even when not valid UTF-8
    }
    return out;
}

}  // namespace zt::platform
