// The level select's objects: the sky, the tutorial road with the planets,
// play controller and its floor pieces (camera hand-over, speed floor), one
// portal per world of the world table, the home screen, the colour screen,
// the credits, the hidden worlds' props, and the screen canvas with the
// arrows, the speed-trial switch, the descriptions and the level rows. Everything the menu reads is handed to it here.
#include "menus/phone_menu_scene.h"

#include <filesystem>

#include "core/floor_sprites.h"
#include "core/interface_builder.h"
#include "core/play_setup.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "core/scr_vfx.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "effects/ffx_camera_landing.h"
#include "effects/set_pieces.h"
#include "menus/conditional_visibility.h"
#include "menus/debug_panel.h"
#include "menus/hidden_worlds.h"
#include "menus/map_props.h"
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
#include "platform/render/particles.h"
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
constexpr int kRoadCameraFloor = 1, kRoadSpeedFloor = 12;
constexpr float kMenuBpm = 100, kMenuOffset = 0.2f;
constexpr int kOverlayOrder = 80;  // over every map prop, under the road's floors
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

// A text whose content is a key: its text changer puts the key's wording in
// once start-up has loaded the table.
template <class T> T* keyed(T* text, const std::string& key) {
    text->setText(key);
    text->gameObject()->template addComponent<scrTextChanger>();
    return text;
}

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
    {
        // Sparks drifting off the selected portal's rim.
        GameObject* sparks = GameObject::create("BorderParticles", &spr->transform());
        auto* ps = sparks->addComponent<ParticleSystem>();
        if (auto sp = Resources::load<Sprite>("particle_soft")) ps->texture = sp->texture();
        ps->setSortingOrder(6);
        ps->setSeed(uint32_t(std::hash<std::string>{}(world)));
        ps->shapeAngle = 360;
        ps->shapeRadius = 1.1f;
        ps->startLifetime = {0.8f, 1.4f};
        ps->startSpeed = {0.2f, 0.6f};
        ps->startSize = {0.08f, 0.18f};
        ps->startColor = Gradient::between(tint, Color{1, 1, 1, 1});
        ps->colorOverLifetime = Gradient::between(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
        ps->rateOverTime = 14;
        ps->maxParticles = 40;
        ps->playOnAwake = false;
        sparks->addComponent<scrPortalParticles>();
    }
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
    // The clouds are decoration: gone with the visual effects at Minimum.
    for (SpriteRenderer* c : s.clouds) c->gameObject()->addComponent<scrDisableIfMinimumVFX>();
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

std::string menuRushLayerPath() {
    return (std::filesystem::path(Paths::assetsDir()) / "Audio" / "menu_rush.ogg").string();
}

std::string halloweenMenuMusicPath() {
    return (std::filesystem::path(Paths::assetsDir()) / "Audio" / "halloween_menu.ogg").string();
}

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
    // The tutorial overlay hangs from the camera over the map's props and under
    // the road, so the road's floors and planets stay in sight while the rest
    // of the map waits behind it.
    SpriteRenderer* overlay = sprite(&camObj->transform(), "TutorialOverlay", "white_square", {0, 0, 5}, 40,
                                     {0.05f, 0.06f, 0.14f, 1}, kOverlayOrder);

    GameObject::create("Look")->addComponent<scrVfx>();
    GameObject* condObj = GameObject::create("Conductor");
    auto* song = condObj->addComponent<AudioSource>();
    // Silent on the road until the camera nears the map; the menu sets it.
    song->setVolume(0);
    const std::string music = (std::filesystem::path(Paths::assetsDir()) / "levels" / "01-first-light" / "first_light.ogg").string();
    if (AudioLoadResult clip = loadAudioClip(music))
        song->setClip(clip.clip);
    else
        Log::error("The level select's music cannot be loaded: " + clip.message);
    // The road's second song: drums in double time, heard while the planets
    // hurry after the road's speed floor.
    auto* rush = condObj->addComponent<AudioSource>();
    rush->setVolume(0);
    if (AudioLoadResult clip = loadAudioClip(menuRushLayerPath()))
        rush->setClip(clip.clip);
    else
        Log::warning("The level select road's rush layer cannot be loaded: " + clip.message);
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
    // The follow camera keeps the map's view size (its landing pulses start from it).
    if (scrCamera* sc = rig.camera) sc->camsizenormal = sc->fromsize = sc->tosize = kOrthoSize;
    if (AudioLoadResult clip = loadAudioClip(halloweenMenuMusicPath()))
        rig.controller->halloweenMusic = clip.clip;
    else
        Log::warning("The level select's Halloween music cannot be loaded: " + clip.message);
    // The numbered sounds of the pause menu and the controller's keys.
    GameObject::create("Sfx")->addComponent<scrSfx>();
    GameObject* planets = GameObject::create("Planets");
    for (scrPlanet* p : {rig.red, rig.blue}) p->transform().setParent(&planets->transform(), true);

    GameObject* map = GameObject::create("Map");
    // Lane 0's portals begin one screen right of the home screen; the other
    // lanes are shifted back by that screen, so lane 1 opens below the home screen.
    GameObject* portalsRoot = GameObject::create("Portals", &map->transform());
    portalsRoot->transform().setPosition({scnMobileMenu::ScreenOffsetX, 0, 0});
    std::vector<Handle<scrPortal>> portals;
    for (const std::string& w : GCNS::allWorlds()) portals.emplace_back(makePortal(&portalsRoot->transform(), w));

    // Home screen.
    GameObject* logoObj = GameObject::create("Logo", &map->transform());
    auto* logo = logoObj->addComponent<scrLogoText>();
    logo->text = worldText(&logoObj->transform(), "LogoText", {0, 1.35f, 0}, 0.9f, "");
    {
        // A greeting on the chat user's birthday, with confetti about the logo.
        GameObject* confetti = GameObject::create("BirthdayParticles", &logoObj->transform());
        confetti->transform().setLocalPosition({0, 1.35f, 0});
        auto* ps = confetti->addComponent<ParticleSystem>();
        if (auto sp = Resources::load<Sprite>("particle_soft")) ps->texture = sp->texture();
        ps->setSortingOrder(31);
        ps->shapeAngle = 360;
        ps->shapeRadius = 2.5f;
        ps->startSpeed = {0.5f, 1.5f};
        ps->startSize = {0.1f, 0.22f};
        ps->startColor = Gradient{{{0, Color{1, 0.4f, 0.4f, 1}}, {0.5f, Color{1, 0.85f, 0.3f, 1}}, {1, Color{0.4f, 0.6f, 1, 1}}}};
        ps->rateOverTime = 25;
        confetti->setActive(false);
        TextMesh* greeting = worldText(&logoObj->transform(), "Birthday", {0, -0.75f, 0}, 0.3f, "", {1, 0.85f, 0.3f, 1});
        greeting->gameObject()->addComponent<scrBirthdayCheck>()->birthdayParticles = confetti;
    }
    // The subtitle is a key its text changer reads (and turns on the first of April).
    worldText(&logoObj->transform(), "Subtitle", {0, 0.1f, 0}, 0.3f, "levelSelect.subtitle", kSoftInk)
        ->gameObject()
        ->addComponent<scrTextChanger>();
    // How to move about, until the player has finished the first world.
    keyed(worldText(&logoObj->transform(), "Hint", {0, -1.9f, 0}, 0.24f, "", kSoftInk), "levelSelect.homeHint")
        ->gameObject()
        ->addComponent<scrDisableIfPastProgressStage>()
        ->requiredStage = 1;

    // Credits, left of the home screen (moved one screen further when the colour screen exists).
    GameObject* credits = GameObject::create("Credits", &map->transform());
    credits->transform().setPosition({-15, 0, 0});
    keyed(worldText(&credits->transform(), "Title", {0, 3.5f, 0}, 0.5f, ""), "credits.title");
    for (int column : {1, 2}) {
        TextMesh* t = worldText(&credits->transform(), "Column" + std::to_string(column),
                                {column == 1 ? -3.4f : 2.9f, 2.7f, 0}, 0.135f, "");
        // Body lines at 26 pixels: the titles' <size=34> stands out above them.
        t->setCharacterSize(t->characterSize() * 64 / 26);
        t->setFontSize(26);
        t->setAnchor(TextAnchor::UpperCenter);
        t->setLineSpacing(1.1f);
        t->gameObject()->addComponent<scrCreditsText>()->column = column;
    }
    // Colour screen.
    GameObject* coloursRoot = GameObject::create("ColorsScreen", &map->transform());
    coloursRoot->transform().setPosition({-15, 0, 0});
    keyed(worldText(&coloursRoot->transform(), "Title", {0, 3.35f, 0}, 0.42f, ""), "levelSelect.colorScreen");
    keyed(worldText(&coloursRoot->transform(), "Hint", {0, -3.3f, 0}, 0.24f, "", kSoftInk), "levelSelect.colorHint");
    // The colour screen comes with the first world's completion.
    coloursRoot->addComponent<scrDisableIfWorldNotComplete>()->world = 0;
    auto* colours = coloursRoot->addComponent<PlanetColours>();
    colours->colorsScreen = coloursRoot;
    colours->redPlanet = sprite(&coloursRoot->transform(), "RedPlanet", "planet", {1, 0, 0}, 1.1f, {1, 0, 0, 1}, 60);
    colours->bluePlanet = sprite(&coloursRoot->transform(), "BluePlanet", "planet", {-1, 0, 0}, 1.1f, {0, 0, 1, 1}, 60);

    // Hidden worlds.
    auto* hidden = map->addComponent<HiddenWorlds>();
    hidden->xfPig = sprite(&map->transform(), "Pig", "menu_pig", {HiddenWorlds::originalPosition - 2.5f, -3.1f, 0}, 0.7f,
                           {1, 1, 1, 1}, 25);
    // The pig is the way into the extra world: gone once that world is open.
    hidden->xfPig->gameObject()->addComponent<scrDisableIfUnlockedXtra>();
    hidden->xcGlitch = sprite(&map->transform(), "Glitch", "menu_glitch", {-11, 3.12f, 0}, 0.5f, {1, 1, 1, 0.9f}, 25);
    {
        // Stray glyphs over the glitch, changing at uneven intervals.
        TextMesh* glyphs = worldText(&hidden->xcGlitch->transform(), "Glyphs", {0, 0, 0}, 0.5f, "", {0.6f, 1, 0.95f, 0.9f}, 26);
        auto* g = glyphs->gameObject()->addComponent<GlitchText>();
        g->textMeshes.emplace_back(glyphs);
        g->characters = "#%&@$?!<>/\\|=+*01";
        g->shortInterval = 0.08f;
        g->longInterval = 0.9f;
        hidden->xcGlitchText = g;
    }
    for (int k = 0; k < 3; ++k) {
        hidden->xrRoses.emplace_back(sprite(&map->transform(), "Rose", "menu_rose", {0, 0, 0}, 0.5f, {1, 1, 1, 1}, 26));
        // Each hare waits just past a screen edge (the first and third on the
        // left, the second on the right), its anchor riding with the camera.
        const bool right = k % 2 == 1;
        GameObject* anchor = GameObject::create("HareAnchor", &camObj->transform());
        anchor->transform().setLocalPosition({0, 0, 10});
        SpriteRenderer* h = sprite(&anchor->transform(), "Hare", "menu_hare", {right ? 1.2f : -1.2f, -2.9f, 0}, 0.8f,
                                   {1, 1, 1, 1}, 90);
        h->setFlipX(right);
        auto* hare = h->gameObject()->addComponent<XRHare>();
        hare->rightSide = right;
        hare->popoutOffset = {right ? -0.022f : 0.022f, 0};
        hidden->xrHares.emplace_back(hare);
    }
    auto* xtra = map->addComponent<AudioSource>();
    xtra->setIgnoreListenerPause(true);
    hidden->xtraSrc = xtra;
    for (const char* clip : {"sndMenuXtraPigFlight", "sndMenuXtraGlitchCatch1", "sndMenuXtraGlitchCatch2",
                             "sndMenuXtraGlitchUnlock", "sndMenuXtraSecret", "sndMenuXtraRose1", "sndMenuXtraRose2",
                             "sndMenuXtraRoseUnlock"})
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

    ui::RectTransform* instructions = ui::controls::element(root, "TutorialInstructions", {1280, 720});
    instructions->stretchToParent();
    ui::Text* roadTitle = uiText(&instructions->transform(), "Title", {0, 215}, {1000, 140}, 38, TextAnchor::MiddleCenter);
    roadTitle->setLineSpacing(1.25f);
    ui::Text* roadHint = uiText(&instructions->transform(), "Hint", {0, -220}, {1000, 60}, 28, TextAnchor::MiddleCenter,
                                kSoftInk);
    // The road's instructions fade out as the road gives way to the map.
    for (auto [t, key] : {std::pair{roadTitle, "levelSelect.roadTitle"}, std::pair{roadHint, "levelSelect.roadHint"}}) {
        auto* fader = keyed(t, key)->gameObject()->addComponent<scrTextFader>();
        fader->activephase = int(scnMobileMenu::MobileMenuPhase::Road);
        fader->typing = false;
    }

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
        // Its taps open the debug panel, which a booth's visitors are not to find.
        version->gameObject()->addComponent<scrDisableIfBooth>();
        version->onClick.addListener([versionText] { versionText->UpdatePage(); });
        ui::Text* debug = uiText(root, "DebugState", {0, -300}, {1000, 30}, 20, TextAnchor::MiddleCenter);
        debug->gameObject()->addComponent<scrShowIfDebug>();
    }
    DebugPanel* debugPanel = addDebugPanel(canvas->gameObject(), version->gameObject());
    RatingPrompt* rating = addRatingPrompt(canvas->gameObject());
    // A rating in the phone's store: on other builds only in the debug mode.
    if (rating) rating->gameObject()->addComponent<scrDisableIfNotMobile>();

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
    m->dressRoad = [](scrLevelMaker& lm) {
        // The first step hands the camera to the menu: no level glide fights its easing.
        if (scrFloor* f = lm.floorAt(kRoadCameraFloor)) f->gameObject()->addComponent<ffxCamMove>()->follow = false;
        // Past the music's rise, the road's home stretch runs at double speed.
        if (scrFloor* f = lm.floorAt(kRoadSpeedFloor)) f->gameObject()->addComponent<ffxMenuPlanetSpeedChange>();
    };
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
    m->flavourText = uiText(&bottom->transform(), "FlavourText", {0, 20}, {-280, 80}, 28, TextAnchor::MiddleCenter);
    // Laid out along the bottom edge, as the description's own anchors have it.
    m->flavourText->rectTransform()->setAnchors({0, 0}, {1, 0});
    m->flavourText->rectTransform()->setPivot({0.5f, 0});
    m->flavourText->gameObject()->addComponent<scrFlavourText>();

    ui::RectTransform* rows = ui::controls::element(root, "Submenus", {1280, 10});
    rows->setAnchors({0.5f, 0}, {0.5f, 0});
    rows->setPivot({0.5f, 0});
    m->submenuContainer = rows;
    // A soft band behind the caption, faded in with it.
    ui::Image* band = ui::controls::panel(root, "SelectLevelBand", {460, 56}, {0.02f, 0.03f, 0.1f, 0.45f});
    band->setSprite(Resources::load<Sprite>("ui_panel"));
    band->rectTransform()->setAnchoredPosition({0, -110});
    band->setRaycastTarget(false);
    band->gameObject()->addComponent<scrImageFader>()->activephase = int(scnMobileMenu::MobileMenuPhase::PortalWasExpanded);
    ui::Text* choose = uiText(root, "SelectLevelText", {0, -110}, {800, 50}, 30, TextAnchor::MiddleCenter);
    choose->rectTransform()->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Typed in while a portal's level row is open.
    keyed(choose, "levelSelect.chooseLevel")->gameObject()->addComponent<scrTextFader>()->activephase =
        int(scnMobileMenu::MobileMenuPhase::PortalWasExpanded);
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
            keyed(t, label);
        }
        b->onClick.addListener([url] {
            if (auto r = desktop::openUrl(url); !r) Log::warning("level select: could not open " + url + ": " + r.error);
        });
        b->gameObject()->setActive(!url.empty());
    }
    // Links lead out of the game: not in a booth that keeps players in.
    links->gameObject()->addComponent<scrDisableIfNotMessupPossible>();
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
    keyed(trialsLabel, "levelSelect.SpeedTrial");
    // Speed trials are offered from the sixth world on.
    trials->gameObject()->addComponent<scrDisableIfOverallProgressStage>()->requiredStage = 5;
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
