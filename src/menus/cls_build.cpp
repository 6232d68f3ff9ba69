// The look of the custom level select: the column on the left, the portal
// on the right, the entrance between them, and the panels over both (intro,
// no levels, delete confirmation). Canvas of 1280 x 720 reference pixels.
#include "menus/cls_build.h"

#include <algorithm>
#include <filesystem>

#include "core/interface_builder.h"
#include "core/scr_ui_controller.h"
#include "effects/scr_ext_img_holder.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "menus/cls_scene.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;
namespace fs = std::filesystem;

namespace {

const Color kPlate{0.15f, 0.18f, 0.32f, 1}, kPortal{0.05f, 0.06f, 0.12f, 0.88f}, kDim{0.72f, 0.76f, 0.9f, 1};

template <class T> Handle<T> handle(T* p) { return p ? Handle<T>(p, p->lifeToken()) : Handle<T>(); }

std::shared_ptr<Sprite> sprite(const std::string& name) { return Resources::load<Sprite>(name); }

ui::Image* image(Transform* parent, const std::string& name, const std::string& spr, Vec2 size, Vec2 pos, Color c,
                 bool sliced = false) {
    ui::Image* i = ui::controls::panel(parent, name, size, c);
    i->setSprite(sprite(spr));
    if (sliced) i->setType(ui::ImageType::Sliced);
    i->rectTransform()->setAnchoredPosition(pos);
    return i;
}

ui::Text* text(Transform* parent, const std::string& name, int size, Vec2 box, Vec2 pos,
               TextAnchor align = TextAnchor::MiddleLeft, Color c = Color::white()) {
    ui::Text* t = ui::controls::label(parent, name, "", size, box);
    t->rectTransform()->setAnchoredPosition(pos);
    t->setAlignment(align);
    t->setColor(c);
    t->setRaycastTarget(false);
    t->setHorizontalOverflow(HorizontalWrapMode::Wrap);
    t->setVerticalOverflow(VerticalWrapMode::Overflow);
    SetLocalizedFont(*t);
    return t;
}

// Texts a level maker writes can be any length: they shrink to fit their box
// down to `minSize`, and lines that still do not fit are cut rather than
// drawn over the texts below.
ui::Text* fitted(ui::Text* t, int minSize) {
    t->setHorizontalOverflow(HorizontalWrapMode::Wrap);
    t->setVerticalOverflow(VerticalWrapMode::Truncate);
    t->setResizeTextMinSize(minSize);
    t->setResizeTextMaxSize(t->fontSize());
    t->setResizeTextForBestFit(true);
    return t;
}

DifficultyIndicator* stars(Transform* parent, Vec2 pos, float size, int count = 10) {
    ui::RectTransform* row = ui::controls::element(parent, "Stars", {size * count, size});
    row->setAnchoredPosition(pos);
    auto* d = row->gameObject()->addComponent<DifficultyIndicator>();
    for (int i = 0; i < count; ++i) {
        ui::Image* s = image(&row->transform(), "Star", "cls_star", {size, size},
                             {(float(i) - (count - 1) / 2.0f) * size, 0}, Color::white());
        s->setRaycastTarget(false);
        d->stars.push_back(handle(s));
    }
    return d;
}

ui::Button* button(Transform* parent, const std::string& name, const std::string& label, Vec2 size, Vec2 pos) {
    ui::Button* b = ui::controls::button(parent, name, label, size);
    b->rectTransform()->setAnchoredPosition(pos);
    for (Transform* c : b->transform().children())
        if (auto* t = c->gameObject()->getComponent<ui::Text>()) {
            SetLocalizedFont(*t);
            t->setFontSize(26);
        }
    return b;
}

// A centred panel with a title and a body text.
GameObject* dialog(Transform* parent, const std::string& name, Vec2 size, const std::string& title,
                   ui::Text** body, Transform** panel) {
    // A shade over the whole screen behind the panel, which also takes the clicks meant for what is under it.
    ui::Image* shade = image(parent, name, "white_square", {0, 0}, {0, 0}, {0, 0, 0, 0.75f});
    shade->rectTransform()->stretchToParent();
    ui::Image* p = image(&shade->transform(), "Panel", "ui_panel", size, {0, 0}, {0.1f, 0.12f, 0.22f, 1}, true);
    text(&p->transform(), "Title", 34, {size.x - 60, 50}, {0, size.y / 2 - 45}, TextAnchor::MiddleCenter)
        ->setText(title);
    *panel = &p->transform();
    *body = fitted(text(&p->transform(), "Body", 24, {size.x - 80, size.y - 170}, {0, 0}, TextAnchor::MiddleCenter, kDim), 14);
    shade->gameObject()->setActive(false);
    return shade->gameObject();
}

void build(Scene&) {
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 0, -10});
    camObj->addComponent<Camera>()->setBackgroundColor(Color::black());

    ui::Canvas* canvas = ui::controls::canvas("CLS Canvas");
    auto* scaler = canvas->gameObject()->getComponent<ui::CanvasScaler>();
    scaler->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1280, 720});
    scaler->setMatchWidthOrHeight(1);
    if (!ui::EventSystem::current()) ui::controls::eventSystem();
    Transform* root = &canvas->transform();

    auto* cls = GameObject::create("CLS")->addComponent<scnCLS>();
    ui::Image* bg = image(root, "Background", "white_square", {0, 0}, {0, 0}, cls->bgColor);
    bg->rectTransform()->stretchToParent();
    bg->setRaycastTarget(false);
    cls->background = handle(bg);

    // The column and its planet.
    ui::RectTransform* column = ui::controls::element(root, "Column", {0, 0});
    column->setAnchoredPosition({-330, 0});
    cls->columnRoot = handle(column->gameObject());
    ui::RectTransform* floors = ui::controls::element(&column->transform(), "Floors", {0, 0});
    cls->floorContainer = handle(floors);
    ui::Image* red = image(&floors->transform(), "Planet", "white_circle", {40, 40}, {-255, 0}, {0.95f, 0.3f, 0.3f, 1});
    red->setRaycastTarget(false);
    ui::Image* blue = image(&red->transform(), "Orbiter", "white_circle", {26, 26}, {34, 0}, {0.3f, 0.55f, 1, 1});
    blue->setRaycastTarget(false);
    cls->planet = handle(red->rectTransform());
    cls->orbiter = handle(blue->rectTransform());

    // The entrance: pressing (or clicking it) goes in.
    ui::Image* door = image(root, "Entrance", "white_circle", {64, 64}, {-55, 0}, {1, 1, 1, 0.18f});
    cls->entranceTile = handle(door->gameObject());
    door->gameObject()->addComponent<EntranceTile>();
    ui::Text* arrow = text(&door->transform(), "Icon", 34, {64, 64}, {4, 0}, TextAnchor::MiddleCenter);
    arrow->setText("\xE2\x96\xB6");
    cls->entranceIcon = handle(arrow->gameObject());
    auto* enter = door->gameObject()->addComponent<ui::Button>();
    enter->setTargetGraphic(door);
    enter->onClick.addListener([] {
        if (scnCLS* c = scnCLS::instance()) c->EnterLevel();
    });

    // The portal.
    ui::Image* portal = image(root, "Portal", "ui_panel", {680, 640}, {265, 8}, kPortal, true);
    portal->setRaycastTarget(false);
    cls->portalContainer = handle(portal->gameObject());
    Transform* pt = &portal->transform();
    cls->txtWorldName = handle(text(pt, "WorldName", 24, {400, 60}, {-110, 285}, TextAnchor::MiddleLeft, kDim));
    for (int i = 0; i < 3; ++i) {
        ui::Image* l = image(pt, "Lantern", "white_circle", {18, 18}, {220 + 30.0f * i, 285}, {1, 1, 1, 0.2f});
        cls->lanternImages.push_back(handle(l));
    }
    ui::RawImage* quad = ui::controls::element(pt, "PreviewImage", {600, 220})->gameObject()->addComponent<ui::RawImage>();
    quad->rectTransform()->setAnchoredPosition({0, 150});
    quad->setRaycastTarget(false);
    auto* pq = quad->gameObject()->addComponent<PortalQuad>();
    pq->quadRenderer = handle(quad);
    cls->portalQuad = handle(pq);
    cls->emptyTexture = std::make_shared<Texture2D>(2, 2, Color{0.12f, 0.14f, 0.25f, 1});
    quad->setTexture(cls->emptyTexture);
    ui::Image* warn = image(pt, "SeizureWarning", "ui_panel", {250, 46}, {180, 225}, {0.95f, 0.55f, 0.1f, 1}, true);
    text(&warn->transform(), "Text", 22, {240, 40}, {0, 0}, TextAnchor::MiddleCenter, Color::black())
        ->setText(KvString::Get("cls.seizureWarning"));
    warn->gameObject()->setActive(false);
    cls->seizureWarning = handle(warn->gameObject());

    ui::RectTransform* info = ui::controls::element(pt, "Info", {640, 360});
    info->setAnchoredPosition({0, -158});
    cls->infoCanvas = handle(info->gameObject());
    Transform* it = &info->transform();
    ui::Text* name = fitted(text(it, "Name", 36, {620, 48}, {0, 150}), 18);
    name->setFontStyle(FontStyle::Bold);
    cls->txtName = handle(name);
    cls->txtArtist = handle(fitted(text(it, "Artist", 26, {620, 36}, {0, 112}, TextAnchor::MiddleLeft, kDim), 14));
    cls->txtAuthor = handle(fitted(text(it, "Author", 22, {620, 32}, {0, 82}, TextAnchor::MiddleLeft, kDim), 14));
    cls->txtDifficulty = handle(text(it, "DifficultyCaption", 22, {200, 32}, {-210, 52}, TextAnchor::MiddleLeft, kDim));
    cls->difficultyIndicator = handle(stars(it, {-10, 52}, 24));
    ui::Text* desc = fitted(text(it, "Description", 22, {620, 56}, {0, 10}, TextAnchor::UpperLeft, kDim), 12);
    desc->setFontStyle(FontStyle::Italic);
    cls->txtDescription = handle(desc);
    cls->txtStats = handle(text(it, "Stats", 22, {620, 80}, {0, -65}, TextAnchor::UpperLeft, kDim));
    ui::RectTransform* media = ui::controls::element(it, "Media", {620, 44});
    media->setAnchoredPosition({0, -135});
    cls->mediaContainer = handle(media->gameObject());

    // Lines over everything.
    ui::Image* pill = image(root, "SpeedTrial", "ui_panel", {260, 50}, {-500, 322}, {0.35f, 0.08f, 0.14f, 1}, true);
    pill->setRaycastTarget(false);
    ui::Text* trial = text(&pill->transform(), "Text", 28, {240, 44}, {0, 0}, TextAnchor::MiddleCenter,
                           {1, 0.75f, 0.3f, 1});
    trial->setText(KvString::Get("cls.speedTrialOn"));
    pill->gameObject()->setActive(false);
    cls->txtSpeedTrial = handle(trial);
    // One line along the bottom edge: a longer language shrinks it rather than wrap off the screen.
    fitted(text(root, "Hints", 20, {1240, 30}, {0, -340}, TextAnchor::MiddleCenter, kDim), 12)
        ->setText(KvString::Get("cls.hints"));
    ui::Text* msg = fitted(text(root, "Message", 22, {1100, 60}, {0, -300}, TextAnchor::MiddleCenter, {1, 0.85f, 0.5f, 1}), 12);
    msg->gameObject()->setActive(false);
    cls->txtMessage = handle(msg);

    ui::Text* body = nullptr;
    Transform* panel = nullptr;
    GameObject* intro = dialog(root, "Intro", {820, 440}, KvString::Get("cls.introTitle"), &body, &panel);
    body->setText(KvString::Get("cls.introBody") + "\n\n" + ClsWorlds::levelsDir());
    button(panel, "OK", KvString::Get("cls.ok"), {180, 56}, {0, -160})->onClick.addListener([] {
        if (scnCLS* c = scnCLS::instance()) c->CloseIntro();
    });
    cls->introPanel = handle(intro);
    GameObject* none = dialog(root, "NoLevels", {820, 360}, KvString::Get("cls.noLevelsTitle"), &body, &panel);
    body->setText(KvString::Get("cls.noLevelsBody") + "\n\n" + ClsWorlds::levelsDir());
    cls->noLevelsPanel = handle(none);
    GameObject* confirm = dialog(root, "ConfirmDelete", {760, 320}, KvString::Get("cls.deleteTitle"), &body, &panel);
    cls->txtConfirm = handle(body);
    button(panel, "Yes", KvString::Get("cls.yes"), {180, 56}, {-120, -110})->onClick.addListener([] {
        if (scnCLS* c = scnCLS::instance()) c->AnswerDelete(true);
    });
    button(panel, "No", KvString::Get("cls.no"), {180, 56}, {120, -110})->onClick.addListener([] {
        if (scnCLS* c = scnCLS::instance()) c->AnswerDelete(false);
    });
    cls->confirmPanel = handle(confirm);

    GameObject* previewObj = GameObject::create("PreviewSong");
    cls->previewSongPlayer = handle(previewObj->addComponent<PreviewSongPlayer>());
    // The wipes in and out of the scene, and the flash.
    BuildInLevelInterface({.hud = false});
}

}  // namespace

