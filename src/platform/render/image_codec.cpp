/*
 * Turns PNG or JPEG bytes into tightly packed RGBA8 pixels, and packs such pixels back into a PNG.
 * A decode identifies the kind from the first bytes, reads the size straight from the header and
 * holds it to the limits; only then does libpng or libjpeg run, and the size it reports is checked
 * again. Both libraries leave on error by longjmp to a setjmp in the function that owns their
 * state, which frees it and fills in a message. The result travels in one DecodedImage, where a
 * non-empty error means failure, so each step relies on finding it empty. Shrinking to the longest
 * side comes last.
 */
#include "platform/render/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace zt::platform {

namespace {

// Writes err only when it refuses, so callers can take an empty error to mean the size passed. A
// side equal to the limit is accepted.
bool checkLimits(int w, int h, const ImageLimits& lim, std::string& err) {
    if (w <= 0 || h <= 0) {
        err = "image has no pixels (" + std::to_string(w) + "x" + std::to_string(h) + ")";
        return false;
    }
    if (w > lim.maxSide || h > lim.maxSide) {
        err = "image too large: " + std::to_string(w) + "x" + std::to_string(h) + " (limit " +
              std::to_string(lim.maxSide) + " pixels a side)";
        return false;
    }
    // Multiplied in 64 bits, because two sides that pass the test above can still overflow an int:
    // 50000 x 50000 is 2.5 billion.
    if (int64_t(w) * int64_t(h) > lim.maxPixels) {
        err = "image too large: " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
              std::to_string(lim.maxPixels) + " pixels";
        return false;
    }
    return true;
}

// ---- PNG ----

struct PngReader {
    // Borrowed: the string must outlive the reads. pos is the next unread byte and never passes
    // the end.
    const std::string* bytes;
    size_t pos;
};

// libpng asks for exactly n bytes and cannot be given fewer, so short input has to leave through
// png_error. That call does not return, so the copy runs only when all n bytes are there.
void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (r->pos + n > r->bytes->size()) png_error(png, "file is truncated");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

// Keeps the text across the longjmp, since libpng hands it only to the error handler.
struct PngErr {
    std::string message;
};
// Must not return, as libpng would go on with broken state. The jump lands in the setjmp of
// pngDecode or encodePNG, whichever made this png.
void pngError(png_structp png, png_const_charp msg) {
    if (auto* e = static_cast<PngErr*>(png_get_error_ptr(png))) e->message = msg ? msg : "unknown error";
    png_longjmp(png, 1);
}
// An empty handler keeps libpng from printing its warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// Reads the header into w/h; with `decode` also the pixels. All libpng state
// lives in this frame so a longjmp leaves nothing behind but what the
// destroy call frees.
bool pngDecode(const std::string& bytes, bool decode, const ImageLimits& lim, DecodedImage& out) {
    PngErr err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, pngError, pngWarning);
    if (!png) {
        out.error = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        out.error = "PNG: out of memory";
        return false;
    }
    PngReader reader{&bytes, 0};
    // Declared before the setjmp and filled after it: a jump back over the construction of a
    // vector would skip its destructor.
    std::vector<png_bytep> rows;
    // Zero on the first pass; a libpng error comes back here with 1. Pixels may be half written by
    // then, so they are dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.error = "PNG: " + (err.message.empty() ? std::string("corrupt file") : err.message);
        out.rgba.clear();
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    // libpng's own guard as well, so a hostile header fails inside the reader too.
    png_set_user_limits(png, uint32_t(lim.maxSide), uint32_t(lim.maxSide));
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    out.width = int(w);
    out.height = int(h);
    if (!checkLimits(out.width, out.height, lim, out.error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (!decode) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // These steps bring each layout to four bytes a pixel. A 4-bit grey image without transparency
    // grows to one byte, then three as RGB, then four with the filler; 16-bit RGB is cut to three
    // bytes and then filled to four.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only if neither the colour type nor a tRNS chunk supplies one.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms requested above, so they must all come before it; png_get_rowbytes
    // then reports the converted row length.
    png_read_update_info(png, info);
    // The buffer has exactly w * 4 bytes a row, so a longer row would write past it. The error
    // goes through the setjmp above and shares its cleanup.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unsupported pixel layout");
    out.rgba.assign(size_t(w) * h * 4, 0);
    rows.resize(h);
    // The rows point into rgba, which must not be resized until the read is over. With w = 3, row
    // 2 starts at byte 24.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.rgba.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.ok = true;
    return true;
}

// ---- JPEG ----

struct JpegErr {
    // Must stay the first member: the handlers get a pointer to it and cast that to JpegErr.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
};

// Replaces libjpeg's default, which ends the process. The text is formatted before the jump, while
// the error's details are still at hand.
void jpegErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    c->err->format_message(c, e->message);
    longjmp(e->jump, 1);
}
void jpegEmit(j_common_ptr c, int level) {
    // A premature end is reported as a warning and the rest filled with grey;
    // we count it as a broken file.
    if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErr*>(c->err)->truncated = true;
}

bool jpegDecode(const std::string& bytes, bool decode, const ImageLimits& lim, DecodedImage& out) {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    // Fills in the default handlers, so our two are set after it. They and the setjmp are in place
    // before jpeg_create_decompress, which can already report an error.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegEmit;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out.error = std::string("JPEG: ") + (err.message[0] ? err.message : "corrupt file");
        out.rgba.clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    // When the bytes run out, the memory source only warns and supplies an end marker of its own,
    // so the flag is checked besides the return value.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || err.truncated) {
        jpeg_destroy_decompress(&cinfo);
        out.error = "JPEG: file is truncated";
        return false;
    }
    out.width = int(cinfo.image_width);
    out.height = int(cinfo.image_height);
    if (!checkLimits(out.width, out.height, lim, out.error) || !decode) {
        // Two cases end here: a refused size, which has set the error, and a header-only call,
        // which has not. This holds only if error was empty on entry.
        bool ok = out.error.empty();
        jpeg_destroy_decompress(&cinfo);
        return ok;
    }
    // Makes libjpeg-turbo write four bytes a pixel with opaque alpha. It goes after the header
    // read, which sets a default, and before the start, which acts on it.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || int(cinfo.output_width) != out.width) {
        jpeg_destroy_decompress(&cinfo);
        out.error = "JPEG: unsupported colour layout";
        return false;
    }
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out anew
    // each time.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + size_t(cinfo.output_scanline) * out.width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (err.truncated) break;
    }
    if (err.truncated) {
        jpeg_destroy_decompress(&cinfo);
        out.rgba.clear();
        out.error = "JPEG: file is truncated";
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.ok = true;
    return true;
}

