// The calibration scene's frame loop, steps, result and upload.
#include "core/scr_calibration.h"

#include <cmath>
#include <cstdio>

#include "core/scr_conductor.h"
#include "core/scr_misc.h"
#include "core/scr_ui_controller.h"
#include "platform/core/resources.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;

namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string matches everywhere.
std::string replacedAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// Labels are optional: an empty handle is skipped, so a scene may leave some of them out.
void setText(const Handle<ui::Text>& h, const std::string& s) {
    if (ui::Text* t = h.get()) t->setText(s);
}

void setCameraWhite() {
    if (Camera* c = Camera::main()) c->setBackgroundColor(Color::white());
}

}  // namespace

// ---- lifecycle -------------------------------------------------------------

void scrCalibrationPlanet::awake() {
    Startup();
    // Parks the panel to the left by the width of its tab: a tab 200 wide puts it at x = -200.
    // ShowDetailsTab later brings it to 0.
    if (ui::RectTransform* tab = detailsTab.get()) slidePanel(-tab->sizeDelta().x);
    if (TrailRenderer* t = planetTrailRenderer.get()) t->setEmitting(false);
    setText(txtMessage, "");
    setText(txtLastOffset, "");
    setText(txtResults, "");
    SetMessageNumber(0);
    // The stored volume counts in tenths, so 7 becomes 0.7.
    AudioListener::setVolume(float(Persistence::GetGlobalVolume()) * 0.1f);
    if (ui::Text* t = calibrationInfo.get()) SetLocalizedFont(*t);
    if (ui::Button* b = detailsTabButton.get()) b->setInteractable(false);
    // Kept before any fade shrinks the planet, because fadePlanetIn needs the full size to grow
    // back to.
    planetScale_ = transform().localScale();
    settings = CalibrationSettings::Load();
}

void scrCalibrationPlanet::start() {
    // A conductor already assigned is kept; the scene's own is the fallback.
    if (!conductor) conductor = scrConductor::instance();
    // The planet stays invisible until startSong fades it in.
    setPlanetAlpha(0);
    for (auto* h : {&txtMessage, &txtResults, &txtLastOffset})
        if (ui::Text* t = h->get()) SetLocalizedFont(*t);
}

// Angle and position are updated before input is read, so a tap is measured, and its marker
// placed, with this frame's planet. The tap's meaning then depends on currentMessageNumber, which
// serves as the scene's state.
void scrCalibrationPlanet::update() {
    scrConductor* cond = conductor.get();
    // Until the song has a beat length the angle is left as it was, which also avoids dividing by
    // zero.
    if (cond && cond->crotchet > 0) {
        // The position without the input offset: what the player hears.
        const double p = cond->songposition_minusi() + double(scrConductor::calibration_i() * cond->pitch());
        // Half a turn per beat. With sine for x and cosine for y, the start angle of a quarter
        // turn puts the planet right of the centre; one beat later it is on the left, and after
        // two it is back on the right. Angles grow clockwise.
        angleRadians = kHalfPi + p / cond->crotchet * zt::kPi;
    }
    if (GameObject* centre = otherplanet.get()) {
        const Vec3 c = centre->transform().position();
        transform().setPosition({c.x + float(std::sin(angleRadians)) * radius,
                                 c.y + float(std::cos(angleRadians)) * radius, c.z});
    }
    if (GameObject* r = ring.get()) r->transform().rotateZ(30.0f * Time::unscaledDeltaTime());

    // The cooldown set by PostSong keeps someone still tapping as the song ends from dismissing
    // the result at once.
    if (keyCooldown <= 0 && !leaving_) {
        const InputType type = GetInputTypeForDown();
        ui::EventSystem* es = eventSystem ? eventSystem.get() : ui::EventSystem::current();
        const bool uiSelected = es && es->currentSelectedGameObject();
        // A click or touch while an interface element is selected belongs to that element, not to
        // the measurement. Keys count either way, and joystick buttons are not counted.
        const bool counts = type == InputType::Keyboard ||
                            ((type == InputType::Mouse || type == InputType::Touch) && !uiSelected);
        if (counts) {
            switch (currentMessageNumber) {
                case 0:
                    startSong();
                    SetMessageNumber(1);
                    break;
                case 1:
                    // The first tap decides the input type. A tap of another kind turns it into
                    // Mixed, which then stays for the rest of the run; CleanSlate sets it back to
                    // None.
                    if (inputType == InputType::None) {
                        inputType = type;
                        Log::dev("input type is: " + enumName(type));
                    } else if (inputType != type && inputType != InputType::Mixed) {
                        inputType = InputType::Mixed;
                        Log::dev("calibration got dirty!");
                    }
                    PutDataPoint();
                    break;
                case 2: Quit(); break;
                case 3:
                case 4: CleanSlate(); break;
                case 5:
                    CalibrationPresets::UpdateCurrentAudioOutput();
                    Quit();
                    break;
                default: break;
            }
        }
    }
    // Counted down after the input check, so the frame that uses up the last of it still ignores
    // taps. Unscaled time keeps the wait the same at any time scale.
    if (keyCooldown > 0) keyCooldown -= Time::unscaledDeltaTime();
}

