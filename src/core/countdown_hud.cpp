/*
 * Keeps the in-level texts in step with play by polling the controller, the conductor and the
 * global settings each frame. scrHUDLink remembers what it saw last and calls the prompt,
 * countdown and percentage components when the wait for the first press or the controller's state
 * changes. scrCountdown then writes its own text from the audio clock until the go has been shown,
 * and a timer clears it. Several classes can write the same text, so the last writer in a frame
 * decides what is seen.
 */
#include "core/countdown_hud.h"

#include "core/scr_vfx.h"

#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_misc.h"
#include "core/scr_ui_controller.h"
#include "core/vx_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_input.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

// Accepts null, so callers can pass a handle's pointer without testing it.
void setLocalized(ui::Text* t, const std::string& s) {
    if (!t) return;
    SetLocalizedFont(*t);
    t->setText(s);
}

// The level caption stands while the level waits for its first press and
// fades out once play begins.
void showTitle(ui::Text* t, bool shown) {
    if (!t) return;
    // Ends a fade still running on this text; otherwise it would go on lowering the alpha after
    // the caption is made opaque. The fade is found by the target set on it below.
    Tweens::kill(static_cast<const Object*>(t));
    Handle<ui::Text> h(t);
    if (shown) {
        Color c = t->color();
        c.a = 1;
        t->setColor(c);
        return;
    }
    // The lambdas hold a handle, not the pointer, because the text may be destroyed before the 0.6
    // second fade ends.
    tween::fade([h] { return h ? h->color() : Color::clear(); },
                [h](Color c) { if (ui::Text* x = h.get()) x->setColor(c); }, 0.0f, 0.6f)
        .setEase(Ease::OutQuad)
        .setUpdate(true)
        .setTarget(static_cast<const Object*>(t));
}

}  // namespace

// ---- countdown

void scrCountdown::awake() {
    if (!text) text = getComponent<ui::Text>();
    if (ui::Text* t = text.get()) {
        SetLocalizedFont(*t);
        t->setText("");
    }
}

void scrCountdown::setText(const std::string& s) {
    if (ui::Text* t = text.get()) t->setText(s);
}

void scrCountdown::ShowGetReady() {
    setText(KvString::Get(GCS::speedTrialMode ? "levelSelect.SpeedTrial" : "status.getReady"));
}

void scrCountdown::ShowOverload() { setText(KvString::Get("status.overload")); }

// Empties the text and, with GCS::vx set, hides the overlay's countdown too. update() calls this
// when the go timer runs out.
void scrCountdown::CancelGo() {
    setText("");
    if (GCS::vx)
        if (VxManager* v = VxManager::instance()) v->ShowCountdown(false);
}

void scrCountdown::update() {
    scrController* ctl = scrController::instance();
    scrConductor* cond = scrConductor::instance();
    // The editor's edit mode shows no countdown (a test stopped before its go).
    const bool editing = ctl && ctl->paused && isEditingLevel();
    // Until the go is shown this block rewrites the text every frame, so a text set by
    // ShowGetReady lasts only while the branches below agree with it. Once goShown is set the
    // block is skipped, and a later text such as the overload one stays.
    if (ctl && cond && !editing && !ctl->goShown && !cond->fastTakeoff && GCS::usingCheckpoints &&
        (ctl->currentState == States::PlayerControl || ctl->currentState == States::Countdown ||
         ctl->currentState == States::Checkpoint)) {
        // Subtracting the calibration means that a positive value makes each change of the text
        // come later by that amount.
        const double t = AudioEngine::dspTime() - scrConductor::calibration_i();
        const int n = cond->countdownTicks;
        // The last tick is the go. It is tested first because its time also satisfies the test for
        // tick 0 below.
        if (n > 0 && t > cond->GetCountdownTime(n - 1)) {
            setText(KvString::Get("status.go"));
            ctl->goShown = true;
            timeGoTween = float(cond->crotchet);
        } else if (n > 0 && t > cond->GetCountdownTime(0)) {
            // Looks for the latest tick already passed, from the end backwards; k stays 0 when
            // only the first has passed. With n = 4, the text is 3 after tick 0, 2 after tick 1
            // and 1 after tick 2, and tick 3 is the go.
            int k = 0;
            for (int i = n - 2; i >= 1; --i)
                if (t > cond->GetCountdownTime(i)) {
                    k = i;
                    break;
                }
            setText(std::to_string(n - 1 - k));
        } else if (GCS::practiceMode) {
            setText(KvString::Get("status.practiceMode"));
        } else {
            setText(KvString::Get(GCS::speedTrialMode ? "levelSelect.SpeedTrial" : "status.getReady"));
        }
    }
    // Stands outside the block above, which goShown has closed by now. The timer is positive only
    // after a go, so CancelGo runs once for each go and does not wipe other texts on later frames.
    if (timeGoTween > 0) {
        timeGoTween -= Time::unscaledDeltaTime();
        if (timeGoTween <= 0) CancelGo();
    }
}

