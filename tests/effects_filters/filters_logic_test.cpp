// Filter, bloom and hall-of-mirrors effects against the null renderer: what
// the level events switch and set, and how a scrub folds them.
#include <gtest/gtest.h>

#include "effects/bloom.h"
#include "effects/camera_filters.h"
#include "effects/ffx_bloom.h"
#include "effects/ffx_filter.h"
#include "effects/hall_of_mirrors.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/render_texture.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Drives the effects without drawing and checks the component state that level events leave
// behind. The fixture builds a tagged camera and a timeline; add() files events in that timeline,
// and a test either starts one directly or scrubs the timeline to a time and reads the filters
// through comp() or enabledKinds(). Two plain tests cover the pure number mappings, and BloomPlan
// extends the fixture to record the passes bloom would run. Filter shared values, the bloom pass
// observer and the cached bloom component are static, so they need resetting between tests.
struct FilterScene : ::testing::Test {
    GameObject* cam = nullptr;
    scrVfxPlus* vfx = nullptr;
    void SetUp() override {
        Engine::reset();
        DisplayOptions o;
        o.width = 64;
        o.height = 64;
        // The null display is required, so failing to open it fails the test instead of skipping
        // it.
        ASSERT_TRUE(Display::open(DisplayKind::Null, o));
        CameraFilter::resetSharedValues();
        cam = GameObject::create("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        vfx = GameObject::create("Vfx")->addComponent<scrVfxPlus>();
    }
    void TearDown() override {
        Engine::reset();
        RenderTexture::clearPool();
        Display::close();
    }
    CameraFilter* comp(Filter k) { return filterToComp().get(k); }
    // The start time is set before the event is filed, so its place in the timeline can depend on
    // it. Other fields are filled in through the returned pointer afterwards and must be complete
    // before a test scrubs.
    template <class T>
    T* add(double startTime) {
        auto* e = GameObject::create("Floor")->addComponent<T>();
        e->startTime = startTime;
        vfx->AddInOrder(e);
        return e;
    }
    // Here v is the event's intensity, not the value the filter ends up with: SetFilter maps it
    // first, so Rain at 0.5 stores 0.25.
    ffxSetFilterPlus* filterEvent(double t, Filter f, bool on, float v, bool others = false) {
        auto* e = add<ffxSetFilterPlus>(t);
        e->filter = f;
        e->enableFilter = on;
        e->intensity = v;
        e->disableOthers = others;
        return e;
    }
    // The list comes out in enum order, whatever order the filters were switched on in; expected
    // lists must be written that way.
    std::vector<Filter> enabledKinds() {
        std::vector<Filter> out;
        for (int i = 0; i < kFilterCount; ++i)
            if (comp(Filter(i))->enabled()) out.push_back(Filter(i));
        return out;
    }
};

}  // namespace

TEST(FilterParams, IntensityMapsToEachKindsParameter) {
    struct Case {
        Filter kind;
        float v;
        float expected;
    } cases[] = {
        {Filter::VHS, 1, 0.212f},        {Filter::LED, 0.5f, 2},          {Filter::LED, 0.7f, 4},
        {Filter::LED, 0.3f, 2},          {Filter::LED, 1, 5},             {Filter::Rain, 0.5f, 0.25f},
        {Filter::Blizzard, 0.8f, 0.8f},  {Filter::PixelSnow, 0.5f, 0.95f}, {Filter::Compression, 0.5f, 1.5f},
        {Filter::Pixelate, 2, 8},        {Filter::Waves, 0.3f, 3},        {Filter::Static, 0.4f, 0.4f},
        {Filter::Grain, 0.5f, 16},       {Filter::MotionBlur, 1, 0.375f}, {Filter::Fisheye, 0.6f, 0.6f},
        {Filter::Aberration, 0, -0.02f}, {Filter::Aberration, 0.5f, 0},   {Filter::Aberration, 1, 0.02f},
        {Filter::Drawing, 1.5f, 1},      {Filter::Drawing, -1, 0},
    };
    for (const Case& c : cases) {
        auto p = filterParamForIntensity(c.kind, c.v);
        ASSERT_TRUE(p.has_value()) << int(c.kind);
        EXPECT_NEAR(*p, c.expected, 1e-6) << "kind " << int(c.kind) << " at " << c.v;
    }
    // These kinds have no parameter to drive, which an empty optional tells apart from a real
    // value of 0.
    for (Filter k : {Filter::Grayscale, Filter::Sepia, Filter::Glitch, Filter::Neon, Filter::Weird3D})
        EXPECT_FALSE(filterParamForIntensity(k, 1).has_value()) << int(k);
}

