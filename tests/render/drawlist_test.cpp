// DrawList ordering and batching, sorting layers, and materials.
#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

using namespace zt::platform;

namespace {

// One triangle whose first vertex x tags it, so the sorted order can be read back.
void tri(DrawList& l, float tag, const Texture* t, DrawKey k) {
    // The key applies to what is added after it, so it must be set before the add.
    l.setKey(k);
    Vertex v[3] = {{{tag, 0, 0}, {}, Color::white()}, {{tag, 1, 0}, {}, Color::white()}, {{tag, 0, 1}, {}, Color::white()}};
    uint32_t i[3] = {0, 1, 2};
    l.add(v, 3, i, 3, t, nullptr, Mat4::identity());
}

std::vector<float> order(const DrawList& l) {
    std::vector<float> out;
    // Steps three indices at a time, reading one vertex per triangle. It needs finish to have run,
    // since that builds the sorted indices.
    for (size_t i = 0; i < l.sortedIndices().size(); i += 3) out.push_back(l.vertices()[l.sortedIndices()[i]].position.x);
    return out;
}

}  // namespace

TEST(DrawList, SortsByQueueLayerOrderDepthThenSubmission) {
    DrawList l;
    tri(l, 1, nullptr, {3000, 0, 5, 0});
    tri(l, 2, nullptr, {3000, 0, 5, 0});     // same key: after 1
    tri(l, 3, nullptr, {3000, -1, 50, 0});   // lower layer first, whatever its order
    tri(l, 4, nullptr, {2000, 2, 0, 0});     // lower queue before everything
    tri(l, 5, nullptr, {3000, 0, 5, 9});     // same order, farther: before 1 and 2
    tri(l, 6, nullptr, {3000, 0, 6, 0});
    l.finish();
    // Queue 2000 puts 4 first and layer -1 puts 3 next. Within layer 0, order 5 comes before 6;
    // there the farther 5 leads, and 1 and 2 keep their submission order.
    EXPECT_EQ(order(l), (std::vector<float>{4, 3, 5, 1, 2, 6}));
    EXPECT_EQ(l.batches().size(), 1u) << "one texture and material: one batch";
    l.setSorting(DrawList::Sorting::Submission);
    // Finishing again sorts the same items anew, so the mode can change without adding them again.
    l.finish();
    EXPECT_EQ(order(l), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(DrawList, BatchesBreakOnTextureAndClipAndBulkIndicesAreRebased) {
    Texture2D a(1, 1), b(1, 1);
    DrawList l;
    // All keys are equal, so the items stay in submission order and only texture or clip can split
    // batches: 1 and 2, then 3, then 4, then the bulk triangle.
    tri(l, 1, &a, {});
    tri(l, 2, &a, {});
    tri(l, 3, &b, {});
    l.setClipRect({0, 0, 10, 10});
    tri(l, 4, &b, {});
    l.clearClip();
    uint32_t* idx = nullptr;
    Vertex* v = l.allocate(3, 3, &idx, &b, nullptr);
    // Indices are written from 0, relative to this block. Twelve vertices come before it, so the
    // list must shift them to 12, 13 and 14.
    for (int i = 0; i < 3; ++i) v[i] = {{7, float(i), 0}, {}, Color::white()}, idx[i] = uint32_t(i);
    l.finish();
    ASSERT_EQ(l.batches().size(), 4u);
    EXPECT_EQ(l.batches()[0].indexCount, 6u);
    // The third batch uses the first clip rectangle, whose index is 0.
    EXPECT_EQ(l.batches()[2].clip, 0);
    EXPECT_EQ(order(l).back(), 7) << "bulk indices point at their own vertices";
    // The second to last index should reach the block's middle vertex, whose y is 1. All three
    // share x = 7, so the check above can't tell them apart.
    EXPECT_FLOAT_EQ(l.vertices()[l.sortedIndices()[l.sortedIndices().size() - 2]].position.y, 1);
}

TEST(DrawList, BadIndicesStayInsideTheirItem) {
    DrawList l;
    Vertex v[3] = {};
    uint32_t i[4] = {0, 1, 99, 2};  // out of range, and not a multiple of three
    l.add(v, 3, i, 4, nullptr, nullptr, Mat4::identity());
    l.finish();
    // The fourth index doesn't complete a triangle and is dropped. The 99 must not survive as it
    // is, or it would read past the three vertices.
    ASSERT_EQ(l.sortedIndices().size(), 3u);
    for (uint32_t k : l.sortedIndices()) EXPECT_LT(k, 3u);
}

TEST(SortingLayers, OrderAndUnknownNames) {
    // Compares ranks, not ids: the rank gives the drawing order.
    EXPECT_LT(SortingLayers::rank(SortingLayers::idOf("Bg")), SortingLayers::rank(SortingLayers::idOf("Default")));
    EXPECT_LT(SortingLayers::rank(SortingLayers::idOf("Default")), SortingLayers::rank(SortingLayers::idOf("FgFlash")));
    EXPECT_EQ(SortingLayers::idOf("no such layer"), 0);
    int ui = SortingLayers::add("UI");
    EXPECT_EQ(SortingLayers::nameOf(ui), "UI");
    // A newly added layer ranks above the existing FgFlash.
    EXPECT_GT(SortingLayers::rank(ui), SortingLayers::rank(SortingLayers::idOf("FgFlash")));
}

TEST(Material, PropertiesBlocksAndInstances) {
    auto m = Material::create("Sprites/Default");
    ASSERT_TRUE(m);
    EXPECT_EQ(Material::create("no such shader"), nullptr);
    m->setColor(Color{1, 0, 0, 1});
    m->setFloat("_Alpha", 0.25f);
    m->setMainTextureOffset({0.5f, 0});
    m->setMainTextureScale({2, 3});
    // Scale fills x and y, offset fills z and w, and setting one leaves the other alone.
    EXPECT_EQ(m->getVector("_MainTex_ST"), (Vec4{2, 3, 0.5f, 0}));
    EXPECT_FLOAT_EQ(m->getFloat("_Alpha"), 0.25f);
    // A property that was never set gives the caller's fallback.
    EXPECT_EQ(m->getFloat("_Missing", 7), 7);
    Material copy(*m);
    copy.setColor(Color::white());
    EXPECT_EQ(m->color(), (Color{1, 0, 0, 1})) << "an instance is a copy";
    EXPECT_EQ(m->renderQueue(), 3000);
    // Until this call the queue is 3000; an explicit value replaces it.
    m->setRenderQueue(1000);
    EXPECT_EQ(m->renderQueue(), 1000);

    // A weak texture reference reads null once the texture is gone.
    auto t = std::make_unique<Texture2D>(1, 1);
    m->setTexture("_Other", t.get());
    EXPECT_EQ(m->getTexture("_Other"), t.get());
    t.reset();
    EXPECT_EQ(m->getTexture("_Other"), nullptr);
}
