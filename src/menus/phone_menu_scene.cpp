// The level select's objects: the sky, the tutorial road with the planets and
// play controller, one portal per world of the world table, the home screen,
// the colour screen, the credits, the hidden worlds' props, and the screen
// canvas with the arrows, the speed-trial switch, the descriptions and the
// level rows. Everything the menu reads is handed to it here.
#include "menus/phone_menu_scene.h"

#include <filesystem>

#include "core/floor_sprites.h"
#include "core/interface_builder.h"
#include "core/play_setup.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "core/scr_vfx.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "menus/debug_panel.h"
#include "menus/hidden_worlds.h"
#include "menus/phone_menu.h"
#include "menus/planet_colours.h"
#include "menus/rating_prompt.h"
#include "menus/text_components.h"
#include "menus/world_map_portal.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/desktop/opener.h"
#include "platform/json/reader.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/font.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;

namespace {

constexpr float kOrthoSize = 4.5f;
constexpr int kRoadFloors = 24;
constexpr float kMenuBpm = 100, kMenuOffset = 0.2f;
const Color kInk{0.95f, 0.96f, 1, 1}, kSoftInk{0.78f, 0.82f, 0.95f, 1};

// Where each world stands: its lane and group (groups are set apart by a gap).
struct Place {
    int lane, group;
};
Place placeOf(const std::string& w) {
    if (w == "B") return {0, 2};
    if (w == "XO" || w == "XT") return {1, 1};
    if (KvUtils::IsXtra(w)) return {1, 0};
    const int n = std::atoi(w.c_str());
    return {0, n >= 7 ? 1 : 0};
}

SpriteRenderer* sprite(Transform* parent, const std::string& name, const std::string& spriteName, Vec3 pos,
                       float scale, Color c, int order) {
    GameObject* go = GameObject::create(name, parent);
    go->transform().setLocalPosition(pos);
    go->transform().setLocalScale({scale, scale, 1});
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(spriteName));
    r->setColor(c);
    r->setSortingOrder(order);
    return r;
}

// A world text whose capitals stand about `height` units tall.
TextMesh* worldText(Transform* parent, const std::string& name, Vec3 pos, float height, const std::string& text,
                    Color c = kInk, int order = 30) {
    GameObject* go = GameObject::create(name, parent);
    go->transform().setLocalPosition(pos);
    auto* t = go->addComponent<TextMesh>();
    t->setFont(Fonts::defaultFont());
    t->setFontSize(64);
    t->setCharacterSize(height / (64 * TextMesh::kWorldUnitsPerPixel) * 1.4f);
    t->setAnchor(TextAnchor::MiddleCenter);
    t->setAlignment(TextAlignment::Center);
    t->setText(text);
    t->setColor(c);
    t->setSortingOrder(order);
    return t;
}

// Fills world texts from their keys once start-up has loaded the table.
struct WorldCaptions : Component {
    std::vector<std::pair<Handle<TextMesh>, std::string>> texts;
    std::vector<std::pair<Handle<ui::Text>, std::string>> labels;
    void start() override {
        for (auto& [h, key] : texts)
            if (TextMesh* t = h.get()) t->setText(KvString::Get(key));
        for (auto& [h, key] : labels)
            if (ui::Text* t = h.get()) {
                SetLocalizedFont(*t);
                t->setText(KvString::Get(key));
            }
    }
};

ui::Text* uiText(Transform* parent, const std::string& name, Vec2 pos, Vec2 size, int fontSize, TextAnchor align,
                 Color c = kInk) {
    ui::Text* t = ui::controls::label(parent, name, "", fontSize, size);
    t->rectTransform()->setAnchoredPosition(pos);
    t->setAlignment(align);
    t->setColor(c);
    return t;
}

ui::Button* arrowButton(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, float angle,
                        Handle<ui::Image>& glow) {
    ui::Button* b = ui::controls::button(parent, name, "", {84, 84});
    ui::RectTransform* r = b->rectTransform();
    r->setAnchors(anchor, anchor);
    r->setAnchoredPosition(pos);
    if (ui::Image* img = b->gameObject()->getComponent<ui::Image>()) img->setColor({1, 1, 1, 0.0f});
    ui::Image* g = ui::controls::panel(&b->transform(), "Glow", {96, 96}, {1, 0.85f, 0.3f, 0.55f});
    g->setSprite(Resources::load<Sprite>("planet_glow"));
    g->gameObject()->setActive(false);
    glow = g;
    ui::Image* icon = ui::controls::panel(&b->transform(), "Arrow", {64, 64}, kInk);
    icon->setSprite(Resources::load<Sprite>("menu_arrow"));
    icon->transform().setLocalRotation(Quat::euler({0, 0, angle}));
    icon->setRaycastTarget(false);
    if (ui::Text* t = b->gameObject()->getComponentInChildren<ui::Text>()) t->gameObject()->setActive(false);
    return b;
}