TEST_F(FilterScene, TableLooksComponentsUpAndNeverCreatesThem) {
    GameObject* bare = GameObject::create("Other");
    bare->addComponent<SepiaFilter>();
    FilterTable t = MakeNewFilterDictionary(bare);
    EXPECT_NE(t.get(Filter::Sepia), nullptr);
    EXPECT_EQ(t.get(Filter::Grayscale), nullptr);
    // Still one component: asking for the absent Grayscale did not add it.
    EXPECT_EQ(bare->getComponents<CameraFilter>().size(), 1u);
    // The level camera gets its whole pack, switched off, on first use.
    for (int i = 0; i < kFilterCount; ++i) {
        ASSERT_NE(comp(Filter(i)), nullptr) << i;
        EXPECT_EQ(comp(Filter(i))->kind(), Filter(i));
        EXPECT_FALSE(comp(Filter(i))->enabled());
    }
    // A destroyed component reads as a missing entry: SetFilter skips it.
    GameObject::destroyImmediate(comp(Filter::Rain));
    EXPECT_EQ(comp(Filter::Rain), nullptr);
    // Passing here means returning normally with no Rain component to act on.
    ffxSetFilterPlus::SetFilter(Filter::Rain, true, 1);
}

// VHS scales by 0.212, so intensity 1 stores 0.212 and 0.5 stores 0.106. The middle call also
// passes 0.5, but since it switches off, 0.212 must survive it.
TEST_F(FilterScene, SwitchingOffKeepsTheParameterAndOnOverwritesIt) {
    ffxSetFilterPlus::SetFilter(Filter::VHS, true, 1);
    EXPECT_TRUE(comp(Filter::VHS)->enabled());
    EXPECT_FLOAT_EQ(comp(Filter::VHS)->param, 0.212f);
    ffxSetFilterPlus::SetFilter(Filter::VHS, false, 0.5f);
    EXPECT_FALSE(comp(Filter::VHS)->enabled());
    EXPECT_FLOAT_EQ(comp(Filter::VHS)->param, 0.212f);
    ffxSetFilterPlus::SetFilter(Filter::VHS, true, 0.5f);
    EXPECT_FLOAT_EQ(comp(Filter::VHS)->param, 0.106f);
}

TEST_F(FilterScene, SharedValueKindsKeepTheirValueAcrossInstances) {
    // Intensity 2 maps to 8, which is written to the shared value as well as to the camera's own
    // filter.
    ffxSetFilterPlus::SetFilter(Filter::Pixelate, true, 2);
    EXPECT_FLOAT_EQ(CameraFilter::sharedValue(Filter::Pixelate), 8);
    // Another camera's pixelate picks the value up on its next frame.
    auto* other = GameObject::create("Second")->addComponent<PixelateFilter>();
    // A new instance starts from its own default of 4; the shared 8 arrives with update(), not at
    // construction.
    EXPECT_FLOAT_EQ(other->param, 4);
    other->update();
    EXPECT_FLOAT_EQ(other->param, 8);
    // Kinds without a shared value keep their own.
    auto* rain = GameObject::create("Third")->addComponent<RainFilter>();
    rain->param = 0.1f;
    rain->update();
    EXPECT_FLOAT_EQ(rain->param, 0.1f);
}

// Motion blur does have an intensity mapping, so the exemption lies in SetFilter: neither
// switching off nor a new intensity gets through. The disableOthers path is separate and does
// switch it off.
TEST_F(FilterScene, MotionBlurIgnoresSetFilterButDisableOthersReachesIt) {
    comp(Filter::MotionBlur)->setEnabled(true);
    const float before = comp(Filter::MotionBlur)->param;
    ffxSetFilterPlus::SetFilter(Filter::MotionBlur, false, 1);
    EXPECT_TRUE(comp(Filter::MotionBlur)->enabled());
    ffxSetFilterPlus::SetFilter(Filter::MotionBlur, true, 2);
    EXPECT_FLOAT_EQ(comp(Filter::MotionBlur)->param, before);

    comp(Filter::Grain)->setEnabled(true);
    // Switching its own kind off still clears every other kind.
    filterEvent(0, Filter::Sepia, false, 0, true)->StartEffect();
    EXPECT_TRUE(enabledKinds().empty());
}