void scrCalibrationPlanet::lateUpdate() {
    // Works at every step and during the cooldown, unlike taps.
    if (Input::getKeyDown(Key::Q) || Input::getKeyDown(Key::Escape)) Quit();
}

void scrCalibrationPlanet::onApplicationQuit() { Persistence::Save(); }

InputType scrCalibrationPlanet::GetInputTypeForDown() {
    // While a finger is on the screen only touches are looked at: a new one gives Touch, and one
    // merely held gives None even if a key goes down in the same frame.
    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began) return InputType::Touch;
        return InputType::None;
    }
    if (!Input::anyKeyDown()) return InputType::None;
    // Space and the left button are tested ahead of the scan, so they win when several go down
    // together: Space with a click is Keyboard, and the click with another key is Mouse.
    if (Input::getKeyDown(Key::Space)) return InputType::Keyboard;
    if (Input::getKeyDown(Key::Mouse0)) return InputType::Mouse;
    // Finds the lowest code that went down and sorts it by range: below Mouse0 is Keyboard, from
    // there to 349 Mouse, and higher codes Joystick. The kKeyCount bound keeps the cast within the
    // known keys.
    for (int k = 1; k < 600 && k < kKeyCount; ++k) {
        if (!Input::getKeyDown(Key(k))) continue;
        if (k < int(Key::Mouse0)) return InputType::Keyboard;
        if (k < 350) return InputType::Mouse;
        return InputType::Joystick;
    }
    return InputType::None;
}

// ---- steps and measurement -------------------------------------------------

void scrCalibrationPlanet::SetMessageNumber(int n) {
    // Storing the number changes what the next tap does in update(), so this is the step change as
    // well as the text. Step 2, for example, shows "calibration.2".
    currentMessageNumber = n;
    std::string msg = KvString::Get("calibration." + std::to_string(n));
    // The output's name is filled in for steps 0 to 2; the later messages are shown as they are.
    if (n <= 2)
        msg = replacedAll(msg, "[output]",
                          "<b>" + scrConductor::currentPreset().ReadableOutputName() + "</b>");
    setText(txtMessage, msg);
}

void scrCalibrationPlanet::startSong() {
    if (scrConductor* c = conductor.get()) {
        // The callback outlives this call, so it holds a Handle and not `this`. If the player
        // leaves before it runs, the handle is empty and PostSong is skipped.
        Handle<scrCalibrationPlanet> self(this);
        c->StartMusic([self] {
            if (scrCalibrationPlanet* p = self.get()) p->PostSong();
        });
    }
    fadePlanetIn();
    if (TrailRenderer* t = planetTrailRenderer.get()) t->setEmitting(true);
}

