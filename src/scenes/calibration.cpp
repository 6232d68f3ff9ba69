// "scnCalibration": a planet circles the centre planet to the calibration song
// while the player taps along; the result panel slides in from the left.
#include "core/calibration_song.h"
#include "core/interface_builder.h"
#include "core/scr_calibration.h"
#include "core/scr_conductor.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

const Color kInk{0.16f, 0.17f, 0.22f, 1};
const Color kBackground{0.90f, 0.92f, 0.96f, 1};
// The planet's orbit, the ring's scale and the average bar's length all derive from this value, so
// changing it here keeps the three in step.
constexpr float kRadius = 1.5f;

// A higher order draws on top: the ring is 1, the average bar 2, the centre planet 5 and the
// circling planet 6, so the bar passes over the ring but under both planets.
SpriteRenderer* sprite(GameObject* go, const std::string& name, Color c, int order) {
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(name));
    r->setColor(c);
    r->setSortingOrder(order);
    return r;
}

// The label starts empty. Each text made through here is handed to the planet component through
// one of its fields.
ui::Text* text(Transform* parent, const char* name, Vec2 pos, Vec2 size, int fontSize, TextAnchor align) {
    ui::Text* t = ui::controls::label(parent, name, "", fontSize, size);
    t->rectTransform()->setAnchoredPosition(pos);
    t->setAlignment(align);
    t->setColor(kInk);
    return t;
}

// The scene turns white when a measurement ends: white buttons would vanish.
ui::Button* tinted(ui::Button* b) {
    // The ink colour at 12% opacity, which shows as a light grey on a white background. A button
    // without an image is left as it is.
    if (auto* img = b->gameObject()->getComponent<ui::Image>()) img->setColor({0.16f, 0.17f, 0.22f, 0.12f});
    return b;
}

void fillLabel(ui::Button* b, const std::string& key) {
    if (auto* t = b->gameObject()->getComponentInChildren<ui::Text>()) t->setText(KvString::Get(key));
}

// Fills the button captions once start-up has loaded the translation table.
struct CalibrationCaptions : Component {
    // Pairs of button and translation key, added while the scene is built and read once in
    // start(). The handle is checked there, so a button destroyed in the meantime is skipped.
    std::vector<std::pair<Handle<ui::Button>, std::string>> buttons;
    void start() override {
        for (auto& [b, key] : buttons)
            if (ui::Button* btn = b.get()) {
                fillLabel(btn, key);
                if (auto* t = btn->gameObject()->getComponentInChildren<ui::Text>()) SetLocalizedFont(*t);
            }
    }
};

