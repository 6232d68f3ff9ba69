/*
 * Checks that images and sprite manifests survive being written and read back, and that damaged
 * input is refused with an error. Images drawn on a canvas or set by hand go through the PNG
 * encoder and decoder and must come back equal. Manifest text is parsed, formatted and parsed
 * again, with bad lines reported one by one while the good ones are kept.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/paths.h"
#include "platform/vector/canvas.h"
#include "platform/vector/manifest.h"
#include "platform/vector/png.h"

using namespace zt::platform;
using namespace zt::platform::vec;

TEST(Png, RoundTripsColourAndGreyImages) {
    Canvas c(33, 17);
    Path p;
    p.addCircle({16, 8}, 7);
    c.fill(p, Color(1, 0.5f, 0.25f, 0.8f));
    Image colour = c.toImage();
    Canvas g(20, 20);
    // White paint keeps the three colour channels equal at any alpha, so this image counts as grey
    // while still carrying transparency.
    g.fill(p, Color(1, 1, 1, 0.6f));
    Image grey = g.toImage();
    ASSERT_TRUE(grey.isGrey());
    ASSERT_FALSE(colour.isGrey());
    for (const Image* img : {&colour, &grey}) {
        std::string err;
        std::string bytes = encodePng(*img, &err);
        ASSERT_FALSE(bytes.empty()) << err;
        Image back;
        ASSERT_TRUE(decodePng(bytes, back, &err)) << err;
        EXPECT_EQ(back, *img);
    }
}

TEST(Png, WritesAtomicallyAndRefusesBrokenFiles) {
    auto dir = std::filesystem::temp_directory_path() / "zt_vector_png_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.png").string();
    Image img(4, 4);
    // One pixel off the diagonal with four different values would show swapped axes or channels.
    img.at(1, 2) = {10, 20, 30, 40};
    std::string err;
    ASSERT_TRUE(writePng(img, path, &err)) << err;
    std::string bytes;
    ASSERT_TRUE(readFile(path, bytes));
    Image back;
    ASSERT_TRUE(decodePng(bytes, back));
    EXPECT_EQ(back, img);
    // After a write the directory must hold the target alone, with no temporary file left beside
    // it.
    for (auto& e : std::filesystem::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "a.png");

    EXPECT_FALSE(decodePng("", back, &err));
    EXPECT_FALSE(decodePng("definitely not a png file", back, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(decodePng(bytes.substr(0, bytes.size() / 2), back, &err));
    std::string corrupt = bytes;
    // Byte 40 lies past the 8-byte signature and the 25-byte header chunk, so the header stays
    // whole and the damage falls on what follows.
    for (size_t i = 40; i < corrupt.size(); i += 3) corrupt[i] = char(corrupt[i] ^ 0x5a);
    EXPECT_FALSE(decodePng(corrupt, back, &err));
    // A header claiming a giant image is refused before any pixels are read.
    std::string giant = bytes;
    // The width is a big-endian number at byte 16, after the signature and the chunk's length and
    // type.
    giant[16] = 0x00; giant[17] = 0x01; giant[18] = 0x00; giant[19] = 0x00;  // width 65536
    EXPECT_FALSE(decodePng(giant, back, &err));
    EXPECT_TRUE(encodePng(Image{}, &err).empty());
    std::filesystem::remove_all(dir);
}

TEST(Manifest, ParsesGoodLinesAndReportsBadOnes) {
    const std::string text =
        "# comment\n"
        "\n"
        "ui_button 100 0.5 0.5 12 12 12 12\r\n"
        "LevelEditor/LevelEvents/Twirl 64 0.5 0.25 0 0 0 0\n"
        "short 100 0.5\n"
        "badppu -3 0.5 0.5 0 0 0 0\n"
        "badpivot 100 nan 0.5 0 0 0 0\n"
        "badborder 100 0.5 0.5 -1 0 0 0\n"
        "escape/../x 100 0.5 0.5 0 0 0 0\n"
        "ui_button 50 0.5 0.5 0 0 0 0\n"
        "   # indented comment\n";
    Manifest m = parseManifest(text);
    ASSERT_EQ(m.sprites.size(), 2u);
    // Bad lines are short, badppu, badpivot, badborder, the path with .. in it and the second
    // ui_button. The first ui_button stays, so its scale is 100 and not 50.
    EXPECT_EQ(m.errors.size(), 6u);
    const SpriteInfo* b = m.find("ui_button");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pixelsPerUnit, 100);
    EXPECT_EQ(b->borderTop, 12);
    const SpriteInfo* t = m.find("LevelEditor/LevelEvents/Twirl");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->pivotY, 0.25f);
    EXPECT_EQ(m.find("short"), nullptr);
    // Line numbers start at 1 and count comments and blank lines. Searching backwards from
    // position 0 tests for a prefix.
    EXPECT_EQ(m.errors[0].rfind("line 5:", 0), 0u);

    Manifest again = parseManifest(formatManifest(m.sprites));
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.sprites, m.sprites);
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once.
    EXPECT_TRUE(parseManifest(std::string("\0\xff\xfe garbage", 12)).sprites.empty());
}
