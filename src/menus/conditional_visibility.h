// Components that switch their object off in some situations (platform,
// build switches, saved progress, a date, the language), and the faders that
// show texts and images only in one phase of a menu scene's flow.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; class Image; }
namespace zt::platform { class SpriteRenderer; }

namespace zt {

// The base of the switch-off conditions: tested once when created, once at
// start, or every frame; once true the object goes off with its children and
// nothing here switches it on again.
class SwitchOffCondition : public QorBase {
public:
    enum class When { Created, Start, EveryFrame };
    virtual bool switchOff() const = 0;
    void awake() override;
    void start() override;
    void update() override;

protected:
    explicit SwitchOffCondition(When w) : when_(w) {}

private:
    void test();
    When when_;
};

#define ZT_SWITCH_OFF(Name, W, ...)                      \
    class Name : public SwitchOffCondition {             \
    public:                                              \
        __VA_ARGS__                                      \
        Name() : SwitchOffCondition(When::W) {}          \
        bool switchOff() const override;                 \
    };

ZT_SWITCH_OFF(scrDisableIfBooth, Start)
ZT_SWITCH_OFF(scrDisableIfMinimumVFX, Created)
ZT_SWITCH_OFF(scrDisableIfMobile, Start)
ZT_SWITCH_OFF(scrDisableIfNoCheat, Start)
ZT_SWITCH_OFF(scrDisableIfNotAllLevelsComplete, EveryFrame, bool disableIfAllLevelsComplete = false;)
ZT_SWITCH_OFF(scrDisableIfNotGameWorld, Start)
ZT_SWITCH_OFF(scrDisableIfNotJudge, Start)
ZT_SWITCH_OFF(scrDisableIfNotMessupPossible, Start)
ZT_SWITCH_OFF(scrDisableIfNotMobile, Start)
ZT_SWITCH_OFF(scrDisableIfNotUnlockedXtra, Start)
ZT_SWITCH_OFF(scrDisableIfUnlockedXtra, Start)
ZT_SWITCH_OFF(scrDisableIfOverallProgressStage, Start, int requiredStage = 0;)
ZT_SWITCH_OFF(scrDisableIfPastProgressStage, Start, int requiredStage = 0;)
// world: a world index, or -3 for "overall progress past stage 2"; other negatives never.
ZT_SWITCH_OFF(scrDisableIfWorldNotComplete, Start, int world = 0;)
ZT_SWITCH_OFF(scrDisableIfSteamworksDisabled, Start)
ZT_SWITCH_OFF(scrEnableIfBeta, Created, bool setBuildText = false;)
ZT_SWITCH_OFF(scrEnableOnlyForLanguage, Start, bool english = false; bool chinese = false;)

#undef ZT_SWITCH_OFF

// Off once the present is past 28 June 2020, 17:00 UTC.
class scrDisableIfPastDate : public SwitchOffCondition {
public:
    static constexpr std::chrono::sys_seconds date{std::chrono::sys_days{std::chrono::year{2020} / 6 / 28} +
                                                   std::chrono::hours{17}};
    // The clock it reads (tests set another).
    static inline std::chrono::sys_seconds (*now)() = [] {
        return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    };
    scrDisableIfPastDate() : SwitchOffCondition(When::EveryFrame) {}
    bool switchOff() const override { return now() > date; }
};

// The menu phase of the scene's play controller (0 without one).
int currentMenuPhase();
// A fader's step: +1 on entering its phase, -1 on leaving it, 0 while neither
// (`shown` is its toggle, kept up to date), so a fade starts once per change.
int phaseStep(int activephase, bool& shown);

// A text shown only in one menu phase: typed in and out, or faded.
class scrTextFader : public QorBase {
public:
    int activephase = 0;
    bool typing = true;
    std::string oritext;
    platform::Color oricolor;
    platform::Handle<platform::ui::Text> text;
    bool fadeToggle = true;
    void start() override;
    void update() override;
};

// An image shown only in one menu phase, faded in and out.
class scrImageFader : public QorBase {
public:
    int activephase = 0;
    platform::Color oricolor;
    platform::Handle<platform::ui::Image> image;
    bool fadeToggle = true;
    void start() override;
    void update() override;
};

// A group (its own sprite and text, its child sprites not named with "DONT",
// and the listed sprites, texts, images and objects) faded in only in one
// menu phase. It does nothing on the phone menu.
class scrShowOnlyInPhase : public QorBase {
public:
    int activephase = 0;
    bool fadetoggle = true;
    bool alsoActivateObjWhenFadeIn = false;
    std::vector<platform::Handle<platform::SpriteRenderer>> spriteList;
    std::vector<platform::Handle<platform::ui::Text>> textList;
    std::vector<platform::Handle<platform::GameObject>> goList;
    std::vector<platform::Handle<platform::ui::Image>> imageList;
    std::vector<float> imageAlphas;
    void awake() override;
    void start() override;
    void update() override;

private:
    void fade(bool in, float seconds);
};

}  // namespace zt