// Records one tap: a marker where the planet is, then the offset derived from its angle, then the
// averages over the taps of this run. The marker is left out when no template has the name in
// `calibrax`, and the measurement goes on without it.
void scrCalibrationPlanet::PutDataPoint() {
    // Vibration (50 ms when switched on) has no device on the desktop.
    if (Templates::has(calibrax)) {
        if (GameObject* m = Templates::instantiate(calibrax)) m->transform().setPosition(transform().position());
    }
    // Without a conductor a tempo of 100 is assumed, so the beat length below is never a division
    // by zero for want of one.
    const double bpm = conductor ? double(conductor->bpm) : 100.0;
    const double d = GetOffset(angleRadians, bpm);
    listOffsets.push_back(d);
    // Asked for on each tap, but FadeIn does nothing once the line is showing.
    if (scrCalibrationLine* l = scrCalibrationLine::instance.get()) l->FadeIn();
    setText(txtLastOffset, std::to_string(RoundMs(d)) + KvString::Get("editor.unit.ms"));
    double sum = 0;
    for (double x : listOffsets) sum += x;
    // The new offset was added above, so the list has at least one entry here.
    averageTimeOffset = sum / double(listOffsets.size());
    // Turns seconds into the planet's angle at half a turn per beat. At 100 bpm a beat is 0.6 s,
    // so an average of 0.06 s is a tenth of a beat, or 18 degrees.
    averageAngleOffset = averageTimeOffset / (60.0 / bpm) * zt::kPi;
}

// Runs the shared check on this run's taps. PostSong calls it before reading standardDeviation for
// the rank and the texts.
Feedback scrCalibrationPlanet::CheckConsistency() {
    return CheckConsistency(listOffsets, averageTimeOffset, standardDeviation);
}

// Gathers the values for both the details text and the upload. The offset, deviation and name are
// the strings stored by the last good run, while the output type is read from the current preset
// at the time of the call.
CalibrationExport scrCalibrationPlanet::exported() const {
    CalibrationExport e;
    e.inputOffset = exportInputOffset;
    e.standardDeviation = exportStandardDeviation;
    e.outputName = exportOutputName;
    e.inputType = inputType;
    e.outputType = scrConductor::currentPreset().outputType;
    return e;
}

// Ends a run: the planet fades, the taps are judged, and the verdict picks the next step. Only an
// OK result is stored in the preset; a sparse or inconsistent run leaves the preset alone and
// counts as a failed attempt.
void scrCalibrationPlanet::PostSong() {
    setCameraWhite();
    fadePlanetOut();
    if (TrailRenderer* t = planetTrailRenderer.get()) t->setEmitting(false);

    switch (CheckConsistency()) {
        case Feedback::Sparse:
            SetMessageNumber(4);
            ++attempts;
            break;
        case Feedback::Inconsistent:
            SetMessageNumber(3);
            ++attempts;
            break;
        case Feedback::OK: {
            setText(txtLastOffset, "");
            SetMessageNumber(2);
            // The reward for steady tapping is a deviation under 15 ms. It plays as a one-shot on
            // the song's source, so it needs no source of its own.
            if (standardDeviation < 0.015 && applause)
                if (scrConductor* c = conductor.get())
                    if (AudioSource* s = c->song.get()) s->playOneShot(applause);
            const Rank rank = RankFor(standardDeviation);
            // The latest rank, not the best one.
            Prefs::setInt("maxcalibrationrank", int(rank));
            Prefs::save();
            // The same whole number of milliseconds goes into the result text, the exported data
            // and the preset, so the three agree.
            const int m = RoundMs(averageTimeOffset);
            setText(txtResults, FormatResults(m, rank));
            CalibrationPreset& preset = scrConductor::currentPreset();
            // The export fields must be filled before exported() is called for the details text,
            // or it would show the values of an earlier run.
            exportOutputName = ExportOutputName(preset.outputName);
            exportInputOffset = std::to_string(m);
            char sd[64];
            // Seconds become milliseconds with three decimals: 0.01234 gives "12.340".
            std::snprintf(sd, sizeof sd, "%.3f", standardDeviation * 1000.0);
            exportStandardDeviation = sd;
            setText(calibrationInfo, FormatInfo(exported(), DeviceInfo::current()));
            // `preset` refers to the current preset, so the new offset has to be written before
            // SaveCurrentPreset is called.
            preset.inputOffset = m;
            CalibrationPresets::SaveCurrentPreset();
            ShowDetailsTab(true);
            break;
        }
    }
    // CleanSlate does not reset the count, so failures add up over retries. The third one makes it
    // 3 and replaces the message chosen above with step 5, after which a tap leaves instead of
    // trying again.
    if (attempts > 2) {
        SetMessageNumber(5);
        setCameraWhite();
    }
    keyCooldown = 1;
}

