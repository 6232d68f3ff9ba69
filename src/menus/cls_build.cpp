// The look of the custom level select: the column on the left, the portal
// on the right, the entrance between them, and the panels over both (intro,
// no levels, delete confirmation). Canvas of 1280 x 720 reference pixels.
#include "menus/cls_build.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/interface_builder.h"
#include "core/scr_ui_controller.h"
#include "effects/scr_ext_img_holder.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "menus/cls_scene.h"
#include "menus/map_props_moving_floor.h"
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

// A null pointer becomes an empty handle, since lifeToken cannot be asked of it.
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
    // Labels take no clicks, so a press on one reaches the button or plate beneath it.
    t->setRaycastTarget(false);
    t->setHorizontalOverflow(HorizontalWrapMode::Wrap);
    t->setVerticalOverflow(VerticalWrapMode::Overflow);
    SetLocalizedFont(*t);
    return t;
}

// Texts a level maker writes can be any length: they shrink to fit their box
// down to `minSize`, and lines that still do not fit are cut rather than
// drawn over the texts below.
// A folder path that wraps between its folders, never inside a name: a
// zero-width space after each slash.
std::string breakablePath(const std::string& path) {
    // For display only: the invisible marks would spoil the text as a real path. "a/b" comes out
    // as "a/", the mark, then "b".
    std::string s;
    for (char c : path) {
        s += c;
        if (c == '/') s += "\u200B";
    }
    return s;
}

// What the portal shows for a level without a preview image: the two planets
// on the portal's night blue, rather than an empty box.
std::shared_ptr<Texture2D> noPreviewPicture() {
    constexpr int w = 300, h = 110;
    const Color night{0.12f, 0.14f, 0.25f, 1}, red{0.95f, 0.3f, 0.3f, 1}, blue{0.3f, 0.55f, 1, 1};
    const struct { float x, y, r; Color c; } discs[] = {{138, 55, 13, red}, {168, 55, 9, blue}};
    auto tex = std::make_shared<Texture2D>(w, h, night);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = night;
            for (const auto& d : discs) {
                // The half added to x and y measures from the centre of the pixel. The weight a is
                // 0.6 well inside a disc, 0.3 exactly on its radius and 0 from half a pixel
                // outside.
                const float dist = std::hypot(x + 0.5f - d.x, y + 0.5f - d.y);
                // A one-pixel soft edge; dimmed, so they read as a picture, not as buttons.
                const float a = 0.6f * std::clamp(d.r - dist + 0.5f, 0.0f, 1.0f);
                // Blends from the colour so far toward the disc's. In the middle of the red one,
                // red is 0.12 + 0.83 * 0.6 = 0.618. The discs are 30 apart with radii of 13 and 9,
                // so they do not mix.
                c = Color{c.r + (d.c.r - c.r) * a, c.g + (d.c.g - c.g) * a, c.b + (d.c.b - c.b) * a, 1};
            }
            tex->setPixel(x, y, c);
        }
    tex->apply();
    return tex;
}

// The blurred icon behind a tile's texts, a little inside the plate's rounded rim.
constexpr Vec2 kBackdrop{424, 78};

// The part of a picture that fills a box of another shape without stretching:
// its middle, cut to the box's aspect.
Rect centreBand(const Texture& t, Vec2 box) {
    // Compares the two shapes as width over height and returns a rectangle in fractions of the
    // picture, for setUvRect. The max keeps a picture of height 0 from dividing by zero.
    const float picture = float(t.width()) / float(std::max(1, t.height())), wanted = box.x / box.y;
    if (picture < wanted) {
        // A picture too narrow for the box keeps its full width and loses top and bottom: a square
        // icon in the 424 by 78 box keeps h = 1 / 5.436 = 0.184 of its height, starting at 0.408.
        const float h = picture / wanted;
        return Rect{0, 0.5f - h / 2, 1, h};
    }
    const float w = wanted / picture;
    return Rect{0.5f - w / 2, 0, w, 1};
}

