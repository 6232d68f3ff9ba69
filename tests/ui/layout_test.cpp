// Rect transforms, the canvas scaler, layout groups and image meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"
#include "support/case_name.h"

namespace zt::platform::ui::testing {

namespace {

// A child's rectangle relative to its parent's top-left corner (y down), as a layout reads it.
struct Box {
    // The order of the fields matters, because expected boxes are written as {x, y, w, h}.
    float x, y, w, h;
};

// World y points up, so the vertical offset is parent top minus child top. The corners used are 0
// at the bottom left, 1 at the top left and 2 at the top right. Results are in world units and
// match sizes set on the elements only while the canvas scale is 1.
Box boxIn(RectTransform* parent, RectTransform* child) {
    Vec3 p[4], c[4];
    parent->getWorldCorners(p);
    child->getWorldCorners(c);
    return {c[0].x - p[1].x, p[1].y - c[1].y, c[2].x - c[0].x, c[1].y - c[0].y};
}

// The text in what names the failing element or case, since a failure is reported from these lines
// and not from the caller's.
void expectBox(const Box& got, const Box& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST_F(UiFixture, AnchorsFollowTheParent) {
    RectTransform* panel = controls::element(root(), "Panel", {200, 100});
    RectTransform* corner = controls::element(&panel->transform(), "Corner", {20, 10});
    // Both anchors and the pivot sit at the parent's top right, so the element keeps its size and
    // its distance from that corner. With a panel 200 wide its left edge is 200 - 5 - 20 = 175; at
    // 400 wide it is 375.
    corner->setAnchors({1, 1}, {1, 1});
    corner->setPivot({1, 1});
    corner->setAnchoredPosition({-5, -5});
    RectTransform* fill = controls::element(&panel->transform(), "Fill");
    fill->stretchToParent();
    // Offsets run from the stretched anchors: the minimum from the bottom left, the maximum from
    // the top right. The box is 200 - 10 - 10 = 180 wide and 100 - 10 - 20 = 70 high, and its top
    // lies 20 below the panel's.
    fill->setOffsetMin({10, 10});
    fill->setOffsetMax({-10, -20});
    expectBox(boxIn(panel, corner), {175, 5, 20, 10}, "corner");
    expectBox(boxIn(panel, fill), {10, 20, 180, 70}, "fill");
    panel->setSizeDelta({400, 300});
    expectBox(boxIn(panel, corner), {375, 5, 20, 10}, "corner after resize");
    expectBox(boxIn(panel, fill), {10, 20, 380, 270}, "fill after resize");
    // Moving the transform directly (as a tween would) moves the anchored position too.
    corner->transform().setLocalPosition(corner->transform().localPosition() + Vec3{-30, 0, 0});
    // The anchored x was -5 and the move took off 30.
    EXPECT_NEAR(corner->anchoredPosition().x, -35, 1e-4);
    expectBox(boxIn(panel, corner), {345, 5, 20, 10}, "corner after a direct move");
}

TEST_F(UiFixture, ScalerScaleAtScreenSizes) {
    auto* scaler = canvas->getComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({800, 600});
    struct Case {
        int w, h;
        // Weight between the two ratios of screen to reference size: 0 takes the width ratio, 1
        // the height ratio. At 1600x600 these are 2 and 1, and 0.5 mixes them as powers, giving
        // the square root of 2. Expand takes the smaller ratio and Shrink the larger, whatever the
        // match value.
        float match;
        ScreenMatchMode mode;
        float scale;
    } cases[] = {
        {800, 600, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
        {1600, 1200, 0, ScreenMatchMode::MatchWidthOrHeight, 2},
        {1600, 600, 0, ScreenMatchMode::MatchWidthOrHeight, 2},
        {1600, 600, 1, ScreenMatchMode::MatchWidthOrHeight, 1},
        {1600, 600, 0.5f, ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
        {1600, 600, 0, ScreenMatchMode::Expand, 1},
        {1600, 600, 0, ScreenMatchMode::Shrink, 2},
    };
    RectTransform* topRight = controls::element(root(), "TopRight", {50, 50});
    topRight->setAnchors({1, 1}, {1, 1});
    topRight->setPivot({1, 1});
    for (const Case& c : cases) {
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        scaler->setMatchWidthOrHeight(c.match);
        scaler->setScreenMatchMode(c.mode);
        // The new resolution needs a frame before the scale, the canvas size and the corners are
        // read.
        Screen::setResolution(c.w, c.h, false);
        frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << what;
        // The canvas size is in units before scaling, so size times scale must give back the
        // screen. At 1600x600 with scale 2 the canvas is 800 by 300.
        Vec2 size = canvas->rectTransform()->size();
        EXPECT_NEAR(size.x * c.scale, float(c.w), 0.01f) << what;
        EXPECT_NEAR(size.y * c.scale, float(c.h), 0.01f) << what;
        Vec3 k[4];
        topRight->getWorldCorners(k);
        EXPECT_NEAR(k[2].x, float(c.w), 0.01f) << what << ": a top-right element stays in the corner";
        EXPECT_NEAR(k[2].y, float(c.h), 0.01f) << what;
        EXPECT_NEAR(k[2].x - k[0].x, 50 * c.scale, 0.01f) << what;
    }
    // In this mode the factor is taken as set, and the reference resolution and match mode no
    // longer count. The screen is still 1600x600 from the last case.
    scaler->setUiScaleMode(ScaleMode::ConstantPixelSize);
    scaler->setScaleFactor(1.5f);
    frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
}

struct GroupCase {
    const char* name;
    bool vertical;
    // Given as left, right, top, bottom. With {10, 10, 20, 0} in the 200x300 parent, children have
    // 180 by 280 to share and start at (10, 20).
    RectOffset padding;
    float spacing;
    TextAnchor align;
    // With control on, the group sizes a child from its LayoutElement; with it off, the child
    // keeps its own 60x30. Expand shares out spare room: in the vertical case (280 - 2 * 5) / 3 =
    // 90 for each child.
    bool controlW, controlH, expandW, expandH;
    // Expected boxes in child order. For the vertical middle-centre case the column is 3 * 40 + 2
    // * 5 = 130 high, so it starts at 20 + (280 - 130) / 2 = 95, and each child sits at 10 + (180
    // - 100) / 2 = 50. In the too-wide row, 200 less 10 of padding and 20 of spacing leaves 170, a
    // third for each child.
    Box want[3];
};

// Three children that prefer 100x40 (and hold a 60x30 size of their own) in a 200x300 parent.
const GroupCase kGroupCases[] = {
    {"vertical, padded, upper left", true, {10, 10, 20, 0}, 5, TextAnchor::UpperLeft, true, true, false, false,
     {{10, 20, 100, 40}, {10, 65, 100, 40}, {10, 110, 100, 40}}},
    {"vertical, middle centre", true, {10, 10, 20, 0}, 5, TextAnchor::MiddleCenter, true, true, false, false,
     {{50, 95, 100, 40}, {50, 140, 100, 40}, {50, 185, 100, 40}}},
    {"vertical, force expand", true, {10, 10, 20, 0}, 5, TextAnchor::UpperLeft, true, true, true, true,
     {{10, 20, 180, 90}, {10, 115, 180, 90}, {10, 210, 180, 90}}},
    {"vertical, own sizes", true, {}, 0, TextAnchor::UpperLeft, false, false, false, false,
     {{0, 0, 60, 30}, {0, 30, 60, 30}, {0, 60, 60, 30}}},
    {"vertical, own sizes, lower right", true, {}, 10, TextAnchor::LowerRight, false, false, false, false,
     {{140, 190, 60, 30}, {140, 230, 60, 30}, {140, 270, 60, 30}}},
    {"horizontal, too wide: shrinks toward minimum", false, {5, 5, 5, 5}, 10, TextAnchor::UpperLeft, true, true,
     false, false, {{5, 5, 170 / 3.0f, 40}, {15 + 170 / 3.0f, 5, 170 / 3.0f, 40}, {25 + 340 / 3.0f, 5, 170 / 3.0f, 40}}},
    {"horizontal, middle centre, expand width", false, {}, 0, TextAnchor::MiddleCenter, true, true, true, false,
     {{0, 130, 200 / 3.0f, 40}, {200 / 3.0f, 130, 200 / 3.0f, 40}, {400 / 3.0f, 130, 200 / 3.0f, 40}}},
};

class LayoutGroupCases : public UiFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(LayoutGroupCases, PlacesChildren) {
    const GroupCase& c = GetParam();
    RectTransform* parent = controls::element(root(), "Group", {200, 300});
    HorizontalOrVerticalLayoutGroup* g;
    // Only the concrete component differs by direction; the settings below go through the shared
    // base, so one table serves both.
    if (c.vertical) g = parent->gameObject()->addComponent<VerticalLayoutGroup>();
    else g = parent->gameObject()->addComponent<HorizontalLayoutGroup>();
    g->setPadding(c.padding);
    g->setSpacing(c.spacing);
    g->setChildAlignment(c.align);
    g->setChildControlWidth(c.controlW);
    g->setChildControlHeight(c.controlH);
    g->setChildForceExpandWidth(c.expandW);
    g->setChildForceExpandHeight(c.expandH);
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = controls::element(&parent->transform(), "Child" + std::to_string(i), {60, 30});
        auto* le = kids[i]->gameObject()->addComponent<LayoutElement>();
        // The preferred size differs from the 60x30 given above, so the result shows which of the
        // two the group used.
        le->setPreferredWidth(100);
        le->setPreferredHeight(40);
    }
    // An ignored child takes no room.
    controls::element(&parent->transform(), "Ignored", {500, 500})
        ->gameObject()->addComponent<LayoutElement>()->setIgnoreLayout(true);
    // The boxes are read only after a frame, when the group has placed its children.
    frame();
    for (int i = 0; i < 3; ++i) expectBox(boxIn(parent, kids[i]), c.want[i], std::string(c.name) + " child " + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Table, LayoutGroupCases, ::testing::ValuesIn(kGroupCases), zt::test::ByCaseName{});

TEST_F(UiFixture, FlexibleSizesShareTheSurplus) {
    RectTransform* parent = controls::element(root(), "Row", {200, 50});
    auto* g = parent->gameObject()->addComponent<HorizontalLayoutGroup>();
    g->setChildForceExpandWidth(false);
    // The three prefer 20 each, which leaves 200 - 60 = 140. Split over 4 shares that is 35 a
    // share, so the widths are 20 + 35 = 55, 20 + 70 = 90 and 55.
    float flex[3] = {1, 2, 1};
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = controls::element(&parent->transform(), "C" + std::to_string(i));
        auto* le = kids[i]->gameObject()->addComponent<LayoutElement>();
        le->setPreferredWidth(20);
        le->setFlexibleWidth(flex[i]);
    }
    frame();
    expectBox(boxIn(parent, kids[0]), {0, 0, 55, 50}, "first");
    expectBox(boxIn(parent, kids[1]), {55, 0, 90, 50}, "second");
    expectBox(boxIn(parent, kids[2]), {145, 0, 55, 50}, "third");
}

TEST_F(UiFixture, FitterSizesToGroupContentAndGridFillsRows) {
    RectTransform* list = controls::element(root(), "List", {200, 10});
    auto* g = list->gameObject()->addComponent<VerticalLayoutGroup>();
    g->setPadding({0, 0, 4, 6});
    g->setSpacing(2);
    g->setChildForceExpandHeight(false);
    // Only the height is fitted. It starts at 10 and must grow to the padding of 10, four rows of
    // 25 and three gaps of 2, which is 116.
    list->gameObject()->addComponent<ContentSizeFitter>()->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i)
        controls::element(&list->transform(), "Row")->gameObject()->addComponent<LayoutElement>()->setPreferredHeight(25);
    frame();
    EXPECT_NEAR(list->size().y, 4 + 6 + 4 * 25 + 3 * 2, 1e-3);

    RectTransform* grid = controls::element(root(), "Grid", {220, 200});
    auto* gl = grid->gameObject()->addComponent<GridLayoutGroup>();
    gl->setCellSize({50, 40});
    gl->setSpacing({10, 5});
    RectTransform* cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = controls::element(&grid->transform(), "Cell");
    frame();
    // Three 50-wide cells with 10 between fit in 220; the fourth starts a new row.
    expectBox(boxIn(grid, cells[2]), {120, 0, 50, 40}, "third cell");
    // A fourth cell in the first row would need 4 * 50 + 3 * 10 = 230. The second row starts one
    // cell height and one gap down, at 40 + 5.
    expectBox(boxIn(grid, cells[3]), {0, 45, 50, 40}, "fourth cell");
}

// Area covered by a mesh (its triangles do not overlap).
double meshArea(const UIMesh& m) {
    double a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
             r = m.vertices[m.indices[i + 2]].position;
        // Half the cross product of two edges is the triangle's area. The absolute value makes the
        // winding order irrelevant, and an empty mesh sums to 0.
        a += std::fabs(double(q.x - p.x) * (r.y - p.y) - double(r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

TEST(ImageMesh, FilledAreaMatchesAmount) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        // In these cases the area share equals the amount. Radial360 at 0.125 sweeps 45 degrees,
        // which cuts a triangle of 50 * 50 / 2 = 1250 from the 10000 of the square.
        float amount, areaFraction;
    } cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f, 0.3f},
        {FillMethod::Vertical, 1, true, 0.6f, 0.6f},
        {FillMethod::Radial360, 2, true, 0.125f, 0.125f},
        {FillMethod::Radial360, 0, false, 0.75f, 0.75f},
        {FillMethod::Radial360, 3, true, 1, 1},
        {FillMethod::Radial90, 0, true, 0.5f, 0.5f},
        {FillMethod::Radial180, 1, false, 0.5f, 0.5f},
        {FillMethod::Radial360, 0, true, 0, 0},
    };
    // Centred on the origin, so the quadrant check further down can go by the signs of the
    // coordinates.
    Rect r{-50, -50, 100, 100};
    for (const Case& c : cases) {
        UIMesh m;
        mesh::filled(m, r, {0, 0, 1, 1}, c.method, c.amount, c.origin, c.clockwise);
        EXPECT_NEAR(meshArea(m), c.areaFraction * 10000, 1) << int(c.method) << " amount " << c.amount;
        for (auto& v : m.vertices) {
            // Cutting the shape must cut the texture with it: each vertex keeps the UV that its
            // position has in the full rectangle, so the picture is revealed and not squeezed.
            EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-4);
            EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100, 1e-4);
        }
    }
    // A clockwise quarter from the top covers the upper-right quadrant.
    UIMesh m;
    mesh::filled(m, r, {0, 0, 1, 1}, FillMethod::Radial360, 0.25f, 2, true);
    // The small slack allows for rounding at the vertices on the two axes.
    for (auto& v : m.vertices) EXPECT_TRUE(v.position.x >= -1e-3f && v.position.y >= -1e-3f);
}

