// Decoding PNG and JPEG files written here with libpng/libjpeg, and refusing
// oversized, truncated and corrupt ones with a message.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/render/image_codec.h"
#include "platform/render/texture.h"

using namespace zt::platform;

namespace {

// libpng calls this for each piece of output it produces. The I/O pointer is the string that
// `writePng` registered, so appending the pieces in order builds the complete file in memory.
void appendBytes(png_structp png, png_bytep d, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(d), n);
}

// An RGBA PNG whose pixel (x, y) from the top is given by `px`.
std::string writePng(int w, int h, int colorType, const std::function<Color32(int, int)>& px) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The stream keeps a raw pointer to `out`, so the string must stay in place until the last
    // write.
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Anything but RGBA is treated as three bytes per pixel, so callers may pass only the RGB or
    // RGBA colour type. For RGB the copy below takes the first three bytes and drops alpha.
    int ch = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    std::vector<uint8_t> row(size_t(w) * ch);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color32 c = px(x, y);
            uint8_t v[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(&row[size_t(x) * ch], v, size_t(ch));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The picture has one colour, so a single row is built and written again for each scanline. The
// alpha of `c` is not used.
std::string writeJpeg(int w, int h, Color32 c) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before the compressor is created, because libjpeg reports
    // problems through it from that call on.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set first. The quality goes
    // after them, or they would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) row[size_t(x) * 3] = c.r, row[size_t(x) * 3 + 1] = c.g, row[size_t(x) * 3 + 2] = c.b;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // libjpeg allocates the buffer and stores its final address and size when compression
    // finishes, so they are read only after that. Destroying the compressor does not release the
    // buffer, which is why it is freed separately.
    std::string out(reinterpret_cast<char*>(buf), size);
    jpeg_destroy_compress(&cinfo);
    free(buf);
    return out;
}

uint32_t crc32Of(const std::string& s, size_t from) {
    uint32_t c = 0xffffffffu;
    for (size_t i = from; i < s.size(); ++i) {
        c ^= uint8_t(s[i]);
        // `0u - (c & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG signature and IHDR claiming the given size, with no image data.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(char((v >> (i * 8)) & 0xff));
    };
    be32(13);
    // A PNG chunk's CRC covers its type and data but not its length. The start is therefore taken
    // after the 8 signature bytes and the 4 length bytes, at offset 12.
    size_t crcStart = s.size();
    s += "IHDR";
    be32(w);
    be32(h);
    // The explicit length keeps the zero bytes, at which a plain literal would end. These 5 bytes
    // and the two 4-byte sizes add up to the 13 announced above.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    uint32_t crc = crc32Of(s, crcStart);
    be32(crc);
    return s;
}

// A baseline JPEG SOF0 claiming a size: SOI, then the frame header.
std::string jpegHeaderOnly(uint16_t w, uint16_t h) {
    std::string s = "\xff\xd8";
    s += "\xff\xc0";
    s += std::string("\x00\x11\x08", 3);
    // The frame header holds the height before the width, high byte first, so 20000 is written as
    // 0x4e, 0x20. This is the reverse of the order in `pngHeaderOnly`.
    s.push_back(char(h >> 8)), s.push_back(char(h & 0xff)), s.push_back(char(w >> 8)), s.push_back(char(w & 0xff));
    s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return s;
}

}  // namespace

TEST(ImageCodec, PngDecodesWithRowsBottomUp) {
    // Top-left red, top-right green, bottom row blue half transparent.
    std::string png = writePng(2, 2, PNG_COLOR_TYPE_RGBA, [](int x, int y) {
        if (y == 1) return Color32{0, 0, 255, 128};
        return x == 0 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255};
    });
    std::string err;
    auto t = Texture2D::decode(png, {}, &err);
    ASSERT_TRUE(t) << err;
    EXPECT_EQ(t->width(), 2);
    auto px = t->getPixels32();
    EXPECT_EQ(px[0], (Color32{0, 0, 255, 128})) << "row 0 is the bottom of the picture";
    // Index 2 is row 1, column 0 of a picture 2 wide, the top left corner, since rows count up
    // from the bottom.
    EXPECT_EQ(px[2], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(px[3], (Color32{0, 255, 0, 255}));

    // The alpha of 0 never reaches the file, as `writePng` drops it for RGB, so the 255 expected
    // below must come from the decoder.
    std::string rgb = writePng(3, 1, PNG_COLOR_TYPE_RGB, [](int, int) { return Color32{10, 20, 30, 0}; });
    auto t2 = Texture2D::decode(rgb);
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->getPixels32()[2], (Color32{10, 20, 30, 255})) << "no alpha channel reads as opaque";
}