void scrCountdownZoom::update() {
    scrConductor* cond = scrConductor::instance();
    if (!cond || GCS::lofiVersion) return;
    const int beat = cond->beatNumber;
    // The counter holds the beat last handled, so each beat starts one zoom however many frames it
    // lasts. Beat 0 goes from size 26 to 25, beat 1 from 21 to 20, and beat 3 from 11 to 10.
    if (beat <= 3 && !GCS::DisableAllZooming && counter != beat) {
        const float s = 25.0f - 5.0f * float(beat);
        if (scrCamera* cam = scrCamera::instance()) cam->setCamSizeLerp(s + 1, s, 1);
        counter = beat;
    } else if (beat == 4) {
        // Moves the counter off beat 3, so that beat can zoom again if the beat number returns to
        // it.
        counter = 4;
    }
}

// ---- HUD visibility, percentage, offset, debug line

void scrHUDText::awake() {
    if (!gui) gui = getComponent<ui::Graphic>();
}

void scrHUDText::update() {
    ui::Graphic* g = gui.get();
    if (!g) return;
    const bool shown = !KvC::noHud() && !(GCS::d_dontShowTitles && isTitle);
    // shown_ starts at -1, which equals neither state, so the first update applies the visibility
    // whatever the graphic was set to.
    if (int(shown) != shown_) {
        g->setEnabled(shown);
        shown_ = int(shown);
    }
    // The scheme gives the hue; each text keeps its own alpha, which its
    // fades (offset, debug line) own. Set when the scheme's colour changes only,
    // so a text's own highlight stands until then.
    if (shown)
        if (scrVfx* look = scrVfx::instance()) {
            const Color want = look->currentColourScheme.colourText;
            // hasScheme_ lets the first scheme through even if its colour equals the initial value
            // of schemeText_.
            if (!hasScheme_ || want != schemeText_) {
                const Color c = g->color();
                g->setColor(Color{want.r, want.g, want.b, c.a});
                schemeText_ = want;
                hasScheme_ = true;
            }
        }
}

void scrPercentageComplete::awake() {
    if (!text) text = getComponent<ui::Text>();
}

void scrPercentageComplete::UpdatePercent() {
    ui::Text* t = text.get();
    if (t) SetLocalizedFont(*t);
    // After ShowMessage this returns before touching percent or the text, so the message is not
    // overwritten. Only the font is refreshed.
    if (custommessage) return;
    scrController* ctl = scrController::instance();
    percent = ctl ? ctl->percentComplete() * 100.0f : 0.0f;
    const bool best = ctl && ctl->IsPercentCompleteBest();
    const std::string s = KvString::Get(best ? "status.newbest" : "status.complete");
    // Rounded down: 96.4 shows 96, and 99.9 never claims 100.
    if (t) t->setText(KvUtils::ReplaceAll(s, "[pctComplete]", std::to_string(int(std::floor(percent)))));
}

// Unlike UpdatePercent this does not look at custommessage, so the accuracy replaces a message.
// Without a mistakes manager the old text stays.
void scrPercentageComplete::ShowAccuracy() {
    ui::Text* t = text.get();
    if (!t) return;
    SetLocalizedFont(*t);
    scrController* ctl = scrController::instance();
    scrMistakesManager* m = ctl ? ctl->mistakesManager.get() : nullptr;
    if (!m) return;
    char pct[32];
    // Rounded to two decimals, not down as the completion is: 0.9876 shows 98.76, and 0.99996
    // shows 100.00.
    std::snprintf(pct, sizeof pct, "%.2f", double(m->percentAcc) * 100.0);
    const std::string s = KvString::Get(ctl->IsAccuracyBest() ? "status.newBestAccuracy" : "status.accuracy");
    t->setText(KvUtils::ReplaceAll(s, "[accuracy]", pct));
}