// Up to time 4 the events apply in order: Rain goes on, Sepia goes on and clears Rain and Neon,
// then Rain returns at intensity 1. Skipping the middle event would leave Neon on.
TEST_F(FilterScene, ScrubFoldsEveryFilterEventUpToTheTime) {
    comp(Filter::Neon)->setEnabled(true);  // left over from before the scrub
    auto* a = filterEvent(1, Filter::Rain, true, 0.5f);
    auto* b = filterEvent(2, Filter::Sepia, true, 0, true);
    auto* c = filterEvent(3, Filter::Rain, true, 1);
    auto* later = filterEvent(9, Filter::Invert, true, 0);
    vfx->ScrubToTime(0.5);
    EXPECT_EQ(enabledKinds(), std::vector<Filter>{Filter::Neon});  // nothing reached yet
    vfx->ScrubToTime(4);
    EXPECT_EQ(enabledKinds(), (std::vector<Filter>{Filter::Sepia, Filter::Rain}));
    // The value of the third event, 1 * 0.5; the first would have left 0.25.
    EXPECT_FLOAT_EQ(comp(Filter::Rain)->param, 0.5f);
    EXPECT_TRUE(a->triggered && b->triggered && c->triggered);
    EXPECT_FALSE(later->triggered);
    // The timeline drops what the scrub handled.
    ASSERT_EQ(vfx->effects.size(), 1u);
    EXPECT_EQ(vfx->effects[0].get(), later);
}

// The two flags are the event's own defaults, as the test sets neither. The gates differ in their
// first number alone, so that is what turns the event away at 10 and lets it through at 20.
TEST_F(FilterScene, FilterEventNeedsHighQualityAndRespectsMinimumEffects) {
    auto* e = add<ffxSetFilterPlus>(0);
    EXPECT_TRUE(e->hifiEffect);
    EXPECT_TRUE(e->disableIfMinFx);
    scrVfxPlus::Gates low{10, 1};
    EXPECT_FALSE(low.allows(*e));
    EXPECT_TRUE((scrVfxPlus::Gates{20, 1}.allows(*e)));
}

// The whole part counts full blur steps and the fraction weights one last step: radius 9 gives one
// full step and a last one at 0.3215753. Zero and negative radii give 0, which means no blur.
TEST(BloomMaths, BlurStepsForARadius) {
    struct Case {
        float r, expected;
    } cases[] = {{9, 1.3215753f}, {20, 2.742097f}, {50, 5.656854f}, {0, 0}, {-4, 0}, {10, 1.468417f}};
    for (const Case& c : cases) EXPECT_NEAR(VideoBloom::videoBlurGetMaxScaleFor(c.r), c.expected, 1e-5) << c.r;
}

namespace {

// Adds bloom to the camera and records each pass it reports, so a test can check the order and
// parameters of passes without any pixels.
struct BloomPlan : FilterScene {
    std::vector<VideoBloom::PassRecord> passes;
    VideoBloom* bloom = nullptr;
    void SetUp() override {
        FilterScene::SetUp();
        bloom = cam->addComponent<VideoBloom>();
        VideoBloom::passObserver() = [this](const VideoBloom::PassRecord& r) { passes.push_back(r); };
    }
    void TearDown() override {
        // The observer is static and its lambda holds this fixture's address, so it must be
        // cleared before the fixture is destroyed.
        VideoBloom::passObserver() = nullptr;
        FilterScene::TearDown();
    }
    // Calls the effect directly on square targets of height h, and starts a fresh record so that
    // several runs in one test don't mix. A failed ASSERT here leaves this helper only; the test
    // carries on.
    void run(int h) {
        RenderTexture src(h, h), dst(h, h);
        passes.clear();
        ASSERT_TRUE(bloom->onRenderImage(&src, &dst));
    }
};

}  // namespace