// The order of creation matters: the event system and the clock come before the planet, and the
// planet before the canvas, because the texts, panel and buttons made later are stored in its
// fields or call it when clicked.
void build(Scene&) {
    RegisterCalibrationTemplates();
    // The event system updates before the planet, so a press on a button is
    // already a selection when the planet asks.
    ui::EventSystem* es = ui::controls::eventSystem();

    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->setBackgroundColor(kBackground);
    cam->setOrthographicSize(3.2f);

    // The clock updates before the planet reads it.
    GameObject* condObj = GameObject::create("Conductor");
    auto* src = condObj->addComponent<AudioSource>();
    src->setClip(CalibrationSong::clip());
    auto* cond = condObj->addComponent<scrConductor>();
    // The tempo comes from the same place as the clip, so the clock's beats match the song that is
    // played.
    cond->bpm = CalibrationSong::kBpm;

    GameObject* centre = GameObject::create("OtherPlanet");
    centre->transform().setPosition({0, 0.2f, 0});
    sprite(centre, "planet", {0.86f, 0.27f, 0.27f, 1}, 5);

    GameObject* ring = GameObject::create("Ring", &centre->transform());
    // The scale is the orbit's diameter, 1.5 x 2 = 3. As a child of the centre planet, the ring
    // stays centred on it.
    ring->transform().setLocalScale({kRadius * 2, kRadius * 2, 1});
    sprite(ring, "planet_ring", {0.16f, 0.17f, 0.22f, 0.25f}, 1);

    GameObject* lineObj = GameObject::create("AverageLine", &centre->transform());
    auto* line = lineObj->addComponent<scrCalibrationLine>();
    // The bar is a child so that its stretched scale stays its own: turning or moving the line
    // object carries the bar along about the centre planet.
    GameObject* bar = GameObject::create("Bar", &lineObj->transform());
    bar->transform().setLocalScale({kRadius * 2, 0.03f, 1});
    SpriteRenderer* barSprite = sprite(bar, "sprite_options_square", {1, 1, 1, 1}, 2);
    // Nothing is drawn for the average until this renderer is enabled; the line component keeps a
    // pointer to it.
    barSprite->setEnabled(false);
    line->sprite = barSprite;

    GameObject* planetObj = GameObject::create("Planet");
    SpriteRenderer* body = sprite(planetObj, "planet", {0.25f, 0.55f, 0.95f, 1}, 6);
    auto* trail = planetObj->addComponent<TrailRenderer>();
    trail->setTime(0.25f);
    trail->setWidth(0.3f, 0);
    // Both ends share one colour and only the opacity falls to 0, so the tail fades out without
    // changing hue while its width narrows from 0.3 to 0.
    trail->setColors({0.25f, 0.55f, 0.95f, 0.6f}, {0.25f, 0.55f, 0.95f, 0});
    auto* cp = planetObj->addComponent<scrCalibrationPlanet>();
    cp->radius = kRadius;
    cp->conductor = cond;
    cp->eventSystem = es;
    cp->otherplanet = centre;
    cp->ring = ring;
    cp->planetSprite = body;
    cp->planetTrailRenderer = trail;
    cp->applause = CalibrationSong::applause();
    // The line object is made before the planet, so this link can only be set once the planet
    // exists.
    line->cplanet = cp;

    ui::Canvas* c = ui::controls::canvas("Calibration Canvas");
    auto* s = c->gameObject()->getComponent<ui::CanvasScaler>();
    s->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    s->setReferenceResolution({1280, 720});
    // Weighs width and height equally. A 1920x1080 window is 1.5 times the reference both ways, so
    // the weight only matters when the window is not 16:9.
    s->setMatchWidthOrHeight(0.5f);
    Transform* root = &c->transform();

    cp->txtMessage = text(root, "Message", {0, 270}, {900, 120}, 28, TextAnchor::MiddleCenter);
    // The instructions run a third longer in some languages than in English:
    // they shrink to stay within their three lines.
    cp->txtMessage->setResizeTextMinSize(18);
    // The same as the label's font size, so best fit can shrink the text but never enlarge a short
    // message.
    cp->txtMessage->setResizeTextMaxSize(28);
    cp->txtMessage->setResizeTextForBestFit(true);
    cp->txtLastOffset = text(root, "LastOffset", {0, -250}, {600, 60}, 34, TextAnchor::MiddleCenter);
    cp->txtResults = text(root, "Results", {380, 0}, {460, 220}, 30, TextAnchor::MiddleLeft);

    auto* captions = c->gameObject()->addComponent<CalibrationCaptions>();
    ui::Button* quit = tinted(ui::controls::button(root, "QuitButton", "", {150, 50}));
    quit->rectTransform()->setAnchors({1, 1}, {1, 1});
    // Measured from the top right corner. With a centred pivot, half of 150x50 is 75 and 25, which
    // leaves a margin of 20 on both sides.
    quit->rectTransform()->setAnchoredPosition({-95, -45});
    // The listener holds a handle rather than the raw pointer, so a click after the planet is
    // destroyed does nothing. The other buttons follow the same pattern.
    quit->onClick.addListener([h = Handle<scrCalibrationPlanet>(cp)] { if (h) h->QuitButton(); });
    captions->buttons.emplace_back(quit, "calibration.quit");

    // The panel hangs off the left edge by its right side; the tab sticks out
    // to its right, so an anchored x of 0 shows just the tab.
    ui::Image* panel = ui::controls::panel(root, "DetailsPanel", {480, 400}, {1, 1, 1, 0.95f});
    ui::RectTransform* prt = panel->rectTransform();
    prt->setAnchors({0, 0.5f}, {0, 0.5f});
    // With this pivot, x is the distance of the panel's right edge from the screen's left edge: at
    // 0 its 480 units lie off screen, at 480 it is wholly in view.
    prt->setPivot({1, 0.5f});
    cp->detailsPanel = prt;
    cp->calibrationInfo = text(&panel->transform(), "Info", {10, 50}, {440, 260}, 20, TextAnchor::UpperLeft);

    ui::Button* send = tinted(ui::controls::button(&panel->transform(), "SendButton", "", {300, 50}));
    send->rectTransform()->setAnchoredPosition({0, -110});
    send->onClick.addListener([h = Handle<scrCalibrationPlanet>(cp)] { if (h) h->UploadData(); });
    cp->sendButton = send;
    cp->sendImage = send->gameObject()->getComponent<ui::Image>();
    // This is the same text that the captions component fills in start(), so anything written to
    // it earlier is replaced by the translated caption.
    cp->sendButtonLabel = send->gameObject()->getComponentInChildren<ui::Text>();
    captions->buttons.emplace_back(send, "calibration.send");

    ui::Button* privacy = tinted(ui::controls::button(&panel->transform(), "PrivacyButton", "", {300, 36}));
    privacy->rectTransform()->setAnchoredPosition({0, -165});
    privacy->onClick.addListener([h = Handle<scrCalibrationPlanet>(cp)] { if (h) h->OpenPrivacyPolicy(); });
    captions->buttons.emplace_back(privacy, "calibration.privacy");

    ui::Button* tab = tinted(ui::controls::button(&panel->transform(), "DetailsTab", "", {64, 180}));
    ui::RectTransform* trt = tab->rectTransform();
    trt->setAnchors({1, 0.5f}, {1, 0.5f});
    // The tab's left side meets the panel's right side. Being a child, it slides with the panel
    // and stays reachable when the panel is hidden.
    trt->setPivot({0, 0.5f});
    trt->setAnchoredPosition({0, 0});
    tab->onClick.addListener([h = Handle<scrCalibrationPlanet>(cp)] { if (h) h->DetailsTabClick(); });
    cp->detailsTab = trt;
    cp->detailsTabButton = tab;
    captions->buttons.emplace_back(tab, "calibration.details");

    InterfaceOptions o;
    o.hud = false;
    BuildInLevelInterface(o);
}

}  // namespace

// Passes build as a function without calling it, so none of the scene's objects exist until the
// scene itself is built.
void registerCalibration() { SceneManager::registerScene(GCNS::sceneCalibration, build); }

}  // namespace zt::scenes
