/*
 * Holds RGBA pixels in memory, four bytes each with the bottom row first, and copies them to GL
 * when the texture is bound. Edits change the memory copy and leave a mark: dirty_ for a full
 * upload, a row range for a partial one, samplingDirty_ for filter and wrap. bind() acts on those
 * marks, so pixel work needs no GL context. The GL name is tied to a context generation and is
 * made anew when that changes. Images are flipped on decoding and again on encoding, since the
 * codec side works top row first.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/paths.h"
#include "platform/render/gl.h"
#include "platform/render/image_codec.h"

namespace zt::platform {

namespace {
// Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Rows of a top-down image in bottom-up order (or back: the flip is its own inverse).
std::vector<uint8_t> flipRows(const std::vector<uint8_t>& src, int w, int h) {
    // src must hold at least w * h * 4 bytes, as the copy does not check. With three rows, row 0
    // lands in row 2 and row 1 stays put.
    std::vector<uint8_t> out(src.size());
    size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(src.data() + size_t(y) * stride, stride, out.data() + size_t(h - 1 - y) * stride);
    return out;
}
}  // namespace

Color32 Color32::from(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// ---- Texture ----

Texture::Texture() : life_(std::make_shared<int>(0)) {}
Texture::~Texture() { releaseGL(); }

void Texture::setFilterMode(FilterMode f) {
    // Just records the choice; GL sees it at the next bind, so this can be called without a
    // context.
    filter_ = f;
    samplingDirty_ = true;
}
void Texture::setWrapMode(WrapMode w) {
    wrap_ = w;
    samplingDirty_ = true;
}

// A name from an earlier generation may by now denote another texture, so all three conditions
// must hold before it is used or deleted.
bool Texture::glNameValid() const { return glName_ != 0 && glGen_ == gl::generation() && gl::active(); }

void Texture::releaseGL() const {
    if (glNameValid()) gl::DeleteTextures(1, &glName_);
    // Cleared even when nothing was deleted, so the next bind creates a new texture.
    glName_ = 0;
}

// Acts on whatever texture is bound to the active unit, so bind() calls it after BindTexture. The
// minifying filter must be set too: GL's default expects mipmaps, and only level 0 is uploaded.
void Texture::applySampling() const {
    GLint f = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint w = wrap_ == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_MIRRORED_REPEAT;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    samplingDirty_ = false;
}

// ---- Texture2D ----

Texture2D::Texture2D(int w, int h, Color fill) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    // The size_t cast comes first, so the product is not computed in int.
    pixels_.resize(size_t(width_) * height_ * 4);
    Color32 c = Color32::from(fill);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

Texture2D::Texture2D(int w, int h, std::vector<uint8_t> rgba) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    // Short data is padded with transparent black and long data is cut, so pixels_ matches the
    // size whatever was passed.
    rgba.resize(size_t(width_) * height_ * 4, 0);
    pixels_ = std::move(rgba);
}

std::shared_ptr<Texture2D> Texture2D::decode(const std::string& bytes, const ImageLimits& limits, std::string* error) {
    DecodedImage d = decodeImage(bytes, limits);
    if (!d.ok) {
        if (error) *error = d.error;
        return nullptr;
    }
    return std::make_shared<Texture2D>(d.width, d.height, flipRows(d.rgba, d.width, d.height));
}

std::shared_ptr<Texture2D> Texture2D::loadFile(const std::string& path, const ImageLimits& limits, std::string* error) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    auto t = decode(bytes, limits, error);
    // The path serves as the name until a caller sets another; on failure it is put in front of
    // the decoder's message instead.
    if (t) t->setName(path);
    else if (error) *error = path + ": " + *error;
    return t;
}

// Replaces the picture inside the same object, so holders of the texture see the new one, possibly
// at a new size. On failure the old pixels and size stay.
bool Texture2D::loadImage(const std::string& bytes, const ImageLimits& limits, std::string* error) {
    DecodedImage d = decodeImage(bytes, limits);
    if (!d.ok) {
        if (error) *error = d.error;
        return false;
    }
    width_ = d.width;
    height_ = d.height;
    pixels_ = flipRows(d.rgba, d.width, d.height);
    dirty_ = true;
    return true;
}

// Element 0 is the bottom-left pixel; rows follow upward.
std::vector<Color32> Texture2D::getPixels32() const {
    std::vector<Color32> out(size_t(width_) * height_);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {pixels_[i * 4], pixels_[i * 4 + 1], pixels_[i * 4 + 2], pixels_[i * 4 + 3]};
    return out;
}

std::vector<Color> Texture2D::getPixels() const {
    std::vector<Color> out(size_t(width_) * height_);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Color::fromBytes(pixels_[i * 4], pixels_[i * 4 + 1], pixels_[i * 4 + 2], pixels_[i * 4 + 3]);
    return out;
}

Color Texture2D::getPixel(int x, int y) const {
    // An empty texture must return here, because the clamps below need an upper bound of at least
    // 0. Other coordinates outside the image read the nearest edge pixel.
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    return Color::fromBytes(p[0], p[1], p[2], p[3]);
}

Color Texture2D::getPixelBilinear(float u, float v) const {
    // Pixel centres sit at half-pixel positions, hence the 0.5 shift. At width 4, u = 0.5 gives x
    // = 1.5, an equal mix of pixels 1 and 2. Neighbours past the edge rely on the clamping in
    // getPixel, whatever the wrap mode.
    float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Color a = lerp(getPixel(x0, y0), getPixel(x0 + 1, y0), fx);
    Color b = lerp(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), fx);
    return lerp(a, b, fy);
}

void Texture2D::setPixel(int x, int y, Color c) {
    // Writes outside the image are ignored, unlike reads, which clamp.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color32 b = Color32::from(c);
    uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    p[0] = b.r;
    p[1] = b.g;
    p[2] = b.b;
    p[3] = b.a;
    dirty_ = true;
}

bool Texture2D::setPixels(const std::vector<Color>& px) {
    // The count must match the current size exactly; otherwise nothing changes and no upload is
    // scheduled.
    if (px.size() != size_t(width_) * height_) return false;
    for (size_t i = 0; i < px.size(); ++i) {
        Color32 b = Color32::from(px[i]);
        pixels_[i * 4] = b.r;
        pixels_[i * 4 + 1] = b.g;
        pixels_[i * 4 + 2] = b.b;
        pixels_[i * 4 + 3] = b.a;
    }
    dirty_ = true;
    return true;
}

bool Texture2D::setPixels32(const std::vector<Color32>& px) {
    if (px.size() != size_t(width_) * height_) return false;
    for (size_t i = 0; i < px.size(); ++i) {
        pixels_[i * 4] = px[i].r;
        pixels_[i * 4 + 1] = px[i].g;
        pixels_[i * 4 + 2] = px[i].b;
        pixels_[i * 4 + 3] = px[i].a;
    }
    dirty_ = true;
    return true;
}

bool Texture2D::setRawPixels(std::vector<uint8_t> rgba) {
    // Expects bytes already in the stored layout, bottom row first; no flip is done here.
    if (rgba.size() != size_t(width_) * height_ * 4) return false;
    pixels_ = std::move(rgba);
    dirty_ = true;
    return true;
}

// Rows count from the bottom, and rgba must hold count full rows. dirty_ is left alone so that
// bind() can upload just the changed rows.
bool Texture2D::writeRows(int y, int count, const uint8_t* rgba) {
    if (y < 0 || count < 0 || y + count > height_) return false;
    if (count == 0) return true;
    const size_t row = size_t(width_) * 4;
    std::copy(rgba, rgba + row * size_t(count), pixels_.begin() + std::ptrdiff_t(row * size_t(y)));
    // Pending writes merge into one half-open range: rows 2-4 followed by 10-12 become 2-12. The
    // rows between are sent again from pixels_, which holds their current content.
    if (rowsTo_ > rowsFrom_) {
        rowsFrom_ = std::min(rowsFrom_, y);
        rowsTo_ = std::max(rowsTo_, y + count);
    } else {
        rowsFrom_ = y;
        rowsTo_ = y + count;
    }
    return true;
}

void Texture2D::reinitialize(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    // Old pixels are not kept; the texture becomes transparent black, and a size of 0 is allowed.
    pixels_.assign(size_t(width_) * height_ * 4, 0);
    dirty_ = true;
}

void Texture2D::resizeBilinear(int w, int h) {
    // Unlike reinitialize, the result is at least 1x1. Resizing an empty texture gives transparent
    // black.
    w = std::max(1, w);
    h = std::max(1, h);
    pixels_ = resizeRGBA(pixels_, width_, height_, w, h);
    width_ = w;
    height_ = h;
    dirty_ = true;
}

std::string Texture2D::encodeToPNG() const {
    if (width_ == 0 || height_ == 0) return {};
    // Flips back to top-down rows for the encoder. An empty texture gives an empty string, which
    // writePNG reports as nothing to write.
    std::vector<uint8_t> top = flipRows(pixels_, width_, height_);
    return encodePNG(top.data(), width_, height_);
}

bool Texture2D::writePNG(const std::string& path, std::string* error) const {
    std::string png = encodeToPNG();
    if (png.empty()) {
        if (error) *error = "nothing to write";
        return false;
    }
    return writeFileAtomic(path, png, error);
}

bool Texture2D::bind(int unit) const {
    if (!gl::active()) return false;
    gl::ActiveTexture(GL_TEXTURE0 + unsigned(unit));
    if (!glNameValid()) {
        gl::GenTextures(1, &glName_);
        glGen_ = gl::generation();
        // A new GL texture has neither image nor sampling settings, so both must be sent even if
        // nothing was edited.
        dirty_ = samplingDirty_ = true;
    }
    gl::BindTexture(GL_TEXTURE_2D, glName_);
    // A full upload takes priority over pending rows. It also covers a size change, where the old
    // row range may not fit the new image.
    if (dirty_) {
        // Rows in pixels_ are tightly packed; this overrides any other alignment left in GL state.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // An empty texture still gets 1x1 storage, with no pixel data supplied.
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, width_), std::max(1, height_), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, pixels_.empty() ? nullptr : pixels_.data());
        dirty_ = false;
    } else if (rowsTo_ > rowsFrom_) {
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, rowsFrom_, width_, rowsTo_ - rowsFrom_, GL_RGBA, GL_UNSIGNED_BYTE,
                          pixels_.data() + size_t(rowsFrom_) * size_t(width_) * 4);
    }
    // Cleared after either kind of upload, since a full one has already sent the pending rows.
    rowsFrom_ = rowsTo_ = 0;
    if (samplingDirty_) applySampling();
    return true;
}

std::vector<uint8_t> resizeRGBA(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> out(size_t(dw) * dh * 4, 0);
    // An empty source or one too short for its stated size gives transparent black at the
    // requested size.
    if (sw <= 0 || sh <= 0 || src.size() < size_t(sw) * sh * 4) return out;
    // Sample centres map onto each other; edges clamp.
    float sx = float(sw) / float(dw), sy = float(sh) / float(dh);
    for (int y = 0; y < dh; ++y) {
        // Going from 4 rows to 2, sy is 2 and row 0 maps to 0.5, so source rows 0 and 1 are
        // averaged.
        float fy = (y + 0.5f) * sy - 0.5f;
        int y0 = std::clamp(int(std::floor(fy)), 0, sh - 1), y1 = std::min(y0 + 1, sh - 1);
        float ty = std::clamp(fy - std::floor(fy), 0.0f, 1.0f);
        // Enlarging 2 rows to 4 puts row 0 at -0.25, whose fraction is 0.75. With y0 clamped to 0
        // that would blend in row 1, so the weight is zeroed to keep the edge row pure.
        if (fy < 0) ty = 0;
        for (int x = 0; x < dw; ++x) {
            float fx = (x + 0.5f) * sx - 0.5f;
            int x0 = std::clamp(int(std::floor(fx)), 0, sw - 1), x1 = std::min(x0 + 1, sw - 1);
            float tx = std::clamp(fx - std::floor(fx), 0.0f, 1.0f);
            if (fx < 0) tx = 0;
            const uint8_t* a = &src[(size_t(y0) * sw + x0) * 4];
            const uint8_t* b = &src[(size_t(y0) * sw + x1) * 4];
            const uint8_t* c = &src[(size_t(y1) * sw + x0) * 4];
            const uint8_t* d = &src[(size_t(y1) * sw + x1) * 4];
            uint8_t* o = &out[(size_t(y) * dw + x) * 4];
            // Blends along x in both rows, then between them along y. Alpha is treated like the
            // other channels, without weighting the colours by it.
            for (int k = 0; k < 4; ++k) {
                float top = a[k] + (b[k] - a[k]) * tx;
                float bot = c[k] + (d[k] - c[k]) * tx;
                o[k] = uint8_t(std::lround(std::clamp(top + (bot - top) * ty, 0.0f, 255.0f)));
            }
        }
    }
    return out;
}

}  // namespace zt::platform
