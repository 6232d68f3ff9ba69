// The presentation mode: the mesh path's layout, the sliding panels, floors
// lighting up as the planets land, and the flash with the lava swap.
#include "core/floor_mesh.h"
#include "core/vx_manager.h"
#include "play_fixture.h"
#include "platform/render/mesh.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace zt::test {
namespace {

using platform::Vec3;

struct Presentation : PlayTest {
    VxManager* vx = nullptr;
    PathGenerator* gen = nullptr;
    platform::ui::Image* levelPanel = nullptr;
    platform::MeshRenderer* lava = nullptr;
    std::shared_ptr<platform::Material> plain, glow;
    std::shared_ptr<platform::Texture2D> green;

    void SetUp() override {
        PlayTest::SetUp();
        plain = platform::Material::create(platform::Shader::spriteDefault());
        glow = platform::Material::create(platform::Shader::spriteDefault());
        green = std::make_shared<platform::Texture2D>(2, 2);
        configure = [this](PlayRig&) {
            gen = platform::GameObject::create("Path")->addComponent<PathGenerator>();
            gen->angles.assign(40, 0.0f);
            gen->material = plain;
            gen->Generate();
            lava = platform::GameObject::create("Lava")->addComponent<platform::MeshRenderer>();
            lava->setSharedMaterial(plain);
            auto* canvas = platform::ui::controls::canvas("Overlay");
            levelPanel = platform::ui::controls::panel(&canvas->transform(), "Name", {440, 80}, platform::Color::white());
            levelPanel->rectTransform()->setAnchoredPosition({450, 0});
            auto* flash = platform::ui::controls::panel(&canvas->transform(), "Flash", {10, 10}, platform::Color::clear());
            vx = canvas->gameObject()->addComponent<VxManager>();
            vx->levelNameBackground = levelPanel->rectTransform();
            vx->flash = flash;
            vx->pathGenerator = gen;
            vx->floorGlow = glow;
            vx->lavaFloors = {lava};
            vx->greenLava = green;
        };
        build();
    }
    void TearDown() override {
        GCS::vx = false;
        PlayTest::TearDown();
    }
    float panelX() const { return levelPanel->rectTransform()->anchoredPosition().x; }
};

TEST(FloorMeshes, APathLaysItsTilesOutAlongItsDirections) {
    platform::Engine::reset();
    auto* gen = platform::GameObject::create("Path")->addComponent<PathGenerator>();
    gen->useString = true;
    gen->levelString = "RRU";
    gen->length = 1.5f;
    gen->width = 0.6f;
    gen->border = 0.1f;
    gen->Generate();
    ASSERT_EQ(gen->floors.size(), 4u);  // one per letter and the last floor
    struct Want {
        Vec3 at;
        float start, end;
    };
    const Want want[] = {{{0, 0, 0}, -180, 0}, {{1.5f, 0, 0}, -180, 0}, {{3, 0, 0}, -180, 90}, {{3, 1.5f, 0}, -90, 90}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        FloorMesh* m = gen->floorAt(k);
        const Vec3 p = m->transform().position();
        EXPECT_NEAR(p.x, want[k].at.x, 1e-5);
        EXPECT_NEAR(p.y, want[k].at.y, 1e-5);
        EXPECT_FLOAT_EQ(m->startAngle, want[k].start);
        EXPECT_FLOAT_EQ(m->endAngle, want[k].end);
        // Arms reach half way to the next tile less half the border; the joint is as wide as the arms.
        EXPECT_FLOAT_EQ(m->start->transform().localScale().x, 0.7f);
        EXPECT_FLOAT_EQ(m->end->transform().localScale().y, 0.6f);
        EXPECT_FLOAT_EQ(m->circle->transform().localScale().z, 0.6f);
        EXPECT_EQ(m->renderers[0]->sortingOrder(), 1001 - 2 * k);
    }
    platform::Engine::reset();
}

TEST_F(Presentation, TheOverlaySwitchesTheModeOnAndSlidesTheNameInOnce) {
    EXPECT_TRUE(GCS::vx);
    ASSERT_TRUE(runUntil([&] { return vx->levelNameShowing && panelX() == 4.0f; }, 0.5));
    vx->ShowLevelName(true);  // already in: no second slide
    EXPECT_FALSE(platform::Tweens::isTweening(static_cast<const platform::Object*>(levelPanel->rectTransform())));

    // Leaving, the panel blinks grey once and comes back to its own colour.
    vx->ShowLevelName(false);
    EXPECT_EQ(levelPanel->color(), (platform::Color{0.5f, 0.5f, 0.5f, 1}));
    vx->ShowLevelName(false);
    ASSERT_TRUE(runUntil([&] { return panelX() == 450.0f; }, 0.5));
    EXPECT_EQ(levelPanel->color(), platform::Color::white());
    // The countdown panel is never brought in; hiding it does nothing.
    vx->ShowCountdown(false);
    EXPECT_FALSE(vx->countdownShowing);
}

// Floors light as the planets land on them; floor 33 flashes the screen and
// turns the lava green; a landing past the mesh path lights nothing.
TEST_F(Presentation, LandingsLightTheirMeshTilesAndFloor33TurnsTheLava) {
    KvC::setAuto(true);
    startPlay();
    ASSERT_TRUE(runUntil([&] { return ctl->currentSeqID >= 3; }, 5.0));
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(gen->floorAt(k)->material, glow) << k;
    EXPECT_EQ(gen->floorAt(6)->material, plain);
    KvC::setAuto(false);

    vx->LightUpFloor(33);
    EXPECT_EQ(vx->flash->color(), platform::Color::white());
    EXPECT_EQ(lava->drawMaterial()->getTexture("_LavaTex"), green.get());
    ASSERT_TRUE(runUntil([&] { return vx->flash->color().a == 0; }, 0.5));
    // The pulse comes back to the tile's own shape.
    FloorMesh* m = gen->floorAt(33);
    ASSERT_TRUE(runUntil([&] { return m->transform().localScale().y == 1; }, 0.5));
    EXPECT_FLOAT_EQ(m->transform().localScale().z, m->height);

    vx->LightUpFloor(40);
    vx->LightUpFloor(-1);
}

}  // namespace
}  // namespace zt::test
