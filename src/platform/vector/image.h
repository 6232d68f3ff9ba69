// An RGBA8 image with straight (non-premultiplied) alpha, rows top to bottom.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt::platform::vec {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

class Image {
public:
    Image() = default;
    Image(int w, int h) : w_(w > 0 ? w : 0), h_(h > 0 ? h : 0), px_(size_t(w_) * h_) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return px_.empty(); }
    Rgba8& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const Rgba8& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    Rgba8* data() { return px_.data(); }
    const Rgba8* data() const { return px_.data(); }
    // True when every pixel is a shade of grey (the PNG writer then stores grey + alpha).
    bool isGrey() const;
    bool operator==(const Image&) const = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgba8> px_;
};

}  // namespace zt::platform::vec
