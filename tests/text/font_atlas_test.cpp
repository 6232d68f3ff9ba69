/*
 * Checks font loading, fallback chains, the glyph atlas with its page textures, and UTF-8
 * decoding, using the fonts installed on the machine. Tests that need a certain font skip when it
 * is absent. Glyphs enter an atlas directly or through layoutText, and the checks then read back
 * page pixels, quads and the atlas's counters. Each atlas test builds its own atlas, sized to
 * bring out its case, so no packing state passes from one test to another.
 */
#include <random>

#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "platform/text/atlas_texture.h"
#include "platform/text/glyph_atlas.h"
#include "text/text_fixture.h"

namespace zt::platform::testing {
namespace {

TEST(FontLoading, BadFilesGiveAnErrorNotACrash) {
    std::string error;
    EXPECT_EQ(FontFace::loadFile("/nonexistent/font.ttf", 0, &error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    struct Case {
        const char* label;
        std::string bytes;
    };
    std::string real;
    const std::string path = Fonts::findFontFile({"DejaVuSans.ttf"});
    if (!path.empty()) {
        ASSERT_TRUE(readFile(path, real));
    }
    // The fixed seed gives the same noise and the same corruption on every run, so a failure can
    // be repeated.
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (auto& c : noise) c = char(rng());
    std::vector<Case> cases = {{"empty", ""}, {"tiny", "OTTO"}, {"noise", noise}};
    // The two damaged copies need a real font to start from; without DejaVu Sans only the three
    // made-up inputs run.
    if (!real.empty()) {
        cases.push_back({"truncated", real.substr(0, 2000)});
        std::string corrupt = real;
        // Starting at byte 12 leaves the signature and table count whole, so the loader gets past
        // them and meets bad table entries. Every seventh byte is replaced, from 12 to 593, 84
        // bytes in all.
        for (size_t i = 12; i < 600; i += 7) corrupt[i] = char(rng());  // table directory scrambled
        cases.push_back({"scrambled", corrupt});
    }
    for (const auto& c : cases) {
        error.clear();
        auto f = FontFace::loadMemory(c.bytes, 0, &error, c.label);
        // Refusing the bytes is a valid outcome, but it must come with a message.
        if (!f) {
            EXPECT_FALSE(error.empty()) << c.label;
            continue;
        }
        // A face FreeType accepted anyway must still lay out and render without harm.
        TextSettings s;
        s.font = std::make_shared<Font>("broken", std::vector{f});
        GlyphAtlas atlas(128);
        // Nothing is asserted on the result: the test fails here only if layout or rendering
        // crashes or trips a sanitizer.
        layoutText("Broken font text", s, &atlas);
    }
    if (!path.empty()) {
        EXPECT_EQ(FontFace::loadFile(path, 5, &error), nullptr);  // no such face in the file
        EXPECT_NE(error.find("no face"), std::string::npos) << error;
    }
}

TEST(FontLoading, NamedFontsHaveFallbackChains) {
    auto latin = Fonts::get("latin");
    if (!latin) GTEST_SKIP() << "no Latin font installed (fonts-dejavu-core)";
    EXPECT_TRUE(latin->covers('A'));
    EXPECT_TRUE(latin->covers(U'Ж'));
    EXPECT_TRUE(latin->covers(U'Ω'));
    EXPECT_EQ(Fonts::get("default"), Fonts::get("default"));  // built once
    EXPECT_EQ(Fonts::get("no-such-font"), nullptr);
    EXPECT_EQ(Fonts::get("../../etc/passwd"), nullptr);
    // The Latin chain has to reach the CJK face for the ideograph. The Japanese font's own first
    // face must hold the kana, while its 'A' may come from anywhere in the chain.
    if (Fonts::cjkFace("japanese")) {
        EXPECT_TRUE(latin->covers(U'漢'));
        auto ja = Fonts::get("japanese");
        ASSERT_TRUE(ja);
        EXPECT_TRUE(ja->primary()->hasGlyph(U'の'));
        EXPECT_TRUE(ja->covers('A'));
    }
}

TEST(FontLoading, FaceForTakesTheFirstFaceWithTheGlyph) {
    auto mono = systemFace("DejaVuSansMono.ttf");
    auto cjk = Fonts::cjkFace("chinese");
    if (!mono || !cjk) GTEST_SKIP() << "needs DejaVu Sans Mono and a CJK font";
    // The order of the list is the order of preference: index 0 is the mono face, 1 the CJK one.
    Font f("pair", {mono, cjk});
    EXPECT_EQ(f.faceFor('a'), 0);
    EXPECT_EQ(f.faceFor(U'中'), 1);
    // The second argument is the face of the surrounding run. The mono face has a space too, so
    // without it the answer would be 0 and the run would be split.
    EXPECT_EQ(f.faceFor(' ', 1), 1);                // kept in the run it sits in
    EXPECT_EQ(f.faceFor(0x10FFFD), 0);              // nobody has it: the primary's missing-glyph box
}

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        face = systemFace("DejaVuSans.ttf");
        // A skip in SetUp keeps the test body from running, so the bodies use `face` without a
        // null check.
        if (!face) GTEST_SKIP() << "DejaVu Sans not installed (fonts-dejavu-core)";
    }
    std::shared_ptr<FontFace> face;
};

TEST_F(AtlasTest, GlyphsArePackedOnceAndTheirPixelsAreWhereTheUvsSay) {
    GlyphAtlas atlas(256, 4);
    const uint32_t g = face->glyphIndex('W');
    const AtlasGlyph a = atlas.glyph(*face, g, 32, false, false);
    ASSERT_EQ(a.page, 0);
    // Read after the first insertion, so that an unchanged version on the second request shows the
    // page was not written again.
    const uint64_t v = atlas.version();
    const AtlasGlyph again = atlas.glyph(*face, g, 32, false, false);
    EXPECT_EQ(atlas.version(), v);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(atlas.glyphCount(), 1u);
    // Other size or style: another entry.
    atlas.glyph(*face, g, 33, false, false);
    atlas.glyph(*face, g, 32, true, false);
    // Size and style flags are part of the key: 32 plain, 33 plain and 32 with the first flag set
    // make three entries.
    EXPECT_EQ(atlas.glyphCount(), 3u);
    EXPECT_GT(atlas.version(), v);

    const AtlasPage& p = atlas.page(0);
    // UVs are fractions of the page, so multiplying by its size must give back the pixel box:
    // uvMin its left edge, uvMax.y the row just past its last.
    EXPECT_NEAR(a.uvMin.x * p.size, a.x, 1e-3);
    EXPECT_NEAR(a.uvMax.y * p.size, a.y + a.height, 1e-3);
    int inked = 0;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) inked += p.pixels[size_t(y) * p.size + x] > 0;
    // Requiring ink in over a quarter of the box rules out a blank or misplaced bitmap; a 30 by 24
    // box needs more than 180 inked pixels.
    EXPECT_GT(inked, a.width * a.height / 4);
    // The padding around it stays clear, so bilinear sampling does not bleed.
    for (int x = a.x - 1; x <= a.x + a.width; ++x) {
        // The loop runs one pixel past each side, so the corners count too. These indexes stay on
        // the page only because packing keeps every glyph at least a pixel away from its edge.
        EXPECT_EQ(p.pixels[size_t(a.y - 1) * p.size + x], 0);
        EXPECT_EQ(p.pixels[size_t(a.y + a.height) * p.size + x], 0);
    }
}

// The page's texture is brought up to date a few rows at a time as glyphs
// arrive; whatever was added, it holds the page: white, the coverage in alpha.
TEST_F(AtlasTest, ThePageTextureHoldsThePageAfterEveryChange) {
    GlyphAtlas atlas(256, 2);
    atlas.openPages(1);  // made ahead of the first glyph, as a level's load does
    ASSERT_EQ(atlas.pageCount(), 1);
    // An ASSERT inside this lambda leaves only the lambda; the test itself goes on to its next
    // step.
    auto matches = [&](const char* when) {
        const Texture2D* t = AtlasTextures::page(atlas, 0);
        ASSERT_TRUE(t) << when;
        const AtlasPage& p = atlas.page(0);
        const std::vector<uint8_t>& px = t->rawPixels();
        // Four texture bytes stand for each one-byte page pixel.
        ASSERT_EQ(px.size(), p.pixels.size() * 4) << when;
        size_t wrong = 0;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            wrong += px[i * 4] != 255 || px[i * 4 + 1] != 255 || px[i * 4 + 2] != 255 || px[i * 4 + 3] != p.pixels[i];
        EXPECT_EQ(wrong, 0u) << when;
    };
    matches("blank");
    // Kept for its address alone, which is compared after more glyphs have arrived.
    const Texture2D* first = AtlasTextures::page(atlas, 0);
    EXPECT_EQ(atlas.glyph(*face, face->glyphIndex('W'), 32, false, false).page, 0) << "the opened page takes it";
    matches("one glyph");
    // Glyphs on the same shelf, then on new shelves above it.
    for (char c : std::string("abc")) atlas.glyph(*face, face->glyphIndex(uint32_t(c)), 32, false, false);
    matches("the same shelf");
    // Mixed heights make the packer start other shelves, so the changed rows lie apart from the
    // first ones.
    for (int size : {12, 48, 20}) atlas.glyph(*face, face->glyphIndex('g'), size, false, false);
    matches("new shelves");
    EXPECT_EQ(AtlasTextures::page(atlas, 0), first) << "the texture is kept, not made again";
    atlas.clear();
    // One glyph after the clear leaves most of the page blank, so ink of the earlier glyphs left
    // in the texture would show up as wrong pixels.
    atlas.glyph(*face, face->glyphIndex('Q'), 40, false, false);
    matches("after a clear");
    // Done while the atlas still exists, since the atlas is what its textures are looked up by.
    AtlasTextures::release(atlas);
}

TEST_F(AtlasTest, PageRowsRunBottomUp) {
    // A 'T' has its bar at the top: the rows near the bitmap's top (high y in
    // the page) carry much more ink than those near its bottom.
    GlyphAtlas atlas(256, 1);
    const AtlasGlyph t = atlas.glyph(*face, face->glyphIndex('T'), 48, false, false);
    ASSERT_EQ(t.page, 0);
    const AtlasPage& p = atlas.page(0);
    auto rowInk = [&](int y) {
        int n = 0;
        // Coverage above 128 counts as ink, which leaves out the faint edge pixels.
        for (int x = t.x; x < t.x + t.width; ++x) n += p.pixels[size_t(y) * p.size + x] > 128;
        return n;
    };
    // Both samples are the third row in from their end, clear of the soft outer rows. The bar must
    // have over three times the stem's ink.
    EXPECT_GT(rowInk(t.y + t.height - 3), 3 * rowInk(t.y + 2));
}

TEST_F(AtlasTest, FullPagesOpenNewOnesThenTheAtlasStartsAgain) {
    // Two 64 px pages hold 8192 pixels, about 315 for each of the 26 letters with padding, which
    // is less than wide capitals need at 30 px.
    GlyphAtlas atlas(64, 2);
    const uint64_t gen = atlas.generation();
    int pagesSeen = 0;
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        const AtlasGlyph& g = atlas.glyph(*face, face->glyphIndex(c), 30, false, false);
        ASSERT_GE(g.page, 0);
        // The highest count is kept because the page count may drop again when the atlas starts
        // over.
        pagesSeen = std::max(pagesSeen, atlas.pageCount());
        EXPECT_LE(atlas.pageCount(), 2);
    }
    EXPECT_EQ(pagesSeen, 2);
    EXPECT_GT(atlas.generation(), gen);  // 26 big letters cannot fit in two 64 px pages

