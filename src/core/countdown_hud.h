// The HUD texts that follow play: the countdown before the first floor, the
// press-to-start prompt, the completion percentage, the HUD visibility and
// offset highlight, the fading debug line, and the link that has the in-level
// interface follow the play controller's start, music and end of an attempt.
#pragma once
#include <string>

#include "core/scr_controller.h"
#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; class Graphic; }

namespace zt {

class scrConductor;
class scrUIController;

// On the interface's countdown text.
class scrCountdown : public QorBase {
public:
    platform::Handle<platform::ui::Text> text;
    // How long the "go" text stays, in unscaled seconds.
    float timeGoTween = 0;

    void ShowGetReady();
    void ShowOverload();
    void CancelGo();

    void awake() override;
    void update() override;

private:
    void setText(const std::string& s);
};

// Zooms the camera in over the countdown beats.
class scrCountdownZoom : public platform::Component {
public:
    int counter = 99;
    void update() override;
};

// On every HUD text that hides with the HUD (and, for titles, with the titles).
class scrHUDText : public QorBase {
public:
    bool isTitle = false;
    platform::Handle<platform::ui::Graphic> gui;
    void awake() override;
    void update() override;

private:
    int shown_ = -1;
    bool hasScheme_ = false;
    platform::Color schemeText_;
};

// On the interface's percentage text.
class scrPercentageComplete : public QorBase {
public:
    float percent = 0;
    bool custommessage = false;
    platform::Handle<platform::ui::Text> text;

    void UpdatePercent();
    // The winning attempt's accuracy, marked when it beats the stored best.
    void ShowAccuracy();
    void ShowMessage(const std::string& msg);
    void awake() override;
};

// The offset text is invisible until an offset key makes it blue.
class scrOffsetText : public QorBase {
public:
    void start() override;
    void update() override;
};

// One shared debug line, fully visible when logged and gone fifty frames later.
class scrDebugHUDMessage : public QorBase {
public:
    static inline float alpha = 1;
    static inline std::string logtext;
    platform::Handle<platform::ui::Text> txt;

    static void Log(const std::string& msg);
    static void LogBool(bool value, const std::string& name);
    void awake() override;
    void update() override;
};

// The prompt to press or tap to begin a level.
class scrPressToStart : public QorBase {
public:
    platform::Handle<platform::ui::Text> text;
    void ShowText();
    // After a fall: how to try again.
    void ShowRetry();
    void HideText();
    void awake() override;
};

// The play controller knows nothing of the interface built on top of it; this
// component (on the interface) watches it and makes the calls the controller's
// start and end would make: the prompt and get-ready text around the first
// press, the difficulty selector's arrows while it waits, the selector put
// away once the music is scheduled, the level caption and the result texts.
class scrHUDLink : public QorBase {
public:
    void update() override;

private:
    bool wasWaiting_ = false;
    bool wasScheduled_ = false;
    States lastState_ = States::Start;
    std::string congrats_, strict_, calibrate_, countdown_;
};

}  // namespace zt