// The blur's tile overlay: clear on the left, where the sharp icon stands, and
// darker toward the right under the title and artist. Only its alpha ramp
// matters, so one row is enough.
std::shared_ptr<Texture2D> blurOverlay() {
    constexpr int w = 64;
    auto tex = std::make_shared<Texture2D>(w, 1, Color::clear());
    for (int x = 0; x < w; ++x) {
        // Dividing by w - 1 makes t reach exactly 1 in the last column. The cubic t * t * (3 - 2t)
        // is flat at both ends, so alpha rises smoothly from 0.15 through about 0.375 in the
        // middle to 0.6.
        const float t = float(x) / float(w - 1);
        tex->setPixel(x, 0, Color{0, 0, 0, 0.15f + 0.45f * t * t * (3 - 2 * t)});
    }
    tex->apply();
    return tex;
}

// Call this after the font size is set, because the current size becomes the largest one tried. It
// takes the place of the overflow that text() chose, and returns the same label so that calls can
// be nested.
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
        // Counts from the middle: with ten stars of size 24 the first is at -4.5 * 24 = -108 and
        // the last at 108.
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
    (*body)->setLineSpacing(1.2f);  // the font's own spacing lets the lines touch
    // Dialogs start hidden. The panel hangs under the shade, so switching the returned object on
    // or off shows or hides everything together, and the handles the scene keeps are to the shade.
    shade->gameObject()->setActive(false);
    return shade->gameObject();
}