    // Too big for a page: no quad, no crash.
    const AtlasGlyph& huge = atlas.glyph(*face, face->glyphIndex('W'), 250, false, false);
    // Page -1 marks a glyph without a bitmap, so the page number has to be checked before it is
    // used as an index.
    EXPECT_EQ(huge.page, -1);
}

TEST_F(AtlasTest, LayoutQuadsReferToTheCurrentGeneration) {
    GlyphAtlas atlas(64, 1);
    TextSettings s;
    s.font = std::make_shared<Font>("sans", std::vector{face});
    s.fontSize = 24;
    const TextLayout l = layoutText("ABCDEFGHIJ", s, &atlas);
    // Ten letters share one small page. Whatever restarts happen on the way, the layout must
    // report the generation in force at its end, or its UVs would point at replaced pixels.
    EXPECT_EQ(l.atlasGeneration, atlas.generation());
    for (const auto& q : l.quads) {
        EXPECT_GE(q.uvMin.x, 0);
        EXPECT_LE(q.uvMax.x, 1);
        EXPECT_LT(q.min.x, q.max.x);
        EXPECT_LT(q.min.y, q.max.y);
    }
}

TEST_F(AtlasTest, LargeTextScalesCappedGlyphs) {
    GlyphAtlas atlas(1024, 1);
    TextSettings s;
    s.font = std::make_shared<Font>("sans", std::vector{face});
    s.fontSize = 1000;
    const TextLayout l = layoutText("H", s, &atlas);
    ASSERT_EQ(l.quads.size(), 1u);
    // DejaVu Sans capitals are about 0.73 em high, so some 729 px is expected. A quad left at the
    // size of a smaller stored bitmap would fall short of 600.
    EXPECT_GT(l.quads[0].max.y - l.quads[0].min.y, 600);  // cap height of a 1000 px H
}