scrPortal* makePortal(Transform* parent, const std::string& world) {
    const Place place = placeOf(world);
    GameObject* go = GameObject::create("Portal " + world, parent);
    const bool crown = KvUtils::IsCheat(world);
    const Color tint = crown ? Color{1, 0.86f, 0.45f, 1} : KvUtils::IsXtra(world) ? Color{0.75f, 0.6f, 1, 1}
                                                                                    : Color{1, 1, 1, 1};
    SpriteRenderer* glow = sprite(&go->transform(), "Glow", "planet_glow", {0, 0, 0}, 2.4f, {tint.r, tint.g, tint.b, 0.25f}, 4);
    // Each world has a portal look of its own; the plain one stands in for a key without one.
    const std::string look = Resources::load<Sprite>("portal_world_" + world) ? "portal_world_" + world : "portal_world";
    SpriteRenderer* spr = sprite(&go->transform(), "Portal", look, {0, 0, 0}, 1.0f, tint, 5);
    GameObject* lanterns = GameObject::create("Lanterns", &go->transform());
    lanterns->transform().setLocalPosition({0, 0.55f, 0});
    const Color lanternColours[3] = {{0.45f, 0.8f, 1, 1}, {1, 0.85f, 0.3f, 1}, {1, 0.42f, 0.35f, 1}};
    auto* p = go->addComponent<scrPortal>();
    for (int k = 0; k < 3; ++k)
        p->lanterns[size_t(k)] = sprite(&lanterns->transform(), "Lantern" + std::to_string(k), "menu_lantern",
                                        {0, 0.95f, 0}, 0.9f, lanternColours[k], 7);
    GameObject* lock = GameObject::create("Padlock", &go->transform());
    p->padlock1 = sprite(&lock->transform(), "Padlock", "menu_padlock", {0, 0, 0}, 0.9f, {1, 1, 1, 1}, 8);
    p->padlockContainer = lock;
    p->world = world;
    p->lane = place.lane;
    p->group = place.group;
    p->sprPortal = spr;
    p->tint = tint;
    p->sign = glow;
    // The name grows upward when the speed-trial line is added below it.
    p->worldName = worldText(&go->transform(), "WorldName", {0, 1.75f, 0}, 0.42f, "");
    p->worldName->setAnchor(TextAnchor::LowerCenter);
    p->statsText = worldText(&go->transform(), "Stats", {0, -1.85f, 0}, 0.26f, "", kSoftInk);
    return p;
}

struct BuiltScene {
    SpriteRenderer* gradient = nullptr;
    SpriteRenderer* overlay = nullptr;
    std::vector<SpriteRenderer*> clouds;
};

BuiltScene sky(Transform* camera) {
    BuiltScene s;
    // Sky and clouds hang from the camera: the screens pan under them.
    s.gradient = sprite(camera, "BackgroundGradient", "white_square", {0, 0, 20}, 40, {0.1f, 0.12f, 0.25f, 1}, -100);
    s.overlay = sprite(camera, "BackgroundGradientOverlay", "menu_gradient", {0, 0, 19}, 1, {0.3f, 0.2f, 0.5f, 1}, -99);
    s.overlay->transform().setLocalScale({300, 1.1f, 1});
    const Vec3 clouds[] = {{-6, 2.8f, 18}, {4.5f, 3.3f, 18}, {-2.5f, -3.4f, 18}, {6.5f, -2.6f, 18}};
    for (const Vec3& c : clouds)
        s.clouds.push_back(sprite(camera, "Cloud", "menu_cloud", c, 1.6f, {1, 1, 1, 0.08f}, -98));
    return s;
}