void scrPercentageComplete::ShowMessage(const std::string& msg) {
    setLocalized(text.get(), msg);
    custommessage = true;
}

// Clears the alpha alone and keeps the hue, so the text stays enabled but unseen.
void scrOffsetText::start() {
    if (auto* t = getComponent<ui::Text>()) {
        Color c = t->color();
        c.a = 0;
        t->setColor(c);
    }
}

void scrOffsetText::update() {
    // The whole colour is replaced, alpha included, which undoes the hiding done in start().
    // Nothing in this class hides the text again.
    if (Input::getKeyDown(Key::LeftBracket) || Input::getKeyDown(Key::RightBracket))
        if (auto* t = getComponent<ui::Text>()) t->setColor(Color::fromBytes(0, 0, 255));
}

// Only stores the message, so it can be called with no debug text in the scene; the next update of
// an instance draws it. A new message replaces the old one and starts the fade afresh.
void scrDebugHUDMessage::Log(const std::string& msg) {
    logtext = msg;
    alpha = 1;
}

void scrDebugHUDMessage::LogBool(bool value, const std::string& name) { Log(name + (value ? " on" : " off")); }

void scrDebugHUDMessage::awake() {
    if (!txt) txt = getComponent<ui::Text>();
}

void scrDebugHUDMessage::update() {
    // The frame that brings alpha to zero still writes the transparent colour, so later frames can
    // stop here. Alpha is shared, so every live instance takes its own step from it.
    if (alpha <= 0) return;
    // A fiftieth per frame; the last step lands on zero, not on a rounding crumb.
    alpha -= 0.02f;
    if (alpha < 0.001f) alpha = 0;
    if (ui::Text* t = txt.get()) {
        Color c = t->color();
        c.a = alpha < 0 ? 0 : alpha;
        t->setColor(c);
        t->setText(logtext);
    }
}

// ---- press to start

void scrPressToStart::awake() {
    if (!text) text = getComponent<ui::Text>();
    if (ui::Text* t = text.get()) {
        t->setText("");
        SetLocalizedFont(*t);
    }
}

// Sets the prompt and asks the interface for the difficulty selector in the same call. On mobile
// the selector is given the DontShow mode whatever the level's tempo.
void scrPressToStart::ShowText() {
    std::string s = KvString::Get(isMobile() ? "status.tapToBegin" : "status.pressToBegin");
    // The drum controller's prompt wins over both the tap and the press wording.
    if (GCS::d_drumcontroller) s = KvString::Get("status.drumToBegin");
    if (ui::Text* t = text.get()) t->setText(s);
    scrLevelMaker* lm = scrLevelMaker::instance();
    const DifficultyUIMode mode =
        isMobile() ? DifficultyUIMode::DontShow : scrMisc::DetermineDifficultyUIMode(lm ? lm->highestBPM : 0);
    if (scrUIController* ui = scrUIController::instance()) ui->ShowDifficultyContainer(mode);
}

void scrPressToStart::ShowRetry() {
    if (ui::Text* t = text.get())
        t->setText(KvString::Get(isMobile() ? "status.tapToRetry" : "status.pressToRetry"));
}

void scrPressToStart::HideText() {
    if (ui::Text* t = text.get()) t->setText("");
    if (GCS::vx)
        if (VxManager* v = VxManager::instance()) v->ShowLevelName(false);
}

// ---- the interface following the play controller