// Starts a new run from the measuring step without the introduction. It does not touch `attempts`,
// which PostSong needs to see the third failure.
void scrCalibrationPlanet::CleanSlate() {
    listOffsets.clear();
    SetMessageNumber(1);
    startSong();
    inputType = InputType::None;
    // Tap markers carry the tag "X" from their template, so this removes those of the previous
    // run.
    for (GameObject* go : GameObject::findAllWithTag("X")) GameObject::destroy(go);
    ShowDetailsTab(false);
}

void scrCalibrationPlanet::Quit() {
    // Several keys and steps can ask to leave; the flag lets the first request through, and also
    // stops update() from taking more taps while the scene changes.
    if (leaving_) return;
    leaving_ = true;
    Tweens::killAll(false);
    SceneManager::loadScene(GCS::webVersion ? std::string("scnIntro") : GCNS::sceneLevelSelect, LoadMode::Single);
}

// ---- planet looks ----------------------------------------------------------

void scrCalibrationPlanet::setPlanetAlpha(float a) {
    if (SpriteRenderer* s = planetSprite.get()) {
        Color c = s->color();
        c.a = a;
        s->setColor(c);
    }
}

// Starts from half-clear white at a small size and returns to the sprite's own colour, fully
// opaque, and to planetScale_. The colour is read before it is overwritten, since it is the target
// of the tween.
void scrCalibrationPlanet::fadePlanetIn() {
    SpriteRenderer* s = planetSprite.get();
    if (!s) return;
    // A fade-out still running would fight over the same colour, so it is stopped first.
    planetFade_.kill();
    Color former = s->color();
    former.a = 1;
    s->setColor({1, 1, 1, 0.5f});
    Handle<SpriteRenderer> h(s);
    Transform& t = s->transform();
    t.setLocalScale({0.055f, 0.055f, 1});
    planetFade_ = tween::sequence();
    // The colour tween is inserted at 0 so that it runs alongside the scaling and not after it;
    // both last half a second.
    planetFade_.append(tween::scale(t, planetScale_, 0.5f))
        .insert(0, tween::to([h] { return h ? h->color() : Color{}; },
                             [h](Color c) { if (SpriteRenderer* r = h.get()) r->setColor(c); }, former, 0.5f)
                       .setEase(Ease::InOutQuad))
        .setLink(static_cast<const Object*>(this));
}

// Only the alpha changes, down to 0; the scale is left alone. The getter and setter go through a
// Handle, so a sprite destroyed during the fade is skipped.
void scrCalibrationPlanet::fadePlanetOut() {
    SpriteRenderer* s = planetSprite.get();
    if (!s) return;
    planetFade_.kill();
    Color to = s->color();
    to.a = 0;
    Handle<SpriteRenderer> h(s);
    planetFade_ = tween::sequence();
    planetFade_.insert(0, tween::to([h] { return h ? h->color() : Color{}; },
                                    [h](Color c) { if (SpriteRenderer* r = h.get()) r->setColor(c); }, to, 0.5f)
                              .setEase(Ease::InOutQuad))
        .setLink(static_cast<const Object*>(this));
}

// ---- details panel and upload ----------------------------------------------

void scrCalibrationPlanet::slidePanel(float x) {
    if (ui::RectTransform* p = detailsPanel.get()) {
        Vec2 a = p->anchoredPosition();
        p->setAnchoredPosition({x, a.y});
    }
}