void themes(scnMobileMenu& m) {
    auto theme = [](Color bg, Color grad, Color cloud) {
        return scnMobileMenu::BackgroundTheme{bg, grad, {cloud, cloud, cloud, cloud}};
    };
    m.normalTheme = theme({0.09f, 0.11f, 0.24f, 1}, {0.32f, 0.2f, 0.52f, 1}, {1, 1, 1, 0.08f});
    m.trialsTheme = theme({0.24f, 0.07f, 0.09f, 1}, {0.62f, 0.24f, 0.12f, 1}, {1, 0.8f, 0.7f, 0.1f});
    m.extraTheme = theme({0.06f, 0.16f, 0.18f, 1}, {0.12f, 0.45f, 0.42f, 1}, {0.7f, 1, 0.95f, 0.08f});
    m.crownTheme = theme({0.16f, 0.12f, 0.04f, 1}, {0.55f, 0.42f, 0.12f, 1}, {1, 0.9f, 0.6f, 0.1f});
}

}  // namespace

void buildPhoneMenuScene() {
    FloorSprites::reload();
    ui::EventSystem* es = ui::controls::eventSystem();
    (void)es;
    GameObject* camObj = GameObject::create("Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->setBackgroundColor({0.09f, 0.11f, 0.24f, 1});
    cam->setOrthographicSize(kOrthoSize);
    BuiltScene skyParts = sky(&camObj->transform());

    GameObject::create("Look")->addComponent<scrVfx>();
    GameObject* condObj = GameObject::create("Conductor");
    auto* song = condObj->addComponent<AudioSource>();
    song->setVolume(0.15f);
    const std::string music = (std::filesystem::path(Paths::assetsDir()) / "levels" / "01-first-light" / "first_light.ogg").string();
    if (AudioLoadResult clip = loadAudioClip(music))
        song->setClip(clip.clip);
    else
        Log::error("The level select's music cannot be loaded: " + clip.message);
    auto* cond = condObj->addComponent<scrConductor>();
    cond->SetBpm(kMenuBpm);
    cond->addoffset = kMenuOffset;
    cond->song = song;

    auto* lm = GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
    lm->leveldata = std::string(kRoadFloors, 'R');

    PlayRigOptions play;
    play.gameworld = false;
    // Menu floors stand one unit apart: a press lands on the floor the
    // swinging planet points at.
    play.isbigtiles = false;
    play.camera = cam;
    PlayRig rig = buildPlayRig(play);
    GameObject* planets = GameObject::create("Planets");
    for (scrPlanet* p : {rig.red, rig.blue}) p->transform().setParent(&planets->transform(), true);

    GameObject* map = GameObject::create("Map");
    // Lane 0's portals begin one screen right of the home screen; the other
    // lanes are shifted back by that screen, so lane 1 opens below the home screen.
    GameObject* portalsRoot = GameObject::create("Portals", &map->transform());
    portalsRoot->transform().setPosition({scnMobileMenu::ScreenOffsetX, 0, 0});
    std::vector<Handle<scrPortal>> portals;
    for (const std::string& w : GCNS::allWorlds()) portals.emplace_back(makePortal(&portalsRoot->transform(), w));

    auto* captions = map->addComponent<WorldCaptions>();
    // Home screen.
    GameObject* logoObj = GameObject::create("Logo", &map->transform());
    auto* logo = logoObj->addComponent<scrLogoText>();
    logo->text = worldText(&logoObj->transform(), "LogoText", {0, 1.35f, 0}, 0.9f, "");
    captions->texts.emplace_back(worldText(&logoObj->transform(), "Tagline", {0, 0.1f, 0}, 0.3f, "", kSoftInk),
                                 "levelSelect.tagline");
    captions->texts.emplace_back(worldText(&logoObj->transform(), "Hint", {0, -1.9f, 0}, 0.24f, "", kSoftInk),
                                 "levelSelect.homeHint");

    // Credits, left of the home screen (moved one screen further when the colour screen exists).
    GameObject* credits = GameObject::create("Credits", &map->transform());
    credits->transform().setPosition({-15, 0, 0});
    captions->texts.emplace_back(worldText(&credits->transform(), "Title", {0, 2.6f, 0}, 0.55f, ""), "credits.title");
    captions->texts.emplace_back(worldText(&credits->transform(), "Made", {0, 1.35f, 0}, 0.3f, "", kSoftInk),
                                 "credits.madeBy");
    captions->texts.emplace_back(worldText(&credits->transform(), "People", {0, 0.75f, 0}, 0.36f, ""),
                                 "credits.people");
    captions->texts.emplace_back(worldText(&credits->transform(), "Built", {0, -0.35f, 0}, 0.3f, "", kSoftInk),
                                 "credits.builtWith");
    captions->texts.emplace_back(worldText(&credits->transform(), "Libraries", {0, -1.45f, 0}, 0.24f, ""),
                                 "credits.libraries");
    captions->texts.emplace_back(worldText(&credits->transform(), "Thanks", {0, -3.0f, 0}, 0.26f, "", kSoftInk),
                                 "credits.thanks");

    // Colour screen.
    GameObject* coloursRoot = GameObject::create("ColorsScreen", &map->transform());
    coloursRoot->transform().setPosition({-15, 0, 0});
    captions->texts.emplace_back(worldText(&coloursRoot->transform(), "Title", {0, 3.35f, 0}, 0.42f, ""),
                                 "levelSelect.colorScreen");
    captions->texts.emplace_back(worldText(&coloursRoot->transform(), "Hint", {0, -3.3f, 0}, 0.24f, "", kSoftInk),
                                 "levelSelect.colorHint");
    auto* colours = coloursRoot->addComponent<PlanetColours>();
    colours->colorsScreen = coloursRoot;
    colours->redPlanet = sprite(&coloursRoot->transform(), "RedPlanet", "planet", {1, 0, 0}, 1.1f, {1, 0, 0, 1}, 60);
    colours->bluePlanet = sprite(&coloursRoot->transform(), "BluePlanet", "planet", {-1, 0, 0}, 1.1f, {0, 0, 1, 1}, 60);

    // Hidden worlds.
    auto* hidden = map->addComponent<HiddenWorlds>();
    hidden->xfPig = sprite(&map->transform(), "Pig", "menu_pig", {HiddenWorlds::originalPosition - 2.5f, -3.1f, 0}, 0.7f,
                           {1, 1, 1, 1}, 25);
    hidden->xcGlitch = sprite(&map->transform(), "Glitch", "menu_glitch", {-11, 3.12f, 0}, 0.5f, {1, 1, 1, 0.9f}, 25);
    for (int k = 0; k < 3; ++k) {
        hidden->xrRoses.emplace_back(sprite(&map->transform(), "Rose", "menu_rose", {0, 0, 0}, 0.5f, {1, 1, 1, 1}, 26));
        hidden->xrHares.emplace_back(sprite(&map->transform(), "Hare", "menu_hare", {0, 0, 0}, 0.8f, {1, 1, 1, 1}, 26));
    }
    auto* xtra = map->addComponent<AudioSource>();
    xtra->setIgnoreListenerPause(true);
    hidden->xtraSrc = xtra;
    for (const char* clip : {"sndMenuTrialsOn", "sndMenuPortalSelect", "sndMenuPortalSelect", "sndMenuTrialsOn",
                             "sndMenuTrialsOn", "sndMenuPortalSelect", "sndMenuPortalSelect", "sndMenuTrialsOn"})
        hidden->xtraClips.push_back(Resources::load<AudioClip>(std::string("Audio/") + clip));

    // The screen canvas.
    ui::Canvas* canvas = ui::controls::canvas("MenuCanvas");
    canvas->setSortingOrder(100);
    auto* scaler = canvas->gameObject()->getComponent<ui::CanvasScaler>();
    scaler->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1280, 720});
    scaler->setMatchWidthOrHeight(0.5f);
    Transform* root = &canvas->transform();
    Handle<ui::CanvasScaler> scalerHandle(scaler);

    // The tutorial overlay covers the map until the road nears the home screen.
    ui::Image* overlay = ui::controls::panel(root, "TutorialOverlay", {10, 10}, {0.05f, 0.06f, 0.14f, 0.6f});
    overlay->rectTransform()->stretchToParent();
    overlay->setRaycastTarget(false);
    ui::RectTransform* instructions = ui::controls::element(root, "TutorialInstructions", {1280, 720});
    instructions->stretchToParent();
    ui::Text* roadTitle = uiText(&instructions->transform(), "Title", {0, 215}, {1000, 140}, 38, TextAnchor::MiddleCenter);
    roadTitle->setLineSpacing(1.25f);
    ui::Text* roadHint = uiText(&instructions->transform(), "Hint", {0, -220}, {1000, 60}, 28, TextAnchor::MiddleCenter,
                                kSoftInk);
    captions->labels.emplace_back(roadTitle, "levelSelect.roadTitle");
    captions->labels.emplace_back(roadHint, "levelSelect.roadHint");

    // The version in a corner (a tap shows the build date; quick taps open the
    // debug panel), the debug state under it, and the weekly rating prompt.
    ui::Button* version = ui::controls::button(root, "Version", "", {220, 28});
    {
        ui::RectTransform* vrt = version->rectTransform();
        vrt->setAnchors({1, 0}, {1, 0});
        vrt->setPivot({1, 0});
        vrt->setAnchoredPosition({-12, 10});
        version->gameObject()->getComponent<ui::Image>()->setColor(Color{0, 0, 0, 0});
        ui::Text* vt = version->gameObject()->getComponentInChildren<ui::Text>(true);
        vt->setColor(Color{1, 1, 1, 0.6f});
        vt->setFontSize(16);
        vt->setAlignment(TextAnchor::LowerRight);
        auto* versionText = vt->gameObject()->addComponent<scrVersionText>();
        version->onClick.addListener([versionText] { versionText->UpdatePage(); });
        ui::Text* debug = uiText(root, "DebugState", {0, -300}, {1000, 30}, 20, TextAnchor::MiddleCenter);
        debug->gameObject()->addComponent<scrShowIfDebug>();
    }
    DebugPanel* debugPanel = addDebugPanel(canvas->gameObject(), version->gameObject());
    RatingPrompt* rating = addRatingPrompt(canvas->gameObject());

    auto* m = GameObject::create("MobileMenu")->addComponent<scnMobileMenu>();
    m->menuCanvas = canvas->gameObject();
    m->ratingPrompt = rating;
    if (debugPanel) {
        Handle<scnMobileMenu> menu(m);
        debugPanel->selectedWorld = [menu] {
            scnMobileMenu* mm = menu.get();
            return mm ? GCNS::indexOf(mm->selectedWorld()) : -1;
        };
    }
    m->camera = cam;
    m->canvasScaler = scalerHandle;
    m->portals = portals;
    m->tutorialOverlay = overlay;
    m->tutorialInstructions = instructions->gameObject();
    m->credits = credits;
    m->logo = logoObj;
    m->planets = planets;
    m->colorsScreenRoot = coloursRoot;
    m->colours = colours;
    m->hidden = hidden;
    m->backgroundGradient = skyParts.gradient;
    m->backgroundGradientOverlay = skyParts.overlay;
    for (SpriteRenderer* c : skyParts.clouds) m->backgroundClouds.emplace_back(c);
    themes(*m);
    m->buttonSrc = m->gameObject()->addComponent<AudioSource>();
    m->portalSrc = m->gameObject()->addComponent<AudioSource>();
    m->speedTrialsSrc = m->gameObject()->addComponent<AudioSource>();
    colours->planetSrc = m->buttonSrc;
    auto* paint = m->gameObject()->addComponent<AudioSource>();
    paint->setClip(Resources::load<AudioClip>("Audio/sndMenuButton"));
    colours->paintSrc = paint;

    // Description at the bottom, sliding away while a level row is open.
    ui::RectTransform* bottom = ui::controls::element(root, "BottomContainer", {1280, 120});
    bottom->setAnchors({0.5f, 0}, {0.5f, 0});
    bottom->setPivot({0.5f, 0});
    m->bottomContainer = bottom;
    m->flavourText = uiText(&bottom->transform(), "FlavourText", {0, 60}, {1000, 80}, 28, TextAnchor::MiddleCenter);

    ui::RectTransform* rows = ui::controls::element(root, "Submenus", {1280, 10});
    rows->setAnchors({0.5f, 0}, {0.5f, 0});
    rows->setPivot({0.5f, 0});
    m->submenuContainer = rows;
    ui::Text* choose = uiText(root, "SelectLevelText", {0, -110}, {800, 50}, 30, TextAnchor::MiddleCenter);
    choose->rectTransform()->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    choose->gameObject()->setActive(false);
    captions->labels.emplace_back(choose, "levelSelect.chooseLevel");
    m->selectLevelText = choose;

    // Tapping the selected portal.
    ui::Button* portalButton = ui::controls::button(root, "PortalButton", "", {300, 300});
    portalButton->rectTransform()->setAnchoredPosition({0, 20});
    if (ui::Image* img = portalButton->gameObject()->getComponent<ui::Image>()) img->setColor({1, 1, 1, 0});
    if (ui::Text* t = portalButton->gameObject()->getComponentInChildren<ui::Text>()) t->gameObject()->setActive(false);
    m->portalButton = portalButton;

    m->buttonLeft = arrowButton(root, "ButtonLeft", {0, 0.5f}, {70, 0}, 180, m->buttonLeftGlow);
    m->buttonRight = arrowButton(root, "ButtonRight", {1, 0.5f}, {-70, 0}, 0, m->buttonRightGlow);
    m->buttonUp = arrowButton(root, "ButtonUp", {0.5f, 1}, {0, -60}, 90, m->buttonUpGlow);
    m->buttonDown = arrowButton(root, "ButtonDown", {0.5f, 0}, {0, 150}, -90, m->buttonDownGlow);
    m->leftArrowButtonText = uiText(root, "LeftLabel", {28, -62}, {300, 40}, 24, TextAnchor::MiddleLeft, kSoftInk);
    m->leftArrowButtonText->rectTransform()->setAnchors({0, 0.5f}, {0, 0.5f});
    m->leftArrowButtonText->rectTransform()->setPivot({0, 0.5f});
    m->rightArrowButtonText = uiText(root, "RightLabel", {-28, -62}, {300, 40}, 24, TextAnchor::MiddleRight, kSoftInk);
    m->rightArrowButtonText->rectTransform()->setAnchors({1, 0.5f}, {1, 0.5f});
    m->rightArrowButtonText->rectTransform()->setPivot({1, 0.5f});
    m->downArrowButtonText = uiText(root, "DownLabel", {0, 100}, {400, 40}, 24, TextAnchor::MiddleCenter, kSoftInk);
    m->downArrowButtonText->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 0});
    m->upArrowButtonText = uiText(root, "UpLabel", {0, -110}, {400, 40}, 24, TextAnchor::MiddleCenter, kSoftInk);
    m->upArrowButtonText->rectTransform()->setAnchors({0.5f, 1}, {0.5f, 1});

    // Links under the credits, from the constants asset.
    ui::RectTransform* links = ui::controls::element(root, "CreditLinks", {900, 60});
    links->setAnchors({0.5f, 0}, {0.5f, 0});
    links->setAnchoredPosition({0, 70});
    json::Value constants;
    if (auto text = LoadTextResource("KvConstants")) constants = json::read(*text).value;
    const std::pair<const char*, const char*> linkKeys[] = {
        {"supportUrl", "credits.support"}, {"storeUrl", "credits.store"}, {"communityUrl", "credits.community"}};
    float lx = -280;
    for (auto [setting, label] : linkKeys) {
        const json::Value* v = constants.isObject() ? constants.find(setting) : nullptr;
        const std::string url = v && v->isString() ? v->asString() : std::string();
        ui::Button* b = ui::controls::button(&links->transform(), setting, "", {240, 48});
        b->rectTransform()->setAnchoredPosition({lx, 0});
        lx += 280;
        if (ui::Text* t = b->gameObject()->getComponentInChildren<ui::Text>()) {
            t->setFontSize(22);
            captions->labels.emplace_back(t, label);
        }
        b->onClick.addListener([url] {
            if (auto r = desktop::openUrl(url); !r) Log::warning("level select: could not open " + url + ": " + r.error);
        });
        b->gameObject()->setActive(!url.empty());
    }
    m->creditLinks = links->gameObject();

    ui::Button* trials = ui::controls::button(root, "SpeedTrialsButton", "", {76, 76});
    trials->rectTransform()->setAnchors({1, 1}, {1, 1});
    trials->rectTransform()->setAnchoredPosition({-90, -56});
    if (ui::Image* img = trials->gameObject()->getComponent<ui::Image>()) img->setColor({1, 1, 1, 0});
    if (ui::Text* t = trials->gameObject()->getComponentInChildren<ui::Text>()) t->gameObject()->setActive(false);
    ui::Image* watch = ui::controls::panel(&trials->transform(), "Icon", {60, 60}, {1, 1, 1, 0.35f});
    watch->setSprite(Resources::load<Sprite>("menu_stopwatch"));
    watch->setRaycastTarget(false);
    ui::Text* trialsLabel = uiText(&trials->transform(), "Label", {0, -52}, {170, 30}, 20, TextAnchor::MiddleCenter,
                                   kSoftInk);
    captions->labels.emplace_back(trialsLabel, "levelSelect.SpeedTrial");
    m->speedTrialsButton = trials;
    m->speedTrialsButtonImage = watch;

    // The debug panel and the rating prompt lie over everything else on the
    // canvas, so the portal, arrow and speed-trial buttons under them take no taps.
    if (debugPanel) debugPanel->transform().setAsLastSibling();
    if (rating) rating->transform().setAsLastSibling();

    InterfaceOptions o;
    o.hud = false;
    BuildInLevelInterface(o);
}

}  // namespace zt