// Sizes straight from the bytes, before any decoder sees the file.
bool pngHeaderSize(const std::string& b, int& w, int& h) {
    // After the 8-byte signature come a 4-byte chunk length and the type at 12; width and height
    // follow at 16 and 20, so 24 bytes hold all that is read.
    if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
               (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
    };
    uint32_t uw = be32(16), uh = be32(20);
    // Clamped because a larger value would turn negative as an int; checkLimits then sees a huge
    // size instead of a negative one.
    w = uw > uint32_t(INT32_MAX) ? INT32_MAX : int(uw);
    h = uh > uint32_t(INT32_MAX) ? INT32_MAX : int(uh);
    return true;
}

// Steps from segment to segment, starting after the two-byte start marker, until a frame header
// gives the size. No pixel data is looked at.
bool jpegHeaderSize(const std::string& b, int& w, int& h) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xff) return false;
        uint8_t m = uint8_t(b[i + 1]);
        if (m == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (m == 0xd8 || (m >= 0xd0 && m <= 0xd7) || m == 0x01) {  // markers without a length
            i += 2;
            continue;
        }
        if (m == 0xd9 || m == 0xda) return false;  // end or scan before any frame header
        size_t len = (size_t(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
        // The length counts its own two bytes but not the marker, so less than 2 is corrupt. A
        // segment of length 16 at i = 2 puts the next marker at 20.
        if (len < 2) return false;
        // The three excluded codes lie in the frame header range but mark other segments.
        bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (sof) {
            if (i + 9 > b.size()) return false;
            // Height is stored before width, high byte first: 0x04 0x38 is 1080.
            h = (int(uint8_t(b[i + 5])) << 8) | uint8_t(b[i + 6]);
            w = (int(uint8_t(b[i + 7])) << 8) | uint8_t(b[i + 8]);
            return true;
        }
        i += 2 + len;
    }
    return false;
}

bool headerSize(const std::string& b, int& w, int& h, std::string& err) {
    ImageKind k = detectImageKind(b);
    bool ok = k == ImageKind::Png ? pngHeaderSize(b, w, h) : k == ImageKind::Jpeg && jpegHeaderSize(b, w, h);
    if (!ok) err = k == ImageKind::Png    ? "PNG: header is missing or truncated"
                   : k == ImageKind::Jpeg ? "JPEG: no frame header (truncated or corrupt)"
                                          : (b.empty() ? "empty file" : "not a PNG or JPEG image");
    return ok;
}

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// pngWrite appends straight to the string, so there is nothing to flush.
void pngFlush(png_structp) {}

}  // namespace