// The panel has three places: hidden at minus its width, tab showing at 0, and fully open at its
// width less 10. For a width of 400 these are -400, 0 and 390. This method moves between the first
// two, DetailsTabClick between the last two.
void scrCalibrationPlanet::ShowDetailsTab(bool show) {
    ui::RectTransform* p = detailsPanel.get();
    if (!p) return;
    // Switched on before sliding in. Hiding slides it out but leaves the object active.
    if (show) p->gameObject()->setActive(true);
    // Showing or hiding the tab counts as closed, so the next click on it opens the panel.
    showingInformationPanel = false;
    const float target = show ? 0.0f : -p->sizeDelta().x;
    Handle<ui::RectTransform> h(p);
    // One tween handle serves both slides, so a click in the middle of a slide replaces it and
    // continues from where the panel is.
    panelTween_.kill();
    panelTween_ = tween::to([h] { return h ? h->anchoredPosition().x : 0.0f; },
                            [h](float x) { if (ui::RectTransform* r = h.get()) r->setAnchoredPosition({x, r->anchoredPosition().y}); },
                            target, 0.3f)
                      .setEase(Ease::OutExpo)
                      .setUpdate(true)
                      .setLink(static_cast<const Object*>(this));
    if (ui::Button* b = detailsTabButton.get()) b->setInteractable(show);
}

// The open position stops 10 short of the panel's full width.
void scrCalibrationPlanet::DetailsTabClick() {
    ui::RectTransform* p = detailsPanel.get();
    if (!p) return;
    showingInformationPanel = !showingInformationPanel;
    const float target = showingInformationPanel ? p->sizeDelta().x - 10 : 0.0f;
    Handle<ui::RectTransform> h(p);
    panelTween_.kill();
    panelTween_ = tween::to([h] { return h ? h->anchoredPosition().x : 0.0f; },
                            [h](float x) { if (ui::RectTransform* r = h.get()) r->setAnchoredPosition({x, r->anchoredPosition().y}); },
                            target, 0.3f)
                      .setEase(Ease::OutExpo)
                      .setUpdate(true)
                      .setLink(static_cast<const Object*>(this));
}

void scrCalibrationPlanet::UploadData() { startRoutine(uploadRoutine()); }

void scrCalibrationPlanet::OpenPrivacyPolicy() {
    if (settings.privacyPolicyUrl.empty()) {
        Log::warning("Calibration: no privacy-policy address is set (\"privacyPolicyUrl\" in the constants asset)");
        return;
    }
    if (!desktop::openUrl(settings.privacyPolicyUrl))
        Log::warning("Calibration: could not open " + settings.privacyPolicyUrl);
}

Routine scrCalibrationPlanet::uploadRoutine() {
    // Disabled for the whole transfer so a second click cannot start another. It is enabled again
    // only after a failure; after a success it stays off.
    if (ui::Button* b = sendButton.get()) b->setInteractable(false);
    HttpForm form = BuildUploadForm(exported(), DeviceInfo::current());
    if (ui::Image* i = sendImage.get()) i->setColor(loadingColor);
    if (ui::Text* t = sendButtonLabel.get()) {
        t->setText(KvString::Get("calibration.uploadingProcess"));
        t->setColor(Color::black());
    }
    // Trailing slashes are dropped so that adding the path does not give a double slash. An
    // address made of slashes alone ends up empty and is handled as not set.
    std::string base = settings.serviceUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    upload_ = HttpRequest::post(base + "/api/submit-calibration", std::move(form));
    if (base.empty()) upload_->abort();  // no address: fail the request without a transfer
    else upload_->send();
    // This copy keeps the request alive across the wait, even if upload_ is given another one
    // meanwhile.
    std::shared_ptr<HttpRequest> req = upload_;
    co_await waitFor(req);

    if (req->failed()) {
        // An unset address gets its own wording, because the request was aborted here and its own
        // error would not name the cause.
        const std::string why = base.empty() ? std::string("no service address is set") : req->error();
        if (ui::Image* i = sendImage.get()) i->setColor(errorColor);
        if (ui::Button* b = sendButton.get()) b->setInteractable(true);
        if (ui::Text* t = sendButtonLabel.get()) {
            // The reason takes the place of "[error]" in the localized text, so a translation can
            // put it anywhere in the sentence.
            t->setText(replacedAll(KvString::Get("calibration.uploadingError"), "[error]", why));
            t->setColor(Color::white());
        }
        Log::warning(why);
    } else {
        if (ui::Image* i = sendImage.get()) i->setColor(successColor);
        if (ui::Text* t = sendButtonLabel.get()) {
            t->setText(KvString::Get("calibration.uploadingSuccess"));
            t->setColor(Color::black());
        }
        Log::info("Form upload complete!");
    }
}