// Radius 9 needs 1.32 steps and radius 20 needs 2.74. Both begin with the same full step; medium
// then ends on a weighted second step, while large redoes that second step at full strength and
// ends on a weighted third.
TEST_F(BloomPlan, MediumAndLargeGlowShareOneBlurChain) {
    bloom->KernelSize = 9;           // medium radius 9 at a 396-pixel source
    bloom->LargeKernelScale = 20.0f / 9.0f;  // large radius 20
    bloom->LargeAmount = 1;
    run(396);
    std::vector<int> order;
    for (auto& p : passes) order.push_back(p.pass);
    // threshold, medium: one step + weighted last, large: one more step + weighted last, composite
    ASSERT_EQ(order, (std::vector<int>{2, 0, 1, 0, 1, 3}));
    // Sample offsets grow by the square root of 2 with each step: 4/3, then 4/3 * 1.414, then 4/3
    // * 2. Passes 2 and 3 are both the second step, one weighted and one full, so they share an
    // offset.
    const float r2 = 1.4142135f;
    EXPECT_FLOAT_EQ(passes[1].param0.x, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(passes[1].param0.w, -4.0f / 3.0f);
    EXPECT_FLOAT_EQ(passes[2].param0.x, -4.0f / 3.0f * r2);  // odd step: sign flips
    EXPECT_FLOAT_EQ(passes[2].param0.y, 1.0f / 3.0f * r2);
    // The fractions of 1.3215753 and 2.742097 come back as the weights of the two last steps.
    EXPECT_NEAR(passes[2].param2, 0.3215753f, 1e-5);
    EXPECT_FLOAT_EQ(passes[3].param0.x, -4.0f / 3.0f * r2);
    EXPECT_NEAR(passes[4].param0.x, 4.0f / 3.0f * 2.0f, 1e-5);
    EXPECT_NEAR(passes[4].param2, 0.742097f, 1e-5);
    EXPECT_FLOAT_EQ(passes[5].param0.x, 0.25f);  // master 0.5 x 0.5 x medium 1
    EXPECT_FLOAT_EQ(passes[5].param0.y, 0.25f);
}

// From a height of 400 up, the threshold pass reads a 792-pixel picture, twice its 396-pixel
// target, instead of the source. At 399 and below it reads the source itself, and even a 100-pixel
// source is brought to 396.
TEST_F(BloomPlan, TallSourcesAreHalvedBeforeTheThreshold) {
    struct Case {
        int height;
        int thresholdFrom;
    } cases[] = {{399, 399}, {400, 792}, {100, 100}};
    for (const Case& c : cases) {
        run(c.height);
        ASSERT_FALSE(passes.empty());
        EXPECT_EQ(passes[0].pass, 2);
        EXPECT_EQ(passes[0].fromHeight, c.thresholdFrom) << c.height;
        EXPECT_EQ(passes[0].toHeight, 396) << c.height;
    }
}

// Zero master or medium amount ends the effect before the threshold pass, yet onRenderImage still
// returns true. A zero radius is different: the threshold and composite passes run with no blur
// between them.
TEST_F(BloomPlan, NothingToGlowIsAPlainCopy) {
    bloom->MasterAmount = 0;
    run(64);
    EXPECT_TRUE(passes.empty());
    bloom->MasterAmount = 1;
    bloom->MediumAmount = 0;
    run(64);
    EXPECT_TRUE(passes.empty());
    bloom->MediumAmount = 1;
    bloom->MediumKernelScale = 0;  // radius 0: the medium glow is the thresholded copy
    run(64);
    std::vector<int> order;
    for (auto& p : passes) order.push_back(p.pass);
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
}

TEST_F(FilterScene, BloomEventsKeepSettingsWhileOffAndScrubToTheLast) {
    // The cached component is static and may still refer to an earlier test's camera; clearing it
    // makes the events below find this one's.
    ffxBloomPlus::videoBloom.reset();
    auto* on = add<ffxBloomPlus>(1);
    on->enableBloom = true;
    on->threshold = 0.3f;
    on->intensity = 0.8f;
    on->color = Color{1, 0, 0, 1};
    auto* off = add<ffxBloomPlus>(2);
    VideoBloom* b = ffxBloomPlus::videoBloom.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, cam->getComponent<VideoBloom>());
    // Between the two events, so just the first applies.
    vfx->ScrubToTime(1.5);
    EXPECT_TRUE(b->enabled());
    EXPECT_FLOAT_EQ(b->Threshold, 0.3f);
    // The second event carries no settings from the test. Switching off must leave the first
    // event's intensity and colour in place.
    off->StartEffect();
    EXPECT_FALSE(b->enabled());
    EXPECT_FLOAT_EQ(b->MasterAmount, 0.8f);
    EXPECT_EQ(b->Tint.g, 0);
}

TEST_F(FilterScene, HallOfMirrorsFollowsTheLastEventAndTurnsTheStaticBackgroundOff) {
    // The effect finds this camera by its object's name, so the string has to match exactly.
    GameObject* bg = GameObject::create("Bgcamstatic");
    Camera* bgCam = bg->addComponent<Camera>();
    add<ffxHallOfMirrorsPlus>(1)->enableHOM = true;
    add<ffxHallOfMirrorsPlus>(2)->enableHOM = false;
    add<ffxHallOfMirrorsPlus>(3)->enableHOM = true;
    vfx->ScrubToTime(2.5);
    ASSERT_NE(cam->getComponent<HallOfMirrors>(), nullptr);
    EXPECT_FALSE(cam->getComponent<HallOfMirrors>()->enabled());
    EXPECT_TRUE(bgCam->enabled());
    // The bound is inclusive: an event at exactly 3 counts as reached. With the effect back on,
    // the static background camera is switched off.
    vfx->ScrubToTime(3);
    EXPECT_TRUE(cam->getComponent<HallOfMirrors>()->enabled());
    EXPECT_FALSE(bgCam->enabled());
}