// Lays out the whole scene and gives its parts to the scnCLS component as handles. Siblings under
// the canvas are drawn in the order they are made, so the background comes first, then the column,
// entrance and portal, then the lines of text, and the dialogs last so that they cover the rest.
void build(Scene&) {
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 0, -10});
    camObj->addComponent<Camera>()->setBackgroundColor(Color::black());

    ui::Canvas* canvas = ui::controls::canvas("CLS Canvas");
    auto* scaler = canvas->gameObject()->getComponent<ui::CanvasScaler>();
    scaler->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1280, 720});
    // Scales by height alone, so the canvas is 720 units high in a window of any shape and only
    // its width varies.
    scaler->setMatchWidthOrHeight(1);
    if (!ui::EventSystem::current()) ui::controls::eventSystem();
    Transform* root = &canvas->transform();

    // The component comes before the things it refers to, since its bgColor is needed for the
    // background and the handles below are stored in it.
    auto* cls = GameObject::create("CLS")->addComponent<scnCLS>();
    ui::Image* bg = image(root, "Background", "white_square", {0, 0}, {0, 0}, cls->bgColor);
    bg->rectTransform()->stretchToParent();
    bg->setRaycastTarget(false);
    cls->background = handle(bg);

    // The column and its planet.
    ui::RectTransform* column = ui::controls::element(root, "Column", {0, 0});
    // The tiles are 440 wide, so the column spans -550 to -110. The entrance covers -96 to -32 and
    // the portal -10 to 630, which leaves gaps of 14 and 22 units.
    column->setAnchoredPosition({-330, 0});
    cls->columnRoot = handle(column->gameObject());
    ui::RectTransform* floors = ui::controls::element(&column->transform(), "Floors", {0, 0});
    cls->floorContainer = handle(floors);
    ui::Image* red = image(&floors->transform(), "Planet", "white_circle", {40, 40}, {-255, 0}, {0.95f, 0.3f, 0.3f, 1});
    red->setRaycastTarget(false);
    // A child of the planet, so it is carried along and its offset of 34 counts from the planet's
    // middle.
    ui::Image* blue = image(&red->transform(), "Orbiter", "white_circle", {26, 26}, {34, 0}, {0.3f, 0.55f, 1, 1});
    blue->setRaycastTarget(false);
    cls->planet = handle(red->rectTransform());
    cls->orbiter = handle(blue->rectTransform());

    // The entrance: pressing (or clicking it) goes in.
    ui::Image* door = image(root, "Entrance", "white_circle", {64, 64}, {-64, 0}, {1, 1, 1, 0.18f});
    cls->entranceTile = handle(door->gameObject());
    door->gameObject()->addComponent<EntranceTile>();
    ui::Text* arrow = text(&door->transform(), "Icon", 34, {64, 64}, {4, 0}, TextAnchor::MiddleCenter);
    arrow->setText("\xE2\x96\xB6");
    cls->entranceIcon = handle(arrow->gameObject());
    auto* enter = door->gameObject()->addComponent<ui::Button>();
    enter->setTargetGraphic(door);
    // Looked up at the time of the click rather than captured, so a press without a live scene
    // does nothing.
    enter->onClick.addListener([] {
        if (scnCLS* c = scnCLS::instance()) c->EnterLevel();
    });

    // The portal, right of the entrance with a gap, so neither covers the other,
    // and clear of the message line at the bottom.
    ui::Image* portal = image(root, "Portal", "ui_panel", {640, 600}, {310, 28}, kPortal, true);
    portal->setRaycastTarget(false);
    cls->portalContainer = handle(portal->gameObject());
    Transform* pt = &portal->transform();
    cls->txtWorldName = handle(text(pt, "WorldName", 24, {400, 60}, {-90, 266}, TextAnchor::MiddleLeft, kDim));
    // The order of these three is the order in which ClsBuild::lanterns lights them: complete,
    // perfect, speed trial. They stand at x 220, 250 and 280.
    for (int i = 0; i < 3; ++i) {
        ui::Image* l = image(pt, "Lantern", "white_circle", {18, 18}, {220 + 30.0f * i, 266}, {1, 1, 1, 0.2f});
        cls->lanternImages.push_back(handle(l));
    }
    ui::RawImage* quad = ui::controls::element(pt, "PreviewImage", {580, 204})->gameObject()->addComponent<ui::RawImage>();
    quad->rectTransform()->setAnchoredPosition({0, 144});
    quad->setRaycastTarget(false);
    auto* pq = quad->gameObject()->addComponent<PortalQuad>();
    pq->quadRenderer = handle(quad);
    cls->portalQuad = handle(pq);
    cls->emptyTexture = noPreviewPicture();
    cls->tileOverlay = blurOverlay();
    quad->setTexture(cls->emptyTexture);
    ui::Image* warn = image(pt, "SeizureWarning", "ui_panel", {250, 46}, {180, 215}, {0.95f, 0.55f, 0.1f, 1}, true);
    text(&warn->transform(), "Text", 22, {240, 40}, {0, 0}, TextAnchor::MiddleCenter, Color::black())
        ->setText(KvString::Get("cls.seizureWarning"));
    warn->gameObject()->setActive(false);
    cls->seizureWarning = handle(warn->gameObject());

    // The level's texts hang under one object, so DisableCLS can hide them together; their
    // positions count from its middle, 138 below the portal's.
    ui::RectTransform* info = ui::controls::element(pt, "Info", {640, 360});
    info->setAnchoredPosition({0, -138});
    cls->infoCanvas = handle(info->gameObject());
    Transform* it = &info->transform();
    ui::Text* name = fitted(text(it, "Name", 36, {580, 48}, {0, 150}), 18);
    name->setFontStyle(FontStyle::Bold);
    cls->txtName = handle(name);
    cls->txtArtist = handle(fitted(text(it, "Artist", 26, {580, 36}, {0, 112}, TextAnchor::MiddleLeft, kDim), 14));
    cls->txtAuthor = handle(fitted(text(it, "Author", 22, {580, 32}, {0, 82}, TextAnchor::MiddleLeft, kDim), 14));
    cls->txtDifficulty = handle(text(it, "DifficultyCaption", 22, {200, 32}, {-190, 52}, TextAnchor::MiddleLeft, kDim));
    cls->difficultyIndicator = handle(stars(it, {10, 52}, 24));
    ui::Text* desc = fitted(text(it, "Description", 22, {580, 56}, {0, 10}, TextAnchor::UpperLeft, kDim), 12);
    desc->setFontStyle(FontStyle::Italic);
    desc->setLineSpacing(1.15f);
    cls->txtDescription = handle(desc);
    cls->txtStats = handle(text(it, "Stats", 22, {580, 80}, {0, -65}, TextAnchor::UpperLeft, kDim));
    ui::RectTransform* media = ui::controls::element(it, "Media", {580, 44});
    media->setAnchoredPosition({0, -135});
    cls->mediaContainer = handle(media->gameObject());

    // Lines over everything.
    ui::Image* pill = image(root, "SpeedTrial", "ui_panel", {260, 50}, {-500, 322}, {0.35f, 0.08f, 0.14f, 1}, true);
    pill->setRaycastTarget(false);
    // ToggleSpeedTrial switches the plate through this label's parent, so the label must stay a
    // direct child of it.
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

    // Each call of dialog overwrites both pointers, so a dialog's body and buttons must be
    // finished before the next one is made.
    ui::Text* body = nullptr;
    Transform* panel = nullptr;
    GameObject* intro = dialog(root, "Intro", {820, 440}, KvString::Get("cls.introTitle"), &body, &panel);
    body->setText(KvString::Get("cls.introBody") + "\n\n" + breakablePath(ClsWorlds::levelsDir()));
    button(panel, "OK", KvString::Get("cls.ok"), {180, 56}, {0, -160})->onClick.addListener([] {
        if (scnCLS* c = scnCLS::instance()) c->CloseIntro();
    });
    cls->introPanel = handle(intro);
    GameObject* none = dialog(root, "NoLevels", {820, 360}, KvString::Get("cls.noLevelsTitle"), &body, &panel);
    body->setText(KvString::Get("cls.noLevelsBody") + "\n\n" + breakablePath(ClsWorlds::levelsDir()));
    cls->noLevelsPanel = handle(none);
    GameObject* confirm = dialog(root, "ConfirmDelete", {760, 320}, KvString::Get("cls.deleteTitle"), &body, &panel);
    // The body stays blank until AskToDelete names the level in it.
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

