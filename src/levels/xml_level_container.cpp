/*
 * Writes a container of worlds and levels as indented XML and reads such text back. On the way
 * out, ToText appends tags and escaped values to one string, which Save hands to an atomic file
 * write. On the way in, Load reads the file and LoadFromText runs the Parser, whose single cursor
 * moves forward through the text and builds a tree of nodes; the container is then filled from
 * that tree by element name. A fault in the markup or an unreadable number gives no container at
 * all, while absent elements below the root leave the default values.
 */
#include "levels/xml_level_container.h"

#include <charconv>
#include <memory>

#include "levels/property_value.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/json/writer.h"

namespace zt {

namespace {

// ---- writing

void appendEscaped(std::string& out, std::string_view text) {
    // Each character is replaced on its own, so an ampersand written by an earlier replacement is
    // not escaped again: a<b&c becomes a&lt;b&amp;c. UTF-8 bytes pass through unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

void element(std::string& out, int depth, const char* name, std::string_view text) {
    out.append(size_t(depth) * 2, ' ');
    out += '<';
    out += name;
    out += '>';
    appendEscaped(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

void open(std::string& out, int depth, const char* name) {
    out.append(size_t(depth) * 2, ' ');
    out += '<';
    out += name;
    out += ">\n";
}

void close(std::string& out, int depth, const char* name) {
    out.append(size_t(depth) * 2, ' ');
    out += "</";
    out += name;
    out += ">\n";
}

// The shortest text that reads back as the same float.
std::string floatText(float f) { return platform::json::formatFloat(f, platform::json::NumberKind::Single); }

// ---- reading: elements, their text and children; attributes, comments,
// declarations and processing instructions are passed over.

struct Node {
    std::string name;
    std::string text;
    std::vector<std::unique_ptr<Node>> children;
    const Node* child(std::string_view n) const {
        // With several children of one name the first wins; null means there is none.
        for (auto& c : children)
            if (c->name == n) return c.get();
        return nullptr;
    }
};

// A recursive descent reader with one cursor, at_, that never passes the end of s_. It only views
// the text, which must outlive it; the nodes it returns own copies of their strings.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    std::unique_ptr<Node> document() {
        skipMisc();
        auto root = element(0);
        if (!root) return nullptr;
        skipMisc();
        return at_ == s_.size() ? std::move(root) : nullptr;
    }

private:
    // Deeper than any container holds; a hostile file cannot exhaust the stack.
    static constexpr int kMaxDepth = 32;

    bool starts(std::string_view p) const { return s_.substr(at_, p.size()) == p; }
    bool skipPast(std::string_view end) {
        size_t e = s_.find(end, at_);
        if (e == std::string_view::npos) return false;
        at_ = e + end.size();
        return true;
    }
    void skipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
    }
    // Blanks, comments, the declaration and processing instructions.
    void skipMisc() {
        while (true) {
            skipSpace();
            if (starts("\xEF\xBB\xBF")) at_ += 3;
            else if (starts("<?")) {
                // An unclosed construct leaves the cursor on its '<', and document then refuses
                // the text: neither '?' nor '!' can begin an element name, and after the root the
                // end is not reached.
                if (!skipPast("?>")) return;
            } else if (starts("<!--")) {
                if (!skipPast("-->")) return;
            } else if (starts("<!DOCTYPE")) {
                if (!skipPast(">")) return;
            } else return;
        }
    }
    static bool nameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == ':' || (unsigned char)c >= 0x80;
    }
    std::string name() {
        size_t b = at_;
        while (at_ < s_.size() && nameChar(s_[at_])) ++at_;
        return std::string(s_.substr(b, at_ - b));
    }
    bool entity(std::string& out) {
        size_t semi = s_.find(';', at_);
        // at_ stands on the '&'. The semicolon must follow within 12 bytes, so a stray ampersand
        // is not paired with a distant one.
        if (semi == std::string_view::npos || semi - at_ > 12) return false;
        std::string_view e = s_.substr(at_ + 1, semi - at_ - 1);
        at_ = semi + 1;
        if (e == "lt") out += '<';
        else if (e == "gt") out += '>';
        else if (e == "amp") out += '&';
        else if (e == "quot") out += '"';
        else if (e == "apos") out += '\'';
        else if (!e.empty() && e[0] == '#') {
            uint32_t cp = 0;
            const bool hex = e.size() > 1 && (e[1] == 'x' || e[1] == 'X');
            std::string_view digits = e.substr(hex ? 2 : 1);
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The number must use up all the digits, so &#12a; and &#; fail, as does a value
            // beyond the last Unicode code point.
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || cp > 0x10FFFF) return false;
            appendUtf8(out, cp);
        } else {
            return false;
        }
        return true;
    }
    static void appendUtf8(std::string& out, uint32_t cp) {
        // The lead byte carries the high bits and each following byte six more: 0xE9 becomes 0xC3
        // 0xA9.
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    std::unique_ptr<Node> element(int depth) {
        // The root is at depth 0 and a level's fields at depth 5, well inside the limit. A null
        // from here travels up through every caller and ends the parse.
        if (depth > kMaxDepth || !starts("<")) return nullptr;
        ++at_;
        auto n = std::make_unique<Node>();
        n->name = name();
        if (n->name.empty()) return nullptr;
        // Attributes are passed over, quoted values and all.
        while (at_ < s_.size() && s_[at_] != '>' && !starts("/>")) {
            // A quoted value is jumped in one go, since a '>' or "/>" inside it would otherwise
            // end the tag.
            if (s_[at_] == '"' || s_[at_] == '\'') {
                const char q = s_[at_++];
                size_t e = s_.find(q, at_);
                if (e == std::string_view::npos) return nullptr;
                at_ = e + 1;
            } else {
                ++at_;
            }
        }
        // An element closed in its own tag comes back with empty text, which readInt then refuses
        // as a number.
        if (starts("/>")) {
            at_ += 2;
            return n;
        }
        if (at_ >= s_.size()) return nullptr;
        ++at_;  // '>'
        while (at_ < s_.size()) {
            if (starts("</")) {
                at_ += 2;
                if (name() != n->name) return nullptr;
                skipSpace();
                if (!starts(">")) return nullptr;
                ++at_;
                return n;
            }
            // Comments, CDATA and instructions also begin with '<', so they are tested before the
            // plain '<' that starts a child.
            if (starts("<!--")) {
                if (!skipPast("-->")) return nullptr;
            } else if (starts("<![CDATA[")) {
                size_t b = at_ + 9, e = s_.find("]]>", b);
                if (e == std::string_view::npos) return nullptr;
                n->text.append(s_.substr(b, e - b));
                at_ = e + 3;
            } else if (starts("<?")) {
                if (!skipPast("?>")) return nullptr;
            } else if (starts("<")) {
                auto c = element(depth + 1);
                if (!c) return nullptr;
                n->children.push_back(std::move(c));
            } else if (s_[at_] == '&') {
                if (!entity(n->text)) return nullptr;
            } else {
                n->text += s_[at_++];
            }
        }
        return nullptr;  // not closed
    }

    std::string_view s_;
    size_t at_ = 0;
};

std::string trimmed(const std::string& t) {
    size_t a = t.find_first_not_of(" \t\r\n"), b = t.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

// An absent element is not an error: out keeps the value it had and the result is true. Only text
// that does not parse gives false.
bool readFloat(const Node& level, const char* key, float& out) {
    const Node* n = level.child(key);
    if (!n) return true;
    auto f = ParseFloatText(trimmed(n->text));
    if (!f) return false;
    out = *f;
    return true;
}

bool readInt(const Node& level, const char* key, int32_t& out) {
    const Node* n = level.child(key);
    if (!n) return true;
    const std::string t = trimmed(n->text);
    std::string_view v = t;
    // from_chars accepts a minus sign but not a plus, so a leading plus is dropped first.
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be used: 12.5 stops at the point and is refused, as are an empty text
    // and a number too large for int32_t.
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

}  // namespace

std::string XMLLevelContainer::ToText() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    open(out, 0, "XMLLevelContainer");
    open(out, 1, "Worlds");
    for (const XMLWorld& w : Worlds) {
        open(out, 2, "XMLWorld");
        open(out, 3, "Levels");
        for (const XMLLevel& l : w.Levels) {
            open(out, 4, "XMLLevel");
            element(out, 5, "levelname", l.levelname);
            element(out, 5, "leveldata", l.leveldata);
            element(out, 5, "multiplier", floatText(l.multiplier));
            element(out, 5, "volume", floatText(l.volume));
            element(out, 5, "songnumber", std::to_string(l.songnumber));
            element(out, 5, "addoffset", floatText(l.addoffset));
            element(out, 5, "bpm", floatText(l.bpm));
            close(out, 4, "XMLLevel");
        }
        close(out, 3, "Levels");
        close(out, 2, "XMLWorld");
    }
    close(out, 1, "Worlds");
    close(out, 0, "XMLLevelContainer");
    return out;
}

bool XMLLevelContainer::Save(const std::string& path, std::string* error) const {
    platform::Log::info("Test XML saving");
    return platform::writeFileAtomic(path, ToText(), error);
}

std::optional<XMLLevelContainer> XMLLevelContainer::Load(const std::string& path) {
    std::string text;
    if (!platform::readFile(path, text)) return std::nullopt;
    return LoadFromText(text);
}

std::optional<XMLLevelContainer> XMLLevelContainer::LoadFromText(const std::string& text) {
    // The parser lives only for this statement; the tree stays valid because its nodes hold their
    // own strings.
    std::unique_ptr<Node> root = Parser(text).document();
    if (!root || root->name != "XMLLevelContainer") return std::nullopt;
    XMLLevelContainer c;
    const Node* worlds = root->child("Worlds");
    // A container without a Worlds element is valid and empty.
    if (!worlds) return c;
    for (const auto& w : worlds->children) {
        if (w->name != "XMLWorld") continue;
        // The world is added before its Levels are looked for, so one without them still keeps its
        // place in the list.
        XMLWorld& world = c.Worlds.emplace_back();
        const Node* levels = w->child("Levels");
        if (!levels) continue;
        for (const auto& l : levels->children) {
            if (l->name != "XMLLevel") continue;
            XMLLevel& level = world.Levels.emplace_back();
            if (const Node* n = l->child("levelname")) level.levelname = n->text;
            if (const Node* n = l->child("leveldata")) level.leveldata = n->text;
            // One bad number refuses the whole file rather than only this level; the || chain
            // stops at the first.
            if (!readFloat(*l, "multiplier", level.multiplier) || !readFloat(*l, "volume", level.volume) ||
                !readInt(*l, "songnumber", level.songnumber) || !readFloat(*l, "addoffset", level.addoffset) ||
                !readFloat(*l, "bpm", level.bpm))
                return std::nullopt;
        }
    }
    return c;
}

}  // namespace zt
