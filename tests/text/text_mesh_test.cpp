/*
 * Checks a text component placed in a scene, from its settings to the vertices it produces. The
 * fixture builds on MonoText for a font with known advances, then creates one label that the tests
 * change through setters before reading back its layout, rectangle or geometry. Layout values are
 * in pixels and become local units through pixelScale(), so expected sizes are advance counts
 * times that scale.
 */
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/render/texture.h"
#include "platform/text/atlas_texture.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_mesh.h"
#include "text/text_fixture.h"

namespace zt::platform::testing {
namespace {

class TextMeshTest : public MonoText {
protected:
    // GTEST_SKIP in the base SetUp returns from that function only, so the skip has to be tested
    // again here; otherwise the label would be set up with a null font.
    void SetUp() override {
        MonoText::SetUp();
        if (IsSkipped()) return;
        SceneManager::registerScene("text-mesh-test", [](Scene&) {});
        SceneManager::loadSceneNow("text-mesh-test");
        mesh = GameObject::create("label")->addComponent<TextMesh>();
        mesh->setFont(font);
        mesh->setFontSize(20);
    }
    // Local-space box of every vertex.
    Rect vertexBox() {
        // The box starts inverted and grows with each vertex. It needs at least one vertex: with
        // none, the width and height come out hugely negative.
        std::vector<Vertex> v;
        std::vector<uint32_t> ix;
        mesh->buildGeometry(0, v, ix);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& p : v) {
            x0 = std::min(x0, p.position.x); x1 = std::max(x1, p.position.x);
            y0 = std::min(y0, p.position.y); y1 = std::max(y1, p.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    TextMesh* mesh = nullptr;
};

TEST_F(TextMeshTest, AnchorPlacesTheBlockAroundTheOrigin) {
    mesh->setText("abcd");
    // Four equal advances and one line height, turned from layout pixels into local units.
    const float k = mesh->pixelScale();
    const float w = 4 * adv * k, h = lineHeight * k;
    struct Case {
        TextAnchor anchor;
        float x, y;  // expected lower-left of the block
    };
    // Y points up and the anchor sits at the origin, so an upper-left anchor puts the block's
    // lower-left corner at (0, -h), and a centred one at (-w/2, -h/2).
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, -h},          {TextAnchor::MiddleCenter, -w / 2, -h / 2},
        {TextAnchor::LowerRight, -w, 0},         {TextAnchor::UpperRight, -w, -h},
        {TextAnchor::LowerLeft, 0, 0},           {TextAnchor::MiddleLeft, 0, -h / 2},
    };
    for (const auto& c : cases) {
        mesh->setAnchor(c.anchor);
        const Rect r = mesh->localRect();
        SCOPED_TRACE(int(c.anchor));
        EXPECT_NEAR(r.x, c.x, 1e-4);
        EXPECT_NEAR(r.y, c.y, 1e-4);
        EXPECT_NEAR(r.width, w, 1e-4);
    }
}

TEST_F(TextMeshTest, AlignmentLinesUpLinesInsideTheBlock) {
    mesh->setText("aa\nbbbb");
    mesh->setAnchor(TextAnchor::UpperLeft);
    mesh->setAlignment(TextAlignment::Right);
    const auto& l = mesh->layout();
    ASSERT_EQ(l.lines.size(), 2u);
    // The block is as wide as "bbbb", four advances. "aa" leaves two of them free: right alignment
    // moves it by both, centring by one.
    EXPECT_NEAR(l.lines[0].x, 2 * adv, 1e-3);
    EXPECT_NEAR(l.lines[1].x, 0, 1e-3);
    mesh->setAlignment(TextAlignment::Center);
    EXPECT_NEAR(mesh->layout().lines[0].x, adv, 1e-3);
}

TEST_F(TextMeshTest, CharacterSizeScalesTheGeometry) {
    mesh->setText("H");
    const Rect one = vertexBox();
    mesh->setCharacterSize(2.5f);
    const Rect big = vertexBox();
    EXPECT_NEAR(big.width, one.width * 2.5f, 1e-4);
    EXPECT_NEAR(big.height, one.height * 2.5f, 1e-4);
    // fontSize 10 at character size 1: one em is one unit.
    mesh->setCharacterSize(1);
    mesh->setFontSize(10);
    EXPECT_NEAR(mesh->layout().chars[0].size * mesh->pixelScale(), 1.0f, 1e-6);
}

TEST_F(TextMeshTest, EmitsOneQuadPerGlyphWithItsColour) {
    mesh->setText("a <color=red>b</color>");
    mesh->setColor(Color(0, 1, 0, 1));
    DrawList list;
    mesh->emit(list, RenderView{});
    // The space draws nothing, leaving two glyphs with four vertices and six indices each.
    EXPECT_EQ(list.vertexCount(), 8u);
    EXPECT_EQ(list.indexCount(), 12u);
    std::vector<Vertex> v;
    std::vector<uint32_t> ix;
    mesh->buildGeometry(0, v, ix);
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].color, Color(0, 1, 0, 1));
    // Vertex 4 opens the second quad. The tag colour replaces the mesh's green; multiplying red by
    // green would give black.
    EXPECT_EQ(v[4].color, Color(1, 0, 0, 1));

    // The page texture carries the atlas coverage in alpha.
    const Texture2D* tex = AtlasTextures::page(GlyphAtlas::shared(), 0);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), GlyphAtlas::shared().pageSize());
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the glyph's area.
    // A 5 by 5 block of texels is summed there because a single texel could fall in a gap between
    // strokes.
    const Vec2 uv = (v[0].uv + v[2].uv) * 0.5f;
    float alphaSum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            alphaSum += tex->getPixel(int(uv.x * tex->width()) + dx, int(uv.y * tex->height()) + dy).a;
    EXPECT_GT(alphaSum, 0);
}

TEST_F(TextMeshTest, TypewriterShowsTheFirstCharacters) {
    mesh->setText("abcdef");
    mesh->setMaxVisibleCharacters(2);
    std::vector<Vertex> v;
    std::vector<uint32_t> ix;
    mesh->buildGeometry(0, v, ix);
    // Two characters give 8 vertices. The second call reuses the same vectors and must give
    // exactly 24 for six characters, so buildGeometry replaces their contents instead of
    // appending; -1 lifts the limit.
    EXPECT_EQ(v.size(), 8u);
    mesh->setMaxVisibleCharacters(-1);
    mesh->buildGeometry(0, v, ix);
    EXPECT_EQ(v.size(), 24u);
}

TEST_F(TextMeshTest, EmptyTextDrawsNothing) {
    DrawList list;
    // No text has been set on the label, and emitting it must not leave even an empty item in the
    // list.
    mesh->emit(list, RenderView{});
    EXPECT_EQ(list.itemCount(), 0u);
}

}  // namespace
}  // namespace zt::platform::testing
