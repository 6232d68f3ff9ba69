// One small offscreen picture: a button with a text label on a coloured
// panel, drawn through the renderer's overlay pass.
#include <gtest/gtest.h>

#include "platform/render/graphics.h"
#include "ui_fixture.h"

namespace zt::platform::ui::testing {

namespace {

struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Color32 at(int x, int y) const {
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

bool near(Color32 a, Color32 b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(UiImage, ButtonWithTextOffscreen) {
    Engine::reset();
    Input::reset();
    Input::install();
    std::string error;
    if (!Display::open(DisplayKind::Offscreen, {160, 120, false, false, "ui test"}, &error))
        GTEST_SKIP() << "no offscreen GL here: " << error;
    Canvas* canvas = controls::canvas();
    Image* bg = controls::panel(&canvas->transform(), "Background", {0, 0}, Color::fromBytes(40, 60, 120));
    bg->rectTransform()->stretchToParent();
    Button* button = controls::button(&canvas->transform(), "Button", "OK", {100, 40});
    Text* label = button->getComponentInChildren<Text>();
    label->setFontSize(24);
    label->setColor(Color::black());
    Engine::step(1.0f / 60);

    Pixels px;
    px.rgba = Graphics::readPixels(nullptr, px.w, px.h);
    ASSERT_EQ(px.w, 160);
    ASSERT_EQ(px.h, 120);
    EXPECT_TRUE(near(px.at(5, 5), {40, 60, 120, 255})) << "panel colour in the corner";
    EXPECT_TRUE(near(px.at(33, 60), {255, 255, 255, 255})) << "button face inside its left edge";
    EXPECT_TRUE(near(px.at(28, 60), {40, 60, 120, 255})) << "just outside the button";
    // The label draws dark glyph pixels in the middle of the button, and nowhere else.
    int dark = 0, strayDark = 0;
    for (int y = 0; y < px.h; ++y)
        for (int x = 0; x < px.w; ++x) {
            Color32 c = px.at(x, y);
            bool isDark = c.r < 80 && c.g < 80 && c.b < 80;
            bool inButton = x >= 30 && x < 130 && y >= 40 && y < 80;
            if (isDark && inButton) ++dark;
            if (isDark && !inButton) ++strayDark;
        }
    EXPECT_GT(dark, 40) << "the label's glyphs";
    EXPECT_EQ(strayDark, 0);

    // A canvas group at half alpha blends the face with what is below.
    button->gameObject()->addComponent<CanvasGroup>()->setAlpha(0.5f);
    Engine::step(1.0f / 60);
    px.rgba = Graphics::readPixels(nullptr, px.w, px.h);
    EXPECT_TRUE(near(px.at(33, 60), {148, 158, 188, 255}, 3)) << int(px.at(33, 60).r) << "," << int(px.at(33, 60).g)
                                                               << "," << int(px.at(33, 60).b);
    Display::close();
    Engine::reset();
}

}  // namespace
}  // namespace zt::platform::ui::testing
