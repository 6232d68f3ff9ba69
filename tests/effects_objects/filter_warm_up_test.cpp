// Before the first press, every filter the level's floors switch on draws for
// two frames and goes off again, so its first real use does not stall play.
#include "effects/camera_filters.h"
#include "effects/ffx_filter.h"
#include "objects_fixture.h"

namespace zt::test {
namespace {

TEST_F(ObjectsTest, FiltersTheLevelSwitchesOnWarmUpForTwoFramesBeforePlay) {
    platform::GameObject* camObj = cam->gameObject();
    addCameraFilters(camObj);
    ctl->MakeNewFilterDictionary(camObj);
    auto* sepia = place<ffxSetFilterPlus>(3);
    sepia->filter = Filter::Sepia;
    sepia->enableFilter = true;
    auto* invert = place<ffxSetFilterPlus>(5);  // an event that only switches off
    invert->filter = Filter::Invert;
    invert->enableFilter = false;
    auto enabled = [&](Filter f) { return ctl->filterToComp[size_t(f)]->enabled(); };
    ASSERT_FALSE(enabled(Filter::Sepia));

    ctl->startRoutine(ctl->WaitForStartCo(0));
    for (int f = 0; f < 2; ++f) {
        EXPECT_TRUE(enabled(Filter::Sepia)) << "frame " << f;
        EXPECT_FALSE(enabled(Filter::Invert));
        frame();
    }
    frame();
    EXPECT_FALSE(enabled(Filter::Sepia));
    EXPECT_FALSE(enabled(Filter::Invert));
}

// Only living filter effects count: one removed before the start names no
// filter, while the floors' other effects still do.
TEST_F(ObjectsTest, AFilterEffectRemovedBeforePlayIsNotWarmedUp) {
    platform::GameObject* camObj = cam->gameObject();
    addCameraFilters(camObj);
    ctl->MakeNewFilterDictionary(camObj);
    auto* gone = place<ffxSetFilterPlus>(2);
    gone->filter = Filter::Rain;
    gone->enableFilter = true;
    platform::GameObject::destroyImmediate(gone);
    auto* grain = place<ffxSetFilterPlus>(4);
    grain->filter = Filter::Grain;
    grain->enableFilter = true;
    auto enabled = [&](Filter f) { return ctl->filterToComp[size_t(f)]->enabled(); };

    ctl->startRoutine(ctl->WaitForStartCo(0));
    EXPECT_TRUE(enabled(Filter::Grain));
    EXPECT_FALSE(enabled(Filter::Rain));
    frame();
    frame();
    frame();
    EXPECT_FALSE(enabled(Filter::Grain));
}

}  // namespace
}  // namespace zt::test