// Judges only the first bytes, testing the length before reading them; damage further on is left
// for the decoders to find.
ImageKind detectImageKind(const std::string& b) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return ImageKind::Png;
    if (b.size() >= 3 && uint8_t(b[0]) == 0xff && uint8_t(b[1]) == 0xd8 && uint8_t(b[2]) == 0xff)
        return ImageKind::Jpeg;
    return ImageKind::Unknown;
}

// The size stays 0x0 on failure. No limits apply here, so a size reported here may still be
// refused by decodeImage.
bool readImageSize(const std::string& bytes, int& w, int& h, std::string* error) {
    w = h = 0;
    std::string err;
    if (headerSize(bytes, w, h, err)) return true;
    if (error) *error = err;
    return false;
}

DecodedImage decodeImage(const std::string& bytes, const ImageLimits& limits) {
    DecodedImage d;
    if (!headerSize(bytes, d.width, d.height, d.error) || !checkLimits(d.width, d.height, limits, d.error)) {
        d.width = d.height = 0;
        return d;
    }
    // Deflate packs at most about 1032:1, so a PNG far smaller than its pixels
    // (at one bit each) is cut short: refuse it before allocating them.
    if (detectImageKind(bytes) == ImageKind::Png &&
        double(bytes.size()) * 1100.0 < double(d.width) * double(d.height) / 8.0) {
        // For 1000 x 1000 the pixels take at least 125000 bytes, so a 100-byte file (110000 at
        // 1100:1) is refused and a 114-byte one (125400) goes on to libpng.
        d.error = "PNG: file is truncated";
        d.width = d.height = 0;
        return d;
    }
    switch (detectImageKind(bytes)) {
        case ImageKind::Png: pngDecode(bytes, true, limits, d); break;
        case ImageKind::Jpeg: jpegDecode(bytes, true, limits, d); break;
        default: d.error = bytes.empty() ? "empty file" : "not a PNG or JPEG image";
    }
    // The decoders' return values are not used: success is an empty error together with pixels.
    d.ok = d.error.empty() && !d.rgba.empty();
    if (!d.ok && d.error.empty()) d.error = "corrupt image";
    if (!d.ok) {
        d.rgba.clear();
        return d;
    }
    if (limits.longestSide > 0 && std::max(d.width, d.height) > limits.longestSide) {
        // Only shrinks, keeping the proportions: 4000x3000 with a limit of 1000 gives 1000x750. A
        // side that would round to 0 is kept at 1, as with 4000x1.
        float r = float(limits.longestSide) / float(std::max(d.width, d.height));
        int nw = std::max(1, int(std::nearbyint(r * float(d.width))));
        int nh = std::max(1, int(std::nearbyint(r * float(d.height))));
        d.rgba = resizeRGBA(d.rgba, d.width, d.height, nw, nh);
        d.width = nw;
        d.height = nh;
    }
    return d;
}

std::string encodePNG(const uint8_t* rgba, int w, int h, std::string* error) {
    std::string out;
    if (!rgba || w <= 0 || h <= 0) {
        if (error) *error = "nothing to encode";
        return {};
    }
    PngErr err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error) *error = "PNG: out of memory";
        return {};
    }
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = "PNG: " + err.message;
        // Returns a fresh string, since out may already hold part of a file.
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // The cast is there because libpng's row type is not const; writing leaves the caller's pixels
    // unchanged.
    for (int y = 0; y < h; ++y) rows[size_t(y)] = const_cast<png_bytep>(rgba + size_t(y) * w * 4);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace zt::platform
