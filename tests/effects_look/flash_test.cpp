// The static flash fade: each operation's effect on the shared state, the
// overlay colour the component draws frame by frame, and the landing effect's
// five styles.
#include "effects/ffx_flash.h"
#include "core/scr_flash.h"
#include "look_fixture.h"

namespace zt::test {
namespace {

using platform::Color;

struct Flash : LookTest {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    static FlashQuad* quad() {
        auto* f = platform::GameObject::findObjectOfType<scrFlash>();
        return f ? f->gameObject()->getComponent<FlashQuad>() : nullptr;
    }
};

TEST_F(Flash, DurationArgumentMinusOneMeansTheDefaultAndOtherValuesStand) {
    struct Case { float given, used; };
    for (const Case c : {Case{-1, 0.4f}, Case{-2, -2}, Case{0, 0}, Case{1.5f, 1.5f}}) {
        SCOPED_TRACE(c.given);
        scrFlash::Flash(red, c.given);
        EXPECT_FLOAT_EQ(scrFlash::colorduration, c.used);
        scrFlash::FlashEx(red, blue, c.given);
        EXPECT_FLOAT_EQ(scrFlash::colorduration, c.used);
    }
    // A fade of no or negative length is over at once, never a division by zero.
    for (float d : {0.0f, -2.0f}) {
        scrFlash::FlashEx(red, blue, d);
        expectColor(scrFlash::CurrentColor(), blue);
    }
}

TEST_F(Flash, FlashesOffStopOnlyThePlainFlash) {
    scrFlash::FlashKill();
    GCS::d_flash = false;
    scrFlash::Flash(red, 1);
    expectColor(scrFlash::colorStart, Color::clear());
    scrFlash::FlashEx(red, blue, 1);
    expectColor(scrFlash::colorStart, red);
    expectColor(scrFlash::colorEnd, blue);
}

TEST_F(Flash, OperationsLeaveTheStateEachPromises) {
    scrFlash::Flash(red, 1);
    scrFlash::colortimer = 0.3f;
    scrFlash::FlashBlackStay();  // colours only: timer and length kept
    expectColor(scrFlash::colorStart, Color::black());
    expectColor(scrFlash::colorEnd, Color::black());
    EXPECT_FLOAT_EQ(scrFlash::colortimer, 0.3f);
    EXPECT_FLOAT_EQ(scrFlash::colorduration, 1);

    scrFlash::FlashKill();
    expectColor(scrFlash::CurrentColor(), Color::clear());
    EXPECT_FLOAT_EQ(scrFlash::colorduration, 0.4f);

    scrFlash::OffDamage();
    expectColor(scrFlash::colorStart, Color{0, 1, 0, 1});
    expectColor(scrFlash::colorEnd, Color::clear());
}

TEST_F(Flash, DamageJumpsARunningFlashToItsMiddleWithHalfRed) {
    scrFlash::FlashEx(Color::white(), blue, 1);
    scrFlash::colortimer = 0.1f;
    scrFlash::OnDamage();
    EXPECT_FLOAT_EQ(scrFlash::colortimer, 0.5f);
    expectColor(scrFlash::colorStart, Color{1, 0, 0, 0.5f});
    expectColor(scrFlash::colorEnd, blue);
    expectColor(scrFlash::CurrentColor(), Color{0.5f, 0, 0.5f, 0.75f});
}

TEST_F(Flash, TheOverlayFadesFrameByFrameAndAReverseKeepsItsColour) {
    // A scene without a flash object gets one with the first flash, and the
    // new object does not wipe the flash asked for.
    ASSERT_EQ(quad(), nullptr);
    scrFlash::Flash(red, 0.5f);
    ASSERT_NE(quad(), nullptr);
    EXPECT_EQ(quad()->sortingLayerName(), "FgFlash");
    run(0.25);
    expectColor(quad()->color(), Color{0.5f, 0, 0, 0.5f}, 0.02f);
    run(0.3);
    expectColor(quad()->color(), Color::clear());

    // From the previous end colour (clear) to blue over two beats of 0.5 s.
    scrFlash::FlashReverse(blue, 2);
    EXPECT_FLOAT_EQ(scrFlash::colorduration, 1.0f);
    run(0.5);
    expectColor(quad()->color(), Color{0, 0, 0.5f, 0.5f}, 0.02f);
    run(2);
    expectColor(quad()->color(), blue);
    EXPECT_EQ(platform::GameObject::findObjectsOfType<scrFlash>().size(), 1u);
}

TEST_F(Flash, ANewFlashObjectStartsClear) {
    scrFlash::FlashEx(red, blue, 10);
    auto* go = platform::GameObject::create("Flash");
    go->addComponent<scrFlash>();
    expectColor(scrFlash::CurrentColor(), Color::clear());
    frame();
    expectColor(go->getComponent<FlashQuad>()->color(), Color::clear());
}

struct LandingFlash : Flash {
    ffxFlash* fx = nullptr;
    void SetUp() override {
        Flash::SetUp();
        fx = lm->listFloors.at(2)->gameObject()->addComponent<ffxFlash>();
    }
};

TEST_F(LandingFlash, EachStyleCallsItsFlash) {
    EXPECT_TRUE(fx->disableIfMinFx);
    fx->color = red;
    fx->secondaryColor = blue;
    fx->timeInCrotchets = 2;
    struct Case {
        ffxFlashStyle style;
        Color start, end;
        float duration;
    };
    // FlashEx: 2 beats at 120 bpm, pitch 1, speed 1 = 1 s; Reverse uses the clock's crotchet too.
    const Case cases[] = {{ffxFlashStyle::Flash, red, Color::clear(), 0.4f},
                          {ffxFlashStyle::Reverse, Color::clear(), red, 1.0f},
                          {ffxFlashStyle::FlashEx, red, blue, 1.0f},
                          {ffxFlashStyle::StayBlack, Color::black(), Color::black(), 1.0f},
                          {ffxFlashStyle::Kill, Color::clear(), Color::clear(), 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        scrFlash::FlashKill();
        fx->flashstyle = c.style;
        if (c.style == ffxFlashStyle::StayBlack) scrFlash::FlashEx(red, blue, 1);
        fx->doEffect();
        expectColor(scrFlash::colorStart, c.start);
        expectColor(scrFlash::colorEnd, c.end);
        EXPECT_FLOAT_EQ(scrFlash::colorduration, c.duration);
    }
}

TEST_F(LandingFlash, AnOffsetDelaysTheFlashOnce) {
    scrFlash::FlashKill();
    fx->color = red;
    fx->timeoffset = 0.1f;
    fx->doEffect();
    EXPECT_FLOAT_EQ(fx->timeoffset, 0);
    expectColor(scrFlash::colorStart, Color::clear());
    run(0.2);
    expectColor(scrFlash::colorStart, red);
}

}  // namespace
}  // namespace zt::test