namespace ClsBuild {

CustomLevelTile* levelTile(scnCLS& cls, const ClsEntry& e, int index) {
    ui::RectTransform* tileRt = ui::controls::element(&cls.floorContainer->transform(), e.key, {440, 92});
    tileRt->setAnchoredPosition({0, -float(index) * scnCLS::kUnit});
    auto* tile = tileRt->gameObject()->addComponent<CustomLevelTile>();
    tile->levelKey = e.key;
    tile->index = index;
    ui::RectTransform* infoRt = ui::controls::element(&tileRt->transform(), "Info", {440, 92});
    tile->InfoContainer = handle(infoRt);
    Transform* in = &infoRt->transform();
    ui::Image* plate = image(in, "Plate", "ui_panel", {440, 92}, {0, 0}, kPlate, true);
    tile->sprite = handle(plate);
    auto* click = plate->gameObject()->addComponent<ui::Button>();
    click->setTargetGraphic(plate);
    Handle<CustomLevelTile> self = handle(tile);
    click->onClick.addListener([self] {
        scnCLS* c = scnCLS::instance();
        CustomLevelTile* t = self.get();
        if (!c || !t || c->disablePlanets) return;
        if (c->currentTile.get() == t && !c->changingLevel)
            c->EnterLevel();
        else
            c->MoveToFloorAtPosition(float(-t->index)), c->instantSelect = true;
    });
    ui::RawImage* icon = ui::controls::element(in, "Icon", {72, 72})->gameObject()->addComponent<ui::RawImage>();
    icon->rectTransform()->setAnchoredPosition({-172, 0});
    icon->setRaycastTarget(false);
    icon->gameObject()->setActive(false);
    tile->image = handle(icon);
    const bool hasIcon = [&] {
        auto name = e.level->previewIcon();
        if (!name || name->empty()) return false;
        auto path = LevelData::ResolveLevelFile(e.mainFile(), *name);
        if (!path) return false;
        auto tex = scrExtImgHolder::LoadTexture(*path, 128);
        if (!tex) return false;
        icon->setTexture(tex);
        return true;
    }();
    icon->gameObject()->setActive(hasIcon);
    if (hasIcon) plate->setColor(e.level->previewIconColor() * 0.6f + kPlate * 0.4f);
    const float x = hasIcon ? 44 : 0, w = hasIcon ? 330 : 410;
    ui::Text* title = fitted(text(in, "Title", 28, {w, 36}, {x, 18}), 16);
    title->setText(ClsTexts::Plain(e.level->song()));
    ui::Text* artist = fitted(text(in, "Artist", 22, {w, 28}, {x, -10}, TextAnchor::MiddleLeft, kDim), 12);
    artist->setText(ClsTexts::Plain(e.level->artist()));
    tile->title = handle(title);
    tile->artist = handle(artist);
    DifficultyIndicator* d = stars(in, {x - w / 2 + 90, -34}, 18);
    d->SetStars(e.level->difficulty());
    tile->difficulty = handle(d);
    ui::Text* removed = text(in, "Removed", 26, {410, 60}, {0, 0}, TextAnchor::MiddleCenter, kDim);
    removed->setText(KvString::Get("cls.removed"));
    removed->gameObject()->setActive(false);
    tile->removedText = handle(removed);
    return tile;
}

Handle<GameObject> chainEnd(scnCLS& cls, int y) {
    ui::Image* c = image(&cls.floorContainer->transform(), "ChainEnd", "white_square", {8, 60},
                         {0, float(y) * scnCLS::kUnit + (y > 0 ? -20 : 20)}, {1, 1, 1, 0.25f});
    c->setRaycastTarget(false);
    return handle(c->gameObject());
}

clsGem* gem(scnCLS& cls, int y, bool down) {
    ui::Image* g = image(&cls.floorContainer->transform(), down ? "GemTop" : "GemBottom", "set_diamond", {52, 52},
                         {0, float(y) * scnCLS::kUnit}, {0.45f, 0.95f, 1, 1});
    g->setRaycastTarget(false);
    auto* c = g->gameObject()->addComponent<clsGem>();
    c->down = down;
    return c;
}

void mediaButtons(scnCLS& cls, const std::vector<ClsTexts::MediaLink>& links) {
    GameObject* box = cls.mediaContainer.get();
    if (!box) return;
    for (Transform* child : box->transform().children()) GameObject::destroy(child->gameObject());
    // Up to a dozen at full size; more get smaller so they all stay in the row.
    const float row = 620, step = std::min(52.0f, row / float(std::max<size_t>(1, links.size())));
    const float size = step * 40 / 52;
    float x = -row / 2 + size / 2;
    for (const ClsTexts::MediaLink& l : links) {
        ui::Image* b = image(&box->transform(), "Media " + l.icon, "CLS/MediaIcons/" + l.icon, {size, size}, {x, 0},
                             Color::white());
        auto* btn = b->gameObject()->addComponent<ui::Button>();
        btn->setTargetGraphic(b);
        const std::string link = l.link;
        btn->onClick.addListener([link] {
            ClsTexts::OpenLink(link);
            if (ui::EventSystem* es = ui::EventSystem::current()) es->setSelectedGameObject(nullptr);
        });
        x += step;
    }
}

void lanterns(scnCLS& cls, bool complete, bool perfect, bool speedTrial) {
    const bool on[3] = {complete, perfect, speedTrial};
    const Color lit[3] = {{1, 0.85f, 0.35f, 1}, {0.5f, 1, 0.6f, 1}, {1, 0.45f, 0.4f, 1}};
    for (size_t i = 0; i < cls.lanternImages.size() && i < 3; ++i)
        if (ui::Image* l = cls.lanternImages[i].get()) l->setColor(on[i] ? lit[i] : Color{1, 1, 1, 0.2f});
}

}  // namespace ClsBuild

void registerCustomLevelSelect() { SceneManager::registerScene(GCNS::sceneCustomLevelSelect, build); }

}  // namespace zt