TEST(TextRobustness, HostileStringsLayOut) {
    auto font = Fonts::defaultFont();
    if (!font) GTEST_SKIP() << "no font installed";
    std::mt19937 rng(11);
    GlyphAtlas atlas(512);
    TextSettings s;
    s.font = font;
    s.rect = {0, 0, 200, 100};
    s.bestFit = true;
    for (int round = 0; round < 20; ++round) {
        std::string junk(500, '\0');
        const char alphabet[] = "<>/=#b i color size alpha link \n\t\xe4\xbd\xa0\xff\xc3\x80\x01";
        // Taking one off the array size leaves out the terminator. The multi-byte characters are
        // drawn byte by byte, so most of their sequences come out broken, mixed with half-finished
        // tags.
        for (auto& c : junk) c = alphabet[rng() % (sizeof alphabet - 1)];
        const TextLayout l = layoutText(junk, s, &atlas);
        // Tag characters and replaced bytes keep their entries too, so indexes into chars match
        // the decoded text.
        EXPECT_EQ(l.chars.size(), decodeUtf8(junk).size());
    }
    // Many unclosed '<' and a huge size request stay bounded.
    std::string many(20000, '<');
    layoutText(many, s, &atlas);
    // Best fit picks a size itself, so it is turned off to let the extreme sizes through.
    s.bestFit = false;
    s.fontSize = 1e30f;
    layoutText("<size=99999999>x</size>", s, &atlas);
    // NaN fails every ordered comparison, so a plain range check can let it pass. The size is
    // still NaN when the line spacing becomes NaN as well.
    s.fontSize = std::nanf("");
    layoutText("nan", s, &atlas);
    s.lineSpacing = std::nanf("");
    layoutText("a\nb", s, &atlas);
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Decoding goes on after a bad byte: the overlong pair gives two replacements, the encoded
    // surrogate three, and the 'x' after a stray continuation byte survives.
    const Case cases[] = {
        {"a\xc3\xa9", U"aé"},
        {"\xe4\xbd\xa0", U"你"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"\xff", U"\uFFFD"},
        {"\xc3", U"\uFFFD"},                    // truncated
        {"\xc0\xaf", U"\uFFFD\uFFFD"},          // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\x80x", U"\uFFFDx"},
    };
    for (const auto& c : cases) {
        std::u32string got;
        for (auto d : decodeUtf8(c.in)) got += d.cp;
        EXPECT_EQ(got, c.out);
    }
    // One string covers all four encoded lengths: 1, 2, 3 and 4 bytes.
    EXPECT_EQ(encodeUtf8(U"aé你\U0001F600"), "a\xc3\xa9\xe4\xbd\xa0\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace zt::platform::testing
