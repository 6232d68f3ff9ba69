// Textures: a common base for anything a shader can sample, and Texture2D, an
// image kept in memory (RGBA8) and uploaded to GL when first drawn.
//
// Pixel rows run bottom to top (row 0 is the bottom of the image), as GL and the
// screen-space conventions of the rest of the engine expect.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace zt::platform {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 from(Color c);
    Color toColor() const { return Color::fromBytes(r, g, b, a); }
};

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat, Mirror };
enum class TextureFormat { RGBA8, RGBA16F };

class Texture {
public:
    Texture();
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {float(width_), float(height_)}; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    FilterMode filterMode() const { return filter_; }
    void setFilterMode(FilterMode f);
    WrapMode wrapMode() const { return wrap_; }
    void setWrapMode(WrapMode w);

    // Weak view of this texture's lifetime, for non-owning references.
    std::weak_ptr<void> lifeToken() const { return life_; }

    // GL side: binds to the given unit, uploading first when needed; returns
    // false without a GL context. The GL name is 0 until then.
    virtual bool bind(int unit) const = 0;
    unsigned glName() const { return glName_; }

protected:
    void applySampling() const;   // filter/wrap to the bound GL texture
    bool glNameValid() const;     // made under the current context
    void releaseGL() const;
    mutable unsigned glName_ = 0;
    mutable unsigned glGen_ = 0;
    mutable bool samplingDirty_ = true;
    int width_ = 0, height_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Clamp;
    std::string name_;

private:
    std::shared_ptr<int> life_;
};

// Limits checked against an image's header before it is decoded.
struct ImageLimits {
    int maxSide = 16384;
    int64_t maxPixels = int64_t(64) * 1024 * 1024;
    // Scale down (bilinear) so the longer side is at most this; -1 keeps the size.
    int longestSide = -1;
};

class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color::clear());
    Texture2D(int width, int height, std::vector<uint8_t> rgba);  // rows bottom-up

    // Decodes PNG or JPEG bytes (the kind is told by the signature). On failure
    // returns null and sets `error`; never throws.
    static std::shared_ptr<Texture2D> decode(const std::string& bytes, const ImageLimits& limits = {},
                                             std::string* error = nullptr);
    static std::shared_ptr<Texture2D> loadFile(const std::string& path, const ImageLimits& limits = {},
                                               std::string* error = nullptr);
    // Replaces this texture's contents with decoded bytes; false (unchanged) on failure.
    bool loadImage(const std::string& bytes, const ImageLimits& limits = {}, std::string* error = nullptr);

    // Pixels.
    const std::vector<uint8_t>& rawPixels() const { return pixels_; }  // RGBA8, rows bottom-up
    std::vector<Color32> getPixels32() const;
    std::vector<Color> getPixels() const;
    Color getPixel(int x, int y) const;              // clamped to the edges
    Color getPixelBilinear(float u, float v) const;  // normalised coordinates
    void setPixel(int x, int y, Color c);
    bool setPixels(const std::vector<Color>& px);      // size must match
    bool setPixels32(const std::vector<Color32>& px);
    bool setRawPixels(std::vector<uint8_t> rgba);
    // Reallocates to a new size (contents cleared).
    void reinitialize(int width, int height);
    // Scales the contents to a new size with bilinear filtering.
    void resizeBilinear(int width, int height);
    // Marks the pixels for upload; changes through setPixel* are uploaded when
    // the texture is next drawn even without this call.
    void apply() { dirty_ = true; }
    // Replaces `count` whole rows from row `y` (RGBA8, bottom-up) and uploads
    // only those rows when next drawn; false (unchanged) when they do not fit.
    bool writeRows(int y, int count, const uint8_t* rgba);

    // PNG bytes of the image (top row first, as files are).
    std::string encodeToPNG() const;
    bool writePNG(const std::string& path, std::string* error = nullptr) const;

    bool bind(int unit) const override;

private:
    std::vector<uint8_t> pixels_;
    mutable bool dirty_ = true;
    mutable int rowsFrom_ = 0, rowsTo_ = 0;  // rows written since the last upload
};

// Bilinear scale of an RGBA8 image (rows in either order, kept as given).
std::vector<uint8_t> resizeRGBA(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh);

}  // namespace zt::platform
