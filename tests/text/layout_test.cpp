/*
 * Checks text layout: line breaking, alignment, truncation, best fit, carets, hit testing and font
 * fallback. Most tests use a fixed-width face, so expected positions are multiples of one advance
 * and can be counted by hand; the later ones use proportional and CJK fonts and skip without them.
 * A test changes the fixture's settings, lays out a string and reads the result. Settings stay in
 * force for later layouts in the same test, so the order of those steps matters. Quads are checked
 * only where an atlas is passed in.
 */
#include <cmath>
#include <cstdio>

#include "platform/text/glyph_atlas.h"
#include "text/text_fixture.h"
#include "support/case_name.h"

namespace zt::platform::testing {
namespace {

TEST_F(MonoText, OneLineFollowsTheFontsAdvances) {
    const TextLayout l = layout("Hello");
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FLOAT_EQ(l.preferredWidth, 5 * adv);
    EXPECT_NEAR(l.lines[0].width, 5 * adv, 1e-3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(l.chars[size_t(i)].cursor.x, i * adv, 1e-3) << i;
        // y grows upwards, so the first baseline is negative, one ascender below the top at 0.
        // Font metrics are per unit of font size, which is 20 here.
        EXPECT_NEAR(l.chars[size_t(i)].cursor.y, -face->ascender() * 20, 1e-3);
    }
    // A caret index may equal the text length, meaning the place after the last character.
    EXPECT_NEAR(l.caret(5).x, 5 * adv, 1e-3);
    EXPECT_NEAR(l.preferredHeight, lineHeight, 1e-3);
    EXPECT_EQ(l.visibleCharacterCount, 5);
}

TEST_F(MonoText, EmptyTextAndLoneLineBreaks) {
    const TextLayout empty = layout("");
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_TRUE(empty.chars.empty());
    EXPECT_EQ(empty.preferredWidth, 0);
    EXPECT_EQ(empty.preferredHeight, 0);
    EXPECT_EQ(empty.visibleCharacterCount, 0);
    // With no line to stand on, the caret falls back to where the first line would start, and it
    // keeps a height so that an empty field can still show it.
    EXPECT_EQ(empty.caret(0), empty.firstLineStart);
    EXPECT_GT(empty.caretHeight(0), 0);

    const TextLayout nl = layout("\n");
    ASSERT_EQ(nl.lines.size(), 2u);
    EXPECT_EQ(nl.preferredWidth, 0);
    // The first line counts with its plain height; each further one adds a baseline step, which
    // includes the line gap.
    EXPECT_NEAR(nl.preferredHeight, lineHeight + (face->ascender() + face->descender() + face->lineGap()) * 20,
                1e-2);
    // The caret after the break sits at the start of the second line.
    EXPECT_EQ(nl.caret(1), Vec2(nl.lines[1].x, nl.lines[1].baseline));
    EXPECT_LT(nl.lines[1].baseline, nl.lines[0].baseline);

    const TextLayout two = layout("\n\n");
    EXPECT_EQ(two.lines.size(), 3u);
    // Line breaks count as visible characters even though they draw nothing.
    EXPECT_EQ(two.visibleCharacterCount, 2);
}

struct WrapCase {
    const char* text;
    float widthInChars;  // rectangle width as a number of advances
    // The source text of each line with trailing spaces and breaks kept, so the pieces joined
    // together give `text` again.
    std::vector<std::string> lines;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from MonoText.
class MonoWrap : public MonoText, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(MonoWrap, BreaksWhereExpected) {
    const WrapCase& c = GetParam();
    settings.rect = {0, 0, c.widthInChars * adv, 0};
    const TextLayout l = layout(c.text);
    // Spaces at a line's end need no room: "aaa bbb " has eight characters but fits in 7 advances.
    // At 6.9 "bbb" no longer fits, so each word gets its own line.
    EXPECT_EQ(lineTexts(c.text, l), c.lines);
    if (c.widthInChars > 0) {
        // A line's width leaves out the hanging spaces, so "aaa" with six of them still measures 3
        // advances. Zero width is left out, as it turns wrapping off and the line is wider than
        // the rectangle.
        for (const auto& line : l.lines) EXPECT_LE(line.width, settings.rect.width + 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonoWrap,
    ::testing::Values(
        WrapCase{"aaa bbb ccc", 7.5f, {"aaa bbb ", "ccc"}},
        WrapCase{"aaa bbb ccc", 7.0f, {"aaa bbb ", "ccc"}},  // exactly full fits
        WrapCase{"aaa bbb ccc", 6.9f, {"aaa ", "bbb ", "ccc"}},
        WrapCase{"abcdefgh", 3.0f, {"abc", "def", "gh"}},   // a word longer than the line is cut
        WrapCase{"aaa      ", 3.0f, {"aaa      "}},        // trailing spaces hang past the edge
        WrapCase{"ab\ncd ef", 3.0f, {"ab\n", "cd ", "ef"}},
        WrapCase{"well-known", 6.0f, {"well-", "known"}},
        WrapCase{"x (yy)", 4.0f, {"x ", "(yy)"}},
        WrapCase{"a\n", 10.0f, {"a\n", ""}},
        WrapCase{"aaa bbb", 0.0f, {"aaa bbb"}}),  // zero width: no wrapping
    [](const auto& info) {
        char width[16];
        // The width is part of the name because one text appears with three widths, and gtest
        // needs unique names.
        std::snprintf(width, sizeof width, "%g", info.param.widthInChars);
        return zt::test::caseName(std::string(info.param.text) + " in " + width);
    });

TEST_F(MonoText, OverflowModeNeverWraps) {
    settings.rect = {0, 0, 3 * adv, 0};
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    const TextLayout l = layout("aaa bbb ccc");
    EXPECT_EQ(l.lines.size(), 1u);
    // All 11 characters count, though the rectangle is only 3 advances wide.
    EXPECT_NEAR(l.preferredWidth, 11 * adv, 1e-3);
}

struct AlignCase {
    TextAnchor anchor;
    float x;    // expected left of the line: 0 left, 1 centred, 2 right (in units of the free space / 2)
    float top;  // 0 upper, 1 middle, 2 lower
};

TEST_F(MonoText, AlignmentPlacesTheBlockInTheRectangle) {
    const Rect r{10, 20, 200, 100};
    settings.rect = r;
    const float w = 4 * adv, h = lineHeight;
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2},
    };
    for (const auto& c : cases) {
        settings.alignment = c.anchor;
        const TextLayout l = layout("abcd");
        ASSERT_EQ(l.lines.size(), 1u);
        SCOPED_TRACE(int(c.anchor));
        // The free space is what the line leaves over. With 200 px and a 48 px line, centring
        // moves it by 76 and right alignment by 152.
        EXPECT_NEAR(l.lines[0].x, r.x + c.x * (r.width - w) / 2, 1e-3);
        // Measured down from the rectangle's top at 120. For the lower anchors this gives 20 + h,
        // so the line's bottom rests on the rectangle's bottom at 20.
        EXPECT_NEAR(l.lines[0].top, r.y + r.height - c.top * (r.height - h) / 2, 1e-3);
        EXPECT_NEAR(l.bounds.width, w, 1e-3);
    }
}

TEST_F(MonoText, CentredLinesAreCentredOneByOne) {
    settings.rect = {0, 0, 10 * adv, 0};
    settings.alignment = TextAnchor::UpperCenter;
    const TextLayout l = layout("aa\nbbbb");
    ASSERT_EQ(l.lines.size(), 2u);
    // Of 10 advances, "aa" leaves 8 and starts at 4; "bbbb" leaves 6 and starts at 3.
    EXPECT_NEAR(l.lines[0].x, 4 * adv, 1e-3);
    EXPECT_NEAR(l.lines[1].x, 3 * adv, 1e-3);
}

TEST_F(MonoText, ZeroSizedRectangleIsAnAnchorPoint) {
    settings.rect = {50, 50, 0, 0};
    settings.alignment = TextAnchor::MiddleCenter;
    const TextLayout l = layout("abcd");
    // The free space is negative here, so half the block hangs over on each side of the point.
    EXPECT_NEAR(l.bounds.center().x, 50, 1e-3);
    EXPECT_NEAR(l.bounds.center().y, 50, 1e-3);
}

TEST_F(MonoText, LineSpacingScalesTheDistanceBetweenBaselines) {
    const TextLayout one = layout("a\nb");
    settings.lineSpacing = 0.5f;
    const TextLayout half = layout("a\nb");
    const float d1 = one.lines[0].baseline - one.lines[1].baseline;
    const float d2 = half.lines[0].baseline - half.lines[1].baseline;
    EXPECT_NEAR(d2, d1 * 0.5f, 1e-3);
    EXPECT_NEAR(one.lines[0].baseline, half.lines[0].baseline, 1e-3);  // the first line does not move
}

TEST_F(MonoText, TruncationDropsLinesThatDoNotFit) {
    // Room for two and a half lines: the third would fit only in part, and a line is shown whole
    // or not at all.
    settings.rect = {0, 0, 100 * adv, lineHeight * 2.5f};
    settings.verticalOverflow = VerticalWrapMode::Truncate;
    const std::string s = "one\ntwo\nthree";
    const TextLayout l = layout(s);
    EXPECT_TRUE(l.truncated);
    EXPECT_EQ(lineTexts(s, l), (std::vector<std::string>{"one\n", "two\n"}));
    // Index 8 is the 't' of "three", after two lines of four characters each. Dropped characters
    // keep their entries, with line -1, so check the line before using it as an index.
    EXPECT_EQ(l.chars[8].line, -1);
    EXPECT_EQ(l.visibleCharacterCount, 8);
    EXPECT_GT(l.preferredHeight, settings.rect.height);  // still the full text's height

    settings.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(layout(s).lines.size(), 3u);
}

TEST_F(MonoText, BestFitTakesTheLargestSizeThatFits) {
    const std::string s = "the quick brown fox jumps over the lazy dog";
    settings.bestFit = true;
    settings.minSize = 4;
    settings.maxSize = 80;
    settings.rect = {0, 0, 300, 60};
    const TextLayout l = layout(s);
    // The size must lie strictly between the limits; at either limit the check one size up would
    // say nothing about the search.
    ASSERT_GT(l.fontSizeUsed, 4);
    ASSERT_LT(l.fontSizeUsed, 80);
    EXPECT_LE(l.preferredHeight, 60 + 0.01);

    TextSettings bigger = settings;
    bigger.bestFit = false;
    bigger.fontSize = l.fontSizeUsed + 1;
    // One size larger must be too tall, which shows that the chosen size is the largest whole one
    // that fits.
    EXPECT_GT(layoutText(s, bigger).preferredHeight, 60);

    // Room to spare: the largest size; no room: the smallest.
    settings.rect = {0, 0, 5000, 5000};
    EXPECT_EQ(layout(s).fontSizeUsed, 80);
    settings.rect = {0, 0, 10, 1};
    // The minimum wins over the box: the text stays at size 4 even though it cannot fit a height
    // of 1.
    EXPECT_EQ(layout(s).fontSizeUsed, 4);
}

TEST_F(MonoText, BestFitInOverflowModeFitsTheWidth) {
    settings.bestFit = true;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.minSize = 1;
    settings.maxSize = 200;
    settings.rect = {0, 0, 100, 1000};
    const TextLayout l = layout("abcdefghij");
    const float perSize = adv / settings.fontSize;
    // The height of 1000 never limits the size, so ten advances have to fit in 100. At 0.6 per
    // unit of size that is 16.67, rounded down to 16.
    EXPECT_EQ(l.fontSizeUsed, std::floor(100 / (10 * perSize)));
}

TEST_F(MonoText, MaxVisibleCharactersCutsTheQuads) {
    GlyphAtlas atlas(256);
    settings.maxVisibleCharacters = 3;
    const TextLayout l = layout("ab cde", &atlas);
    // The limit counts characters, not quads, so the space uses up the third place.
    ASSERT_EQ(l.quads.size(), 2u);  // a, b; the space has no glyph
    for (const auto& q : l.quads) EXPECT_LT(l.chars[size_t(q.charIndex)].visibleIndex, 3);
    // A negative limit means no limit: six characters, five of them with a glyph.
    settings.maxVisibleCharacters = -1;
    EXPECT_EQ(layout("ab cde", &atlas).quads.size(), 5u);
}

TEST_F(MonoText, CaretAndHitTesting) {
    settings.rect = {0, 0, 3 * adv, 0};
    const std::string s = "ab\ncdef";
    const TextLayout l = layout(s);
    // Indexes used below: a 0, b 1, the break 2, c 3, d 4, e 5, f 6 and the end of the text 7.
    ASSERT_EQ(l.lines.size(), 3u);  // "ab\n", "cde", "f"
    EXPECT_EQ(l.caret(2), Vec2(2 * adv, l.lines[0].baseline));  // before the break
    EXPECT_EQ(l.caret(3), Vec2(0, l.lines[1].baseline));
    EXPECT_EQ(l.caret(7), Vec2(adv, l.lines[2].baseline));      // end of text

    // Slightly above the baseline, which puts the point inside the second line.
    const float y1 = l.lines[1].baseline + 2;
    EXPECT_EQ(l.charAt({adv * 1.5f, y1}), 4);  // 'd'
    EXPECT_EQ(l.charAt({adv * 9, y1}), -1);
    // Above the text lineAt gives -1, and below it the number of lines, so neither result is a
    // valid line index.
    EXPECT_EQ(l.lineAt(l.lines[0].top + 1), -1);
    EXPECT_EQ(l.lineAt(l.lines[2].top - l.lines[2].height - 1), 3);
    // The caret goes to the nearest gap between characters, not to the cell that was hit: 1.4
    // advances round to the gap before 'd', 1.6 to the one after it.
    EXPECT_EQ(l.caretIndexAt({adv * 1.4f, y1}), 4);
    EXPECT_EQ(l.caretIndexAt({adv * 1.6f, y1}), 5);
    EXPECT_EQ(l.caretIndexAt({adv * 9, l.lines[0].baseline}), 2);  // right of line one: before its break
    // Points outside the text still give a caret, here the end of the last line, whereas charAt
    // gives -1.
    EXPECT_EQ(l.caretIndexAt({adv * 9, -1000}), 7);
}

TEST(TextLayoutProportional, CursorsIncreaseWithinEachLine) {
    auto face = systemFace("DejaVuSans.ttf");
    if (!face) GTEST_SKIP() << "DejaVu Sans not installed (fonts-dejavu-core)";
    TextSettings s;
    s.font = std::make_shared<Font>("test-sans", std::vector{face});
    s.fontSize = 24;
    s.rect = {0, 0, 150, 0};
    const std::string text = "AVATAR To Wa ffi <b>bold</b> Ωμέγα Привет\nfin";
    const TextLayout l = layoutText(text, s);
    ASSERT_GE(l.lines.size(), 3u);
    float last = -1e9f;
    int line = -1;
    for (const auto& c : l.chars) {
        // Markup characters have entries but take no place on a line, so their cursors are not
        // compared.
        if (c.tag) continue;
        ASSERT_GE(c.line, 0);
        // The cursor goes back to the left on a new line, so the comparison starts afresh there.
        if (c.line != line) { line = c.line; last = -1e9f; }
        EXPECT_GE(c.cursor.x, last);
        last = c.cursor.x;
    }
    // Kerning pulls "AV" closer than the two advances.
    const float av = l.chars[1].cursor.x - l.chars[0].cursor.x;
    EXPECT_LT(av, face->glyphAdvance(face->glyphIndex('A')) * 24);
}

TEST(TextLayoutFonts, CjkTextIsShapedWithTheCjkFallback) {
    auto font = Fonts::get("latin");
    auto cjk = Fonts::cjkFace("chinese");
    if (!font || !cjk) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei or fonts-noto-cjk)";
    const std::string text = "Go 你好世界 ok";
    TextSettings s;
    s.font = font;
    s.fontSize = 32;
    GlyphAtlas atlas(512);
    const TextLayout l = layoutText(text, s, &atlas);
    int cjkFace = -1;
    for (size_t i = 0; i < font->faces().size(); ++i)
        if (font->faces()[i] == cjk) cjkFace = int(i);
    // Index 0 would draw the Latin letters with the CJK face as well; -1 would mean that the chain
    // does not hold this face at all.
    ASSERT_GT(cjkFace, 0) << "the CJK face must sit behind the Latin ones";
    // Entries go by character, not by byte: "Go " takes 0 to 2, the ideographs 3 to 6, and the
    // final 'k' is 9.
    for (int i : {3, 4, 5, 6}) {
        EXPECT_EQ(l.chars[size_t(i)].face, cjkFace) << i;
        EXPECT_GT(l.chars[size_t(i)].advance, 0.8f * 32);  // ideographs are a full em wide
    }
    EXPECT_EQ(l.chars[0].face, 0);
    EXPECT_EQ(l.chars[9].face, 0);
    // Every letter has a real glyph: one quad per non-space character.
    EXPECT_EQ(l.quads.size(), 8u);
    for (int i = 1; i < int(l.chars.size()); ++i) EXPECT_GT(l.chars[size_t(i)].cursor.x, l.chars[size_t(i) - 1].cursor.x);
}

TEST(TextLayoutFonts, CjkWrapsBetweenIdeographs) {
    auto font = Fonts::get("chinese");
    if (!font || !Fonts::cjkFace("chinese")) GTEST_SKIP() << "no CJK font installed";
    TextSettings s;
    s.font = font;
    s.fontSize = 20;
    // The line is 70 px wide: three ideographs of 20 px fit, and a fourth would reach 80.
    s.rect = {0, 0, 20 * 3.5f, 0};
    const std::string text = "你好世界。再见";
    // The text has no spaces, so the breaks must fall between the characters themselves.
    EXPECT_EQ(lineTexts(text, layoutText(text, s)), (std::vector<std::string>{"你好世", "界。再", "见"}));
}

TEST(TextLayoutFonts, NoFontStillGivesOneEntryPerCharacter) {
    TextSettings s;
    s.font = std::make_shared<Font>("none", std::vector<std::shared_ptr<FontFace>>{});
    const TextLayout l = layoutText("a<b>c", s);
    // The three tag characters count too. Without a face no line can be measured, yet code that
    // indexes chars by text position still finds an entry.
    EXPECT_EQ(l.chars.size(), 5u);
    EXPECT_TRUE(l.lines.empty());
}

}  // namespace
}  // namespace zt::platform::testing