TEST(ImageCodec, PngRoundTripThroughOurEncoder) {
    // The sides differ and each pixel gets its own red and green pair, so swapped axes or flipped
    // rows would show. PNG is lossless, which allows an exact comparison.
    Texture2D t(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) t.setPixel(x, y, Color::fromBytes(uint8_t(x * 50), uint8_t(y * 100), 7, 200));
    std::string err;
    auto back = Texture2D::decode(t.encodeToPNG(), {}, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->rawPixels(), t.rawPixels());
}

TEST(ImageCodec, JpegDecodes) {
    std::string jpg = writeJpeg(16, 8, {200, 40, 90, 255});
    std::string err;
    auto t = Texture2D::decode(jpg, {}, &err);
    ASSERT_TRUE(t) << err;
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->height(), 8);
    // This is pixel (7, 5), away from the borders. JPEG is lossy, so the colours get a tolerance
    // of 4, but alpha is not stored in the file and must be exactly 255.
    Color32 c = t->getPixels32()[5 * 16 + 7];
    EXPECT_NEAR(c.r, 200, 4);
    EXPECT_NEAR(c.g, 40, 4);
    EXPECT_NEAR(c.b, 90, 4);
    EXPECT_EQ(c.a, 255);
}

TEST(ImageCodec, LongestSideLimitScalesDown) {
    std::string png = writePng(400, 100, PNG_COLOR_TYPE_RGB, [](int, int) { return Color32{9, 9, 9, 255}; });
    ImageLimits lim;
    // The longer side shrinks from 400 to 64, a factor of 0.16, and the same factor takes the
    // height from 100 to 16.
    lim.longestSide = 64;
    auto t = Texture2D::decode(png, lim);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(t->height(), 16);
    lim.longestSide = 512;
    EXPECT_EQ(Texture2D::decode(png, lim)->width(), 400) << "smaller images keep their size";
}

TEST(ImageCodec, BadInputIsRefusedWithAMessage) {
    std::string good = writePng(8, 8, PNG_COLOR_TYPE_RGBA, [](int, int) { return Color32{1, 2, 3, 4}; });
    std::string goodJpg = writeJpeg(32, 32, {1, 2, 3, 255});
    std::string flipped = good;
    // PNG chunks carry a CRC, so a changed byte in the middle of the file can be noticed even
    // where the value itself would be legal.
    flipped[good.size() / 2] ^= 0x55;
    // The sizes sit around the limits. 16385 is one over the longest side. 9000 x 9000 passes that
    // check but has 81 million pixels. 8000 x 8000 has exactly 64 million, so it must get through
    // the size checks and be refused for its missing data instead. Cutting 30 bytes removes more
    // than the 12-byte end chunk and reaches into the one before it.
    struct Case {
        const char* name;
        std::string bytes;
        const char* expectInMessage;
    } cases[] = {
        {"empty", "", "empty"},
        {"not an image", "hello world, certainly not a picture", "not a PNG or JPEG"},
        {"png wider than 16384", pngHeaderOnly(16385, 4), "too large"},
        {"png over 64 megapixels", pngHeaderOnly(9000, 9000), "too large"},
        {"png header only", pngHeaderOnly(4, 4), "PNG"},
        {"png too short for its size", pngHeaderOnly(8000, 8000), "truncated"},
        {"png truncated", good.substr(0, good.size() - 30), "PNG"},
        {"png corrupted", flipped, "PNG"},
        {"jpeg taller than 16384", jpegHeaderOnly(10, 20000), "too large"},
        {"jpeg truncated", goodJpg.substr(0, goodJpg.size() / 2), "JPEG"},
        {"jpeg signature only", "\xff\xd8\xff", "JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage d = decodeImage(c.bytes);
        EXPECT_FALSE(d.ok);
        // A refused image must hand out no pixels, not even the rows decoded before the failure.
        EXPECT_TRUE(d.rgba.empty());
        EXPECT_NE(d.error.find(c.expectInMessage), std::string::npos) << d.error;
        std::string err;
        EXPECT_EQ(Texture2D::decode(c.bytes, {}, &err), nullptr);
        EXPECT_FALSE(err.empty());
    }
}

TEST(ImageCodec, HeaderSizeIsReadWithoutDecoding) {
    int w = 0, h = 0;
    // Both sides are above the 16384 limit for decoding, yet the size is still reported: this call
    // reads the header and does not apply that limit.
    EXPECT_TRUE(readImageSize(pngHeaderOnly(20000, 30000), w, h));
    EXPECT_EQ(w, 20000);
    EXPECT_EQ(h, 30000);
    EXPECT_FALSE(readImageSize("junk", w, h));
}