void scrHUDLink::update() {
    scrController* ctl = scrController::instance();
    scrUIController* ui = scrUIController::instance();
    // Returning here leaves the remembered values untouched, so a change that happens while either
    // object is absent is still noticed once both exist.
    if (!ctl || !ui) return;
    auto* press = ui->txtPressToStart ? ui->txtPressToStart->gameObject()->getComponent<scrPressToStart>() : nullptr;
    auto* countdown = ui->txtCountdown ? ui->txtCountdown->gameObject()->getComponent<scrCountdown>() : nullptr;

    const bool waiting = ctl->waitingForFirstPress;
    // wasWaiting_ starts false, so a controller that is already waiting on the first frame gets
    // its caption and prompt too.
    if (waiting && !wasWaiting_) {
        std::string caption = ctl->caption;
        // The multiplier is written with one decimal, so a speed of 1.5 puts "1.5" in the
        // bracketed suffix. An empty caption stays empty instead of showing a suffix alone.
        if (GCS::speedTrialMode && !caption.empty()) {
            char mult[16];
            std::snprintf(mult, sizeof mult, "%.1f", GCS::currentSpeedRun);
            caption += " (" + KvUtils::ReplaceAll(KvString::Get("levelSelect.multiplier"), "[multiplier]", mult) + ")";
        }
        setLocalized(ui->txtLevelName.get(), caption);
        showTitle(ui->txtLevelName.get(), true);
        if (press) press->ShowText();
        // A retry in place starts without the last attempt's result.
        if (ui::Text* t = ui->txtPercent.get()) t->setText("");
    } else if (!waiting && wasWaiting_) {
        if (press) press->HideText();
        // No start when the wait ended in the editor's edit mode (a level taken into the editor).
        if (countdown && !(ctl->paused && isEditingLevel())) countdown->ShowGetReady();
        // The caption has been read by now; it clears the top of the screen for play.
        showTitle(ui->txtLevelName.get(), false);
    }
    // Stored after both branches have compared it, so each start and end of the wait is acted on
    // once.
    wasWaiting_ = waiting;

    // The selector's arrows step the difficulty while the level waits to begin.
    if (waiting && !ctl->paused && ui->difficultyContainerShown()) {
        if (KvInput::leftPress()) ui->DifficultyArrowPressed(false);
        if (KvInput::rightPress()) ui->DifficultyArrowPressed(true);
    }

    // A fall in a boss level, a solo level or the editor shows how far the attempt got,
    // once the planets have fallen (beside the retry hint), not while they still fall.
    const States state = ctl->currentState;
    if (state != lastState_) {
        if (state == States::Fail2 && (ctl->isbosslevel || ctl->issololevel || isLevelEditor()) && ui->txtPercent)
            if (auto* pct = ui->txtPercent->gameObject()->getComponent<scrPercentageComplete>()) pct->UpdatePercent();
        if (state == States::Fail2 && press) press->ShowRetry();
        // The accuracy goes into the same text as the completion percentage, which was emptied
        // when the wait began.
        if (state == States::Won)
            if (ui->txtPercent)
                if (auto* pct = ui->txtPercent->gameObject()->getComponent<scrPercentageComplete>()) pct->ShowAccuracy();
    }
    lastState_ = state;

    scrConductor* cond = scrConductor::instance();
    const bool scheduled = cond && cond->songScheduled();
    // Acts only in the frame where the song becomes scheduled, so a selector opened again later is
    // not closed every frame.
    if (scheduled && !wasScheduled_) ui->MinimizeDifficultyContainer();
    wasScheduled_ = scheduled;

    // Compares with the last value copied, not with what the text shows, so other writers are
    // overwritten only when the controller's string changes. A null target still counts as copied.
    auto mirror = [](const std::string& from, std::string& seen, ui::Text* to) {
        if (from == seen) return;
        seen = from;
        setLocalized(to, from);
    };
    mirror(ctl->txtCongrats, congrats_, ui->txtCongrats.get());
    mirror(ctl->txtAllStrictClear, strict_, ui->txtAllStrictClear.get());
    mirror(ctl->txtTryCalibrating, calibrate_, ui->txtTryCalibrating.get());
    // scrCountdown writes this text too. Copying only on a change keeps an unchanged controller
    // string from wiping the running countdown, and the font is left as it is.
    if (ctl->txtCountdown != countdown_) {
        countdown_ = ctl->txtCountdown;
        if (ui::Text* t = ui->txtCountdown.get()) t->setText(countdown_);
    }
}

}  // namespace zt
