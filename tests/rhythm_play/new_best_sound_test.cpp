// A boss level failed further than ever after a long run of attempts without
// a new best plays sound effect 3, loud and through a pause; a plain new best
// plays nothing of the kind.
#include "foundation/persistence.h"
#include "play_fixture.h"

namespace zt::test {
namespace {

TEST_F(PlayTest, ANewBestAfterALongTimePlaysSoundEffect3) {
    struct Case {
        int attemptsWithoutNewBest;
        bool plays;
    };
    for (const Case& c : {Case{20, true}, Case{0, false}}) {
        SCOPED_TRACE(c.attemptsWithoutNewBest);
        const int world = GCNS::indexOf("3");
        Persistence::SetPercentCompletion(world, 0);
        Persistence::SetWorldAttemptsWithoutNewBest(world, c.attemptsWithoutNewBest);
        scrSfx* sfx = nullptr;
        configure = [&](PlayRig& r) {
            r.controller->isbosslevel = true;
            auto* go = platform::GameObject::create("Sfx");
            go->addComponent<platform::AudioSource>()->setVolume(0.2f);  // room to play louder
            sfx = go->addComponent<scrSfx>();
        };
        build("3-X");
        startPlay();
        const float quiet = sfx->src->volume();
        ctl->FailAction(false);
        ASSERT_TRUE(runUntil([&] { return state() == States::Fail2; }, 2.0));
        EXPECT_EQ(ctl->endLevelType == EndLevelType::NewBestAfterLongTime, c.plays);
        EXPECT_FLOAT_EQ(sfx->src->volume(), c.plays ? sfx->baseVolume * 3.0f : quiet);
        EXPECT_EQ(sfx->src->ignoreListenerPause(), c.plays);
    }
}

}  // namespace
}  // namespace zt::test