TEST(ImageMesh, SlicedKeepsBordersAndTiledStaysBounded) {
    UIMesh m;
    mesh::sliced(m, {0, 0, 100, 50}, {0, 0, 1, 1}, {10, 10, 10, 10}, {0.1f, 0.1f, 0.1f, 0.1f}, false);
    // Nine slices without the centre are 8 quads of 6 indices each. The area left is the full 5000
    // less the 80 by 30 centre.
    EXPECT_EQ(m.indices.size(), 8u * 6) << "no centre when not filled";
    EXPECT_NEAR(meshArea(m), 100 * 50 - 80 * 30, 1e-3);
    UIMesh small;
    // Two borders of 10 do not fit in a width of 10. Slices that overlapped would push the summed
    // area above 500.
    mesh::sliced(small, {0, 0, 10, 50}, {0, 0, 1, 1}, {10, 0, 10, 0}, {0.1f, 0, 0.1f, 0}, true);
    EXPECT_NEAR(meshArea(small), 10 * 50, 1e-3) << "borders shrink to fit a narrow rectangle";
    UIMesh tiles;
    // Tiles of 0.01 would need a million along each side. The mesh must stay within 20000 quads
    // and still cover the whole area.
    mesh::tiled(tiles, {0, 0, 10000, 10000}, {0, 0, 1, 1}, {0.01f, 0.01f});
    EXPECT_LE(tiles.indices.size() / 6, 20000u) << "tiny tiles on a huge rectangle stay a bounded mesh";
    EXPECT_NEAR(meshArea(tiles), 1e8f, 1e4f);
}

}  // namespace
}  // namespace zt::platform::ui::testing
