/*
 * Checks how markup inside a string changes what is read and drawn. Some tests call the parsing
 * functions on their own, while the MonoText ones run a full layout, where the fixed advance lets
 * positions be worked out by counting characters. In both, the characters of a recognised tag stay
 * in the result and carry a tag flag, so an index is a position in the source string and not among
 * the visible characters. Tests that want the shown text therefore skip flagged entries.
 */
#include "platform/text/glyph_atlas.h"
#include "platform/text/rich_text.h"
#include "text/text_fixture.h"

namespace zt::platform::testing {
namespace {

// Scans for the first quad made from the given source character. A missing quad records a failure
// without ending the test and yields a default colour, so the caller's own comparison still runs.
Color quadColorOf(const TextLayout& l, int charIndex) {
    for (const auto& q : l.quads)
        if (q.charIndex == charIndex) return q.color;
    ADD_FAILURE() << "no quad for character " << charIndex;
    return {};
}

TEST_F(MonoText, ColorTagColoursOnlyItsCharacters) {
    GlyphAtlas atlas(256);
    // Half alpha on the base colour shows that a six-digit tag colour replaces red, green and blue
    // but does not make the text opaque.
    settings.color = Color(1, 1, 1, 0.5f);
    const std::string s = "a<color=#ff0000>bc</color>d";
    const TextLayout l = layout(s, &atlas);
    EXPECT_EQ(l.visibleCharacterCount, 4);
    EXPECT_EQ(l.quads.size(), 4u);
    // Source positions: 'a' is 0, the opening tag takes 15 characters (1 to 15), so 'b' is 16 and
    // 'c' 17; the closing tag fills 18 to 25, which puts 'd' at 26.
    const int b = 16, c = 17, d = 26;
    EXPECT_EQ(quadColorOf(l, 0), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(quadColorOf(l, b), Color(1, 0, 0, 0.5f));  // the text's alpha still applies
    EXPECT_EQ(quadColorOf(l, c), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(quadColorOf(l, d), Color(1, 1, 1, 0.5f));
    // Tags take no room: "abcd" is exactly four advances.
    EXPECT_NEAR(l.chars[size_t(d)].cursor.x, 3 * adv, 1e-3);
    for (int i = 1; i < b; ++i) EXPECT_TRUE(l.chars[size_t(i)].tag) << i;
    EXPECT_EQ(l.chars[1].cursor, l.chars[size_t(b)].cursor);  // a tag sits where the next character starts
}

TEST(RichText, ColourValues) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    };
    // Short forms double each digit, so the 8 in "#0008" becomes 0x88. Four digits are read as
    // red, green, blue and alpha, which makes "#ff00" yellow with zero alpha, whereas five digits
    // are refused. Names ignore case and may be quoted, but must match in full.
    const Case cases[] = {
        {"#ff0000", Color(1, 0, 0, 1)},
        {"#00FF0080", Color::fromBytes(0, 255, 0, 128)},
        {"#fff", Color(1, 1, 1, 1)},
        {"#0008", Color::fromBytes(0, 0, 0, 0x88)},
        {"red", Color(1, 0, 0, 1)},
        {"White", Color(1, 1, 1, 1)},
        {"\"white\"", Color(1, 1, 1, 1)},
        {"#ffffffaa", Color::fromBytes(255, 255, 255, 0xaa)},
        {"#ff00", Color::fromBytes(255, 255, 0, 0)},
        {"#ff000", std::nullopt},
        {"#gg0000", std::nullopt},
        {"redish", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseTagColor(c.value), c.expected) << c.value;
}

// Malformed or unknown markup is shown as it stands.
TEST(RichText, MalformedTagsStayText) {
    const char* cases[] = {
        "<color=zzz>x", "</b>x", "a<b", "<size=abc>x", "<unknown>x", "<>x", "x</color>",
        "<b=1>x",       "<size=-3>x", "<alpha=#1>x", "<color=>x", "<b\n>x", "<color=#ff0000 x",
        "<i>x</b>",     // the <i> is a tag; the stray </b> is text
    };
    for (const char* s : cases) {
        const RichText rt = parseRichText(s);
        std::string shown;
        for (const auto& c : rt.chars)
            if (!c.tag) appendUtf8(shown, c.cp);
        std::string expected = s;
        // The one input holding a valid tag: <i> vanishes from the shown text, and </b> stays
        // because no <b> is open.
        if (std::string_view(s) == "<i>x</b>") expected = "x</b>";
        EXPECT_EQ(shown, expected) << s;
    }
}

TEST(RichText, StylesNestAndClose) {
    const RichText rt = parseRichText("<b>a<i>b</i></b>c<size=30>d<size=50%>e</size></size><alpha=#80>f</alpha>g"
                                      "<link=\"http://x\">h</link>");
    // Finds the first visible character with this code point. Letters inside tags, such as the 'a'
    // of "alpha", are passed over, so each letter asked for below has one match.
    auto at = [&](char32_t cp) {
        for (const auto& c : rt.chars)
            if (!c.tag && c.cp == cp) return c;
        return RichChar{};
    };
    EXPECT_TRUE(at('a').bold);
    EXPECT_FALSE(at('a').italic);
    EXPECT_TRUE(at('b').bold && at('b').italic);
    EXPECT_FALSE(at('c').bold || at('c').italic);
    EXPECT_EQ(at('d').size, 30);
    // A percentage replaces the enclosing absolute size instead of multiplying it: inside
    // <size=30>, 'e' has size -1 (none set) and a scale of 0.5.
    EXPECT_EQ(at('e').size, -1);
    EXPECT_FLOAT_EQ(at('e').sizeScale, 0.5f);
    EXPECT_EQ(at('c').size, -1);
    EXPECT_NEAR(at('f').alpha, 128 / 255.0f, 1e-6);
    EXPECT_EQ(at('g').alpha, -1);
    ASSERT_EQ(rt.links.size(), 1u);
    EXPECT_EQ(rt.links[0], "http://x");
    // The link field is an index into rt.links, with -1 for a character outside any link.
    EXPECT_EQ(at('h').link, 0);
    EXPECT_EQ(at('g').link, -1);
}

TEST(RichText, PlainModeKeepsEveryCharacter) {
    const RichText rt = parseRichText("<b>x</b>", false);
    for (const auto& c : rt.chars) EXPECT_FALSE(c.tag);
}

TEST(RichText, StripLeavesWhatIsRead) {
    EXPECT_EQ(stripRichTags("<b>Hello</b> world"), "Hello world");
    EXPECT_EQ(stripRichTags("3 > 2"), "3 > 2");
    EXPECT_EQ(stripRichTags("<color=white>50%</color> done"), "50% done");
    // The invalid byte must come through unchanged; writing it back as a replacement character
    // would fail here.
    EXPECT_EQ(stripRichTags("bad \xff byte<i>!</i>"), "bad \xff byte!");
}

// An escaped name reads exactly as written and leaves the styles around it
// alone, whatever markup it spells (including the escape's own).
TEST(RichText, EscapedTextReadsAsWrittenInsideTheSurroundingStyle) {
    // Names chosen to break out of an escape: closing tags for the outer colour, the escape's own
    // closing tag in both cases, and lone or trailing brackets that could join up with the markup
    // that follows.
    const char* names[] = {"<color=red>x</color>", "</color>tail", "<noparse>a</noparse><b>b",
                           "a</NOPARSE><i>b", "<<>>", "plain name", "<", "x<"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string shown = "<color=white>" + escapeRichText(name) + "</color> after";
        EXPECT_EQ(stripRichTags(shown), std::string(name) + " after");
        const RichText rt = parseRichText(shown);
        for (const RichChar& c : rt.chars) {
            if (c.tag) continue;
            EXPECT_FALSE(c.bold || c.italic);
            // The suffix is 14 bytes long, so a visible character starting before that point
            // belongs to the name and must be white, while " after" must have no colour. Markup
            // added by the escaping is flagged as tag and was skipped above.
            const bool inName = c.byteOffset < shown.size() - std::string("</color> after").size();
            EXPECT_EQ(c.hasColor, inName) << "at byte " << c.byteOffset;
            if (c.hasColor) { EXPECT_EQ(c.color, Color::white()); }
        }
    }
    EXPECT_EQ(stripRichTags("<noparse><b>kept</b></noparse><b>x</b>"), "<b>kept</b>x");
}

TEST_F(MonoText, SizeTagScalesAdvanceAndLine) {
    // 'a' is character 0, the nine-character opening tag puts 'b' at 10, and the seven-character
    // closing tag puts 'c' at 18. The line takes its height from the largest size on it, 40, not
    // from the base size of 20.
    const TextLayout l = layout("a<size=40>b</size>c");
    const float big = face->glyphAdvance(face->glyphIndex('b')) * 40;
    EXPECT_NEAR(l.chars[10].cursor.x - l.chars[0].cursor.x, adv, 1e-3);  // 'b' after 'a'
    EXPECT_NEAR(l.chars[18].cursor.x - l.chars[10].cursor.x, big, 1e-3);
    EXPECT_NEAR(l.lines[0].height, (face->ascender() + face->descender()) * 40, 1e-3);
    EXPECT_EQ(l.chars[10].size, 40);
}

TEST_F(MonoText, BoldWidensAndItalicDoesNot) {
    const float plain = layout("abc").preferredWidth;
    const float bold = layout("<b>abc</b>").preferredWidth;
    const float italic = layout("<i>abc</i>").preferredWidth;
    // Bold adds the font size times boldStrength() to each of the three advances; the style set in
    // the settings must give the same width as the tag.
    EXPECT_NEAR(bold, plain + 3 * settings.fontSize * FontFace::boldStrength(), 1e-3);
    EXPECT_NEAR(italic, plain, 1e-3);
    settings.fontStyle = FontStyle::Bold;
    EXPECT_NEAR(layout("abc").preferredWidth, bold, 1e-3);
}

TEST_F(MonoText, LinkUnderThePointer) {
    const TextLayout l = layout("go <link=home>here</link> now");
    const float y = l.lines[0].baseline + 2;
    // "go " fills the first three advances, so 3.5 advances is the middle of the 'h' in "here" and
    // 0.5 is the middle of the 'g', outside the link.
    EXPECT_EQ(l.linkAt({3.5f * adv, y}), "home");
    EXPECT_EQ(l.linkAt({0.5f * adv, y}), "");
}

}  // namespace
}  // namespace zt::platform::testing