// Builds one tile under the floor container, which must be alive. The tile keeps the entry's key
// and its index rather than the entry.
CustomLevelTile* levelTile(scnCLS& cls, const ClsEntry& e, int index) {
    ui::RectTransform* tileRt = ui::controls::element(&cls.floorContainer->transform(), e.key, {440, 92});
    // Index 0 is at the top and each next tile one kUnit lower; clicks turn the index back into
    // the floor position -index.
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
    // The listener holds a handle, since the tile may be destroyed before the click comes.
    Handle<CustomLevelTile> self = handle(tile);
    click->onClick.addListener([self] {
        scnCLS* c = scnCLS::instance();
        CustomLevelTile* t = self.get();
        // A click on the tile already selected goes in, unless a level change is still going on;
        // any other click moves the column to that tile. Nothing happens while DisableCLS has the
        // select switched off.
        if (!c || !t || c->disablePlanets) return;
        if (c->currentTile.get() == t && !c->changingLevel)
            c->EnterLevel();
        else
            c->MoveToFloorAtPosition(float(-t->index)), c->instantSelect = true;
    });
    // Behind the texts, inside the plate's rim: the icon blurred over the whole tile.
    ui::RawImage* backdrop =
        ui::controls::element(in, "Blur", kBackdrop)->gameObject()->addComponent<ui::RawImage>();
    backdrop->setRaycastTarget(false);
    backdrop->gameObject()->setActive(false);
    auto* blur = backdrop->gameObject()->addComponent<scrBlur>();
    blur->tileTexture = cls.tileOverlay;
    tile->blur = handle(blur);
    ui::RawImage* icon = ui::controls::element(in, "Icon", {72, 72})->gameObject()->addComponent<ui::RawImage>();
    icon->rectTransform()->setAnchoredPosition({-172, 0});
    icon->setRaycastTarget(false);
    icon->gameObject()->setActive(false);
    tile->image = handle(icon);
    // Gives null when the level names no icon, names an empty one, has a path that cannot be
    // resolved, or the picture does not load; the tile then goes without.
    std::shared_ptr<Texture2D> iconTexture = [&]() -> std::shared_ptr<Texture2D> {
        auto name = e.level->previewIcon();
        if (!name || name->empty()) return nullptr;
        auto path = LevelData::ResolveLevelFile(e.mainFile(), *name);
        return path ? scrExtImgHolder::LoadTexture(*path, 128) : nullptr;
    }();
    const bool hasIcon = iconTexture != nullptr;
    if (hasIcon) {
        icon->setTexture(iconTexture);
        // Six parts of the level's colour to four of the plate's: white gives a red of 0.6 + 0.15
        // * 0.4 = 0.66.
        plate->setColor(e.level->previewIconColor() * 0.6f + kPlate * 0.4f);
        backdrop->setTexture(iconTexture);
        backdrop->setUvRect(centreBand(*iconTexture, kBackdrop));
        blur->baseTint = e.level->previewIconColor();
        blur->blurTint = Color::black();
        tile->blurPending = true;  // blurred when the view first reaches the tile
        backdrop->gameObject()->setActive(true);
    }
    icon->gameObject()->setActive(hasIcon);
    // Without an icon the texts take the whole plate. With one, they move right to -121 to 209 and
    // clear the icon, which ends at -136.
    const float x = hasIcon ? 44 : 0, w = hasIcon ? 330 : 410;
    ui::Text* title = fitted(text(in, "Title", 28, {w, 36}, {x, 18}), 16);
    title->setText(ClsTexts::Plain(e.level->song()));
    ui::Text* artist = fitted(text(in, "Artist", 22, {w, 28}, {x, -10}, TextAnchor::MiddleLeft, kDim), 12);
    artist->setText(ClsTexts::Plain(e.level->artist()));
    tile->title = handle(title);
    tile->artist = handle(artist);
    // Ten stars of 18 are 180 wide, so adding half of that lines the row up with the left edge of
    // the texts: 44 - 165 + 90 = -31, from -121 to 59.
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
    // The piece is pulled 20 units back toward the column: down for an end above it, up for one
    // below. y counts floors, upward, and 0 is taken as a lower end.
    ui::Image* c = image(&cls.floorContainer->transform(), "ChainEnd", "white_square", {8, 60},
                         {0, float(y) * scnCLS::kUnit + (y > 0 ? -20 : 20)}, {1, 1, 1, 0.25f});
    c->setRaycastTarget(false);
    return handle(c->gameObject());
}

