/*
 * Converts images to and from PNG bytes through libpng's simplified API, in which a zeroed
 * png_image carries the version, size, format and error message between calls. Encoding asks
 * libpng for the size, then writes into a buffer of that size. Decoding reads the header, checks
 * the dimensions, and only then allocates and reads the pixels.
 */
#include "platform/vector/png.h"

#include <png.h>

#include <cstring>

#include "platform/core/paths.h"

namespace zt::platform::vec {

namespace {
void setError(std::string* e, const std::string& m) {
    if (e) *e = m;
}
}  // namespace

std::string encodePng(const Image& img, std::string* error) {
    if (img.empty()) {
        setError(error, "empty image");
        return {};
    }
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = png_uint_32(img.width());
    pi.height = png_uint_32(img.height());
    std::vector<uint8_t> grey;
    const void* src = img.data();
    int stride = img.width() * 4;
    if (img.isGrey()) {
        pi.format = PNG_FORMAT_GA;
        grey.resize(size_t(img.width()) * img.height() * 2);
        const Rgba8* p = img.data();
        for (size_t i = 0; i < size_t(img.width()) * img.height(); ++i) {
            // isGrey ignores the colour of fully transparent pixels, so r may differ from g and b
            // there; store 0 instead.
            grey[i * 2] = p[i].a ? p[i].r : 0;
            grey[i * 2 + 1] = p[i].a;
        }
        src = grey.data();
        stride = img.width() * 2;
    } else {
        pi.format = PNG_FORMAT_RGBA;
    }
    png_alloc_size_t size = 0;
    // A null buffer makes libpng only report the size; the second call writes the bytes and sets
    // size to the length used.
    if (!png_image_write_to_memory(&pi, nullptr, &size, 0, src, stride, nullptr)) {
        setError(error, std::string("png: ") + pi.message);
        png_image_free(&pi);
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&pi, out.data(), &size, 0, src, stride, nullptr)) {
        setError(error, std::string("png: ") + pi.message);
        png_image_free(&pi);
        return {};
    }
    out.resize(size);
    return out;
}

bool writePng(const Image& img, const std::string& path, std::string* error) {
    std::string bytes = encodePng(img, error);
    if (bytes.empty()) return false;
    return writeFileAtomic(path, bytes, error);
}

bool decodePng(const std::string& bytes, Image& out, std::string* error) {
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        setError(error, "not a PNG file");
        return false;
    }
    if (!png_image_begin_read_from_memory(&pi, bytes.data(), bytes.size())) {
        setError(error, std::string("png: ") + pi.message);
        return false;
    }
    // Widening to 64 bits keeps the product from overflowing. 16384 x 4096 is exactly 64 << 20 and
    // passes; 16384 x 4097 does not.
    if (pi.width == 0 || pi.height == 0 || pi.width > 16384 || pi.height > 16384 ||
        uint64_t(pi.width) * pi.height > (uint64_t(64) << 20)) {
        setError(error, "png: image too large");
        png_image_free(&pi);
        return false;
    }
    pi.format = PNG_FORMAT_RGBA;
    Image img(int(pi.width), int(pi.height));
    // Stride 0 means tightly packed rows, which is how Image stores its four-byte pixels.
    if (!png_image_finish_read(&pi, nullptr, img.data(), 0, nullptr)) {
        setError(error, std::string("png: ") + pi.message);
        png_image_free(&pi);
        return false;
    }
    // Assigned only after a full read, so a failure leaves out unchanged.
    out = std::move(img);
    return true;
}

}  // namespace zt::platform::vec
