// Writes the test background clip: four seconds at eight frames a second, the
// hue turning once around the wheel with a light band sweeping down, so any
// two moments a second apart look plainly different.
//   zt_clip --out tests/app/fixtures/video/bg.mp4
#include <cmath>
#include <cstdio>
#include <string>

#include "video_writer.h"

namespace {

struct Rgb8 {
    int r, g, b;
};

Rgb8 hue(float degrees, float s, float v) {
    const float h = std::fmod(degrees, 360.0f) / 60.0f, c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (int(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    const float m = v - c;
    return {int((r + m) * 255), int((g + m) * 255), int((b + m) * 255)};
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    if (out.empty()) {
        std::fprintf(stderr, "usage: zt_clip --out FILE.mp4\n");
        return 2;
    }
    videotest::VideoRecipe r;
    r.width = 64;
    r.height = 36;
    r.fps = 8;
    r.frames = 32;
    r.gop = 8;
    r.paint = [&](int f, std::vector<uint8_t>& rgba) {
        const Rgb8 base = hue(f * 360.0f / float(r.frames), 0.75f, 0.7f);
        const Rgb8 band = hue(f * 360.0f / float(r.frames) + 40, 0.35f, 0.95f);
        const int bandRow = (f * 3) % r.height;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const bool inBand = std::abs(y - bandRow) < 3;
                const Rgb8 c = inBand ? band : base;
                uint8_t* p = &rgba[size_t((y * r.width + x) * 4)];
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
            }
    };
    const std::string err = videotest::writeVideo(out, r);
    if (!err.empty()) {
        std::fprintf(stderr, "zt_clip: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