clsGem* gem(scnCLS& cls, int y, bool down) {
    ui::Image* g = image(&cls.floorContainer->transform(), down ? "GemTop" : "GemBottom", "set_diamond", {52, 52},
                         {0, float(y) * scnCLS::kUnit}, {0.45f, 0.95f, 1, 1});
    g->setRaycastTarget(false);
    // A floor that rides with the planet on it, as the maps' gems are.
    g->gameObject()->addComponent<scrMenuMovingFloor>();
    auto* c = g->gameObject()->addComponent<clsGem>();
    c->down = down;
    return c;
}

void mediaButtons(scnCLS& cls, const std::vector<ClsTexts::MediaLink>& links) {
    GameObject* box = cls.mediaContainer.get();
    if (!box) return;
    // The former level's buttons go first, so the row can be refilled at each call.
    for (Transform* child : box->transform().children()) GameObject::destroy(child->gameObject());
    // Up to a dozen at full size; more get smaller so they all stay in the row.
    const float row = ui::RectTransform::of(box)->sizeDelta().x;
    // A row of 580 holds eleven links at the full step of 52 (572); twenty get a step of 29 and
    // buttons of about 22. The max avoids a division by zero when there are no links.
    const float step = std::min(52.0f, row / float(std::max<size_t>(1, links.size())));
    const float size = step * 40 / 52;
    float x = -row / 2 + size / 2;
    for (const ClsTexts::MediaLink& l : links) {
        ui::Image* b = image(&box->transform(), "Media " + l.icon, "CLS/MediaIcons/" + l.icon, {size, size}, {x, 0},
                             Color::white());
        auto* btn = b->gameObject()->addComponent<ui::Button>();
        btn->setTargetGraphic(b);
        // The listener outlives the links argument, so it keeps its own copy.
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
    // The loop is bounded by the handles there are as well as by the three flags; a lantern that
    // is gone is skipped, and an unlit one returns to the faint white it was built with.
    for (size_t i = 0; i < cls.lanternImages.size() && i < 3; ++i)
        if (ui::Image* l = cls.lanternImages[i].get()) l->setColor(on[i] ? lit[i] : Color{1, 1, 1, 0.2f});
}

}  // namespace ClsBuild

// Only hands over the builder under the scene's name; nothing is built at this point.
void registerCustomLevelSelect() { SceneManager::registerScene(GCNS::sceneCustomLevelSelect, build); }

}  // namespace zt