// ---- average line and tap markers ------------------------------------------

void scrCalibrationLine::awake() {
    // The planet reaches the line through this static handle, so with several lines in a scene the
    // last to wake is the one that fades in.
    instance = this;
    if (!sprite) sprite = gameObject()->getComponentInChildren<SpriteRenderer>();
}

void scrCalibrationLine::update() {
    // The sign is flipped because the planet's angle grows clockwise while a positive z rotation
    // turns counterclockwise. An average of 18 degrees late turns the line to -18.
    if (scrCalibrationPlanet* p = cplanet.get())
        transform().setLocalEulerAngles({0, 0, static_cast<float>(-p->averageAngleOffset * zt::kRad2Deg)});
}

void scrCalibrationLine::FadeIn() {
    SpriteRenderer* s = sprite.get();
    // The enabled flag doubles as "already shown": the first tap starts the fade and later taps
    // leave it alone.
    if (!s || s->enabled()) return;
    s->setEnabled(true);
    // Made fully clear as it is switched on, so it does not flash at full strength before the
    // tween starts.
    s->setColor({1, 1, 1, 0});
    Handle<SpriteRenderer> h(s);
    fade_.kill();
    fade_ = tween::to([h] { return h ? h->color() : Color{}; },
                      [h](Color c) { if (SpriteRenderer* r = h.get()) r->setColor(c); }, Color{1, 1, 1, 1}, 0.6f)
                .setEase(Ease::Linear)
                .setLink(static_cast<const Object*>(this));
}

void scrCalibrax::awake() {
    // A material set by the template is kept; otherwise the sprite renderer on the same object is
    // used.
    if (!material) material = getComponent<SpriteRenderer>();
    Startup();
    // This affects the whole game, not just the marker: each marker that wakes sets normal time
    // and lets audio play.
    Time::setTimeScale(1);
    AudioListener::setPause(false);
}

// The marker appears large and pale at the spot of the tap, then shrinks from 1.5 to 0.3 while its
// colour returns to the one it was created with, which is why that colour is read first.
void scrCalibrax::start() {
    SpriteRenderer* s = material.get();
    if (!s) return;
    const Color before = s->color();
    transform().setLocalScale({1.5f, 1.5f, 1.5f});
    s->setColor({1, 1, 1, 0.5f});
    Handle<SpriteRenderer> h(s);
    tween::scale(transform(), 0.3f, 0.5f).setEase(Ease::InOutQuad);
    tween::to([h] { return h ? h->color() : Color{}; },
              [h](Color c) { if (SpriteRenderer* r = h.get()) r->setColor(c); }, before, 0.5f)
        .setEase(Ease::InOutQuad)
        .setLink(static_cast<const Object*>(this));
}

// Safe to repeat, as an existing "calibrax" template is kept.
void RegisterCalibrationTemplates() {
    if (Templates::has("calibrax")) return;
    Templates::registerTemplate("calibrax", [](Transform* parent) {
        GameObject* go = GameObject::create("Calibrax", parent);
        // CleanSlate finds the markers by this tag; without it they would pile up over retries.
        go->setTag("X");
        auto* r = go->addComponent<SpriteRenderer>();
        r->setSprite(Resources::load<Sprite>("planet"));
        r->setColor({0.25f, 0.55f, 0.95f, 0.8f});
        r->setSortingOrder(10);
        go->addComponent<scrCalibrax>()->material = r;
        return go;
    });
}

}  // namespace zt
