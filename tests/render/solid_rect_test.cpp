// An untextured opaque rectangle may be filled by a clear instead of being
// shaded: the pixels must be exactly those the shaded draw gives, whatever the
// rectangle's edges, clip, colour or shape.
#include <cmath>
#include <string>

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "render_test_util.h"

using namespace zt::platform;
using namespace zt::platform::test;

namespace {

// Draws each case twice over the same background, once with a 1x1 white texture and once with
// none, and compares the two pixel buffers byte by byte. The texture leaves the colour unchanged
// but rules out the clear, so the first draw is the reference. Each draw also reports how many
// solid fills the renderer counted, which shows whether the shortcut ran exactly when the case
// expects it. A case must therefore pass on both the pixels and the path taken.
struct RectCase {
    const char* name;
    bool fills;       // filled by a clear
    Vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left, in screen pixels
    Color colour = Color{0, 0, 0, 1};
    float flash = 0;
    float z = 0;
    bool clip = false;
    // The two triangles as the list receives them (corner numbers).
    uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

constexpr float W = float(OffscreenFixture::W), H = float(OffscreenFixture::H);

// Pixel centres lie at half coordinates. An edge at 10.5 runs through column 10's centre, so
// coverage hangs on the rasteriser's tie rule; edges at 10.45 and 30.55 plainly cover columns 10
// to 30. In the same way 0.3 * 255 is 76.5, which a clear and a shader may round differently.
// SplitAlongASide shares side 1-2 instead of a diagonal, so its triangles overlap and leave a gap
// on the left.
const RectCase kCases[] = {
    {"WholeScreen", true, {{0, 0}, {W, 0}, {W, H}, {0, H}}},
    {"FractionalEdges", true, {{3.3f, 2.7f}, {100.6f, 2.7f}, {100.6f, 60.2f}, {3.3f, 60.2f}}, Color{1, 1, 1, 1}},
    {"EdgesOnPixelCentres", false, {{10.5f, 4.5f}, {30.5f, 4.5f}, {30.5f, 20.5f}, {10.5f, 20.5f}}},
    {"EdgesBesidePixelCentres", true, {{10.45f, 4.55f}, {30.55f, 4.55f}, {30.55f, 20.45f}, {10.45f, 20.45f}}},
    {"PartlyOffScreen", true, {{-40.2f, -10}, {60.7f, -10}, {60.7f, H + 30}, {-40.2f, H + 30}}},
    {"ClippedToARect", true, {{0, 0}, {W, 0}, {W, H}, {0, H}}, Color{0, 0, 1, 1}, 0, 0, true},
    {"RedWithAFlash", true, {{5, 5}, {70.25f, 5}, {70.25f, 40}, {5, 40}}, Color{1, 0, 0, 1}, 0.2f},
    {"FlashBetweenByteValues", false, {{5, 5}, {70, 5}, {70, 40}, {5, 40}}, Color{128 / 255.0f, 0, 0, 1}, 0.5f},
    {"ColourBetweenByteValues", false, {{5, 5}, {70, 5}, {70, 40}, {5, 40}}, Color{0.3f, 0.6f, 0.9f, 1}},
    {"Translucent", false, {{5, 5}, {70, 5}, {70, 40}, {5, 40}}, Color{1, 0, 0, 128 / 255.0f}},
    {"Turned", false, {{40, 5}, {75, 40}, {40, 75}, {5, 40}}},
    {"BeyondTheDepthRange", false, {{5, 5}, {70, 5}, {70, 40}, {5, 40}}, Color{1, 1, 1, 1}, 0, 20000},
    {"SplitAlongASide", false, {{5, 5}, {70, 5}, {70, 40}, {5, 40}}, Color{1, 1, 1, 1}, 0, 0, false, {0, 1, 2, 1, 2, 3}},
};

class SolidRect : public OffscreenFixture, public ::testing::WithParamInterface<RectCase> {
protected:
    // The screen after a patterned background and the case's rectangle drawn
    // with `texture` (null: the material's white).
    std::vector<uint8_t> draw(const Texture* texture, int& fills) {
        const RectCase& c = GetParam();
        Graphics::clear(nullptr, Color{0.2f, 0.4f, 0.6f, 1});
        const Mat4 vp = Mat4::ortho(0, W, 0, H, -10000, 10000);
        DrawList list;
        // Submission order keeps the stripe, added first, beneath the rectangle.
        list.setSorting(DrawList::Sorting::Submission);
        // A stripe under the rectangle, so blending and gaps show.
        Vertex stripe[4] = {{{0, 30, 0}, {}, Color{0, 1, 0, 1}}, {{W, 30, 0}, {}, Color{0, 1, 0, 1}},
                            {{W, 34, 0}, {}, Color{0, 1, 0, 1}}, {{0, 34, 0}, {}, Color{0, 1, 0, 0.5f}}};
        list.addQuad(stripe, nullptr, nullptr, Mat4::identity());
        Vertex q[4];
        for (int i = 0; i < 4; ++i) q[i] = {{c.corners[i].x, c.corners[i].y, c.z}, {}, c.colour};
        // Spans 12.5 to 62.5 across and 7 to 40.7 up, so the clip brings fractional edges of its
        // own to a rectangle that covers the screen.
        if (c.clip) list.setClipRect(Rect{12.5f, 7, 50, 33.7f});
        MaterialPropertyBlock block;
        block.setFloat("_Flash", c.flash);
        list.add(q, 4, c.indices, 6, texture, nullptr, Mat4::identity(), &block);
        // Reset just before the list is drawn, so the count covers this list alone. The stripe has
        // no texture either, but its last corner has half alpha, so it must not add to the count.
        Graphics::resetFrameStats();
        Graphics::drawList(list, vp, nullptr);
        fills = Graphics::frameStats().solidFills;
        int w = 0, h = 0;
        return Graphics::readPixels(nullptr, w, h);
    }
};

TEST_P(SolidRect, GivesThePixelsOfTheShadedDraw) {
    Texture2D white(1, 1, Color::white());
    int shadedFills = 0, plainFills = 0;
    const std::vector<uint8_t> shaded = draw(&white, shadedFills);
    const std::vector<uint8_t> plain = draw(nullptr, plainFills);
    EXPECT_EQ(shadedFills, 0) << "a textured rectangle is shaded";
    EXPECT_EQ(plainFills, GetParam().fills ? 1 : 0);
    // The loop below indexes both buffers by the length of the first, so a size mismatch has to
    // stop the test here.
    ASSERT_EQ(plain.size(), shaded.size());
    size_t first = 0;
    while (first < plain.size() && plain[first] == shaded[first]) ++first;
    // Counts bytes, four to a pixel: byte 4 * W + 8 is reported as x 2, y 1. Equal buffers leave
    // it at the size.
    EXPECT_EQ(first, plain.size()) << "first differing pixel at x " << (first / 4) % size_t(W) << ", y "
                                   << (first / 4) / size_t(W);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolidRect, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
