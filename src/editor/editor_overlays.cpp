// The path keyboard, event indicators and angle ring of the selected floor.
#include "editor/editor_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/scr_floor.h"
#include "core/scr_misc.h"
#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "levels/level_keys.h"
#include "platform/core/gameobject.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/text/font.h"
#include "platform/text/text_mesh.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace zt::platform;
using B = FloorDirectionButtonType;

namespace {

// Builds and drives what surrounds the selected floor: a keyboard of direction keys, an indicator
// for each angled event shown, and an arc along the floor's turn. The EditorOverlays constructor
// makes the keyboard and the arc once, hidden; the scnEditor methods then move, fill and show them
// for a floor, while indicators are created and destroyed on each showing. Pointer lookups compare
// world positions with the keys and circles. Two angle conventions meet here: floor angles are
// radians clockwise from up, key angles are degrees counterclockwise from screen-right.
constexpr float kKeyRadius = 1.45f, kIndicatorRadius = 0.55f;

std::shared_ptr<Sprite> makeSprite(int size, float corner) {
    auto tex = std::make_shared<Texture2D>(size, size);
    const float h = size / 2.0f, inner = h - corner;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside a rounded square (a disc when corner = h).
            const float dx = std::max(std::fabs(x + 0.5f - h) - inner, 0.0f),
                        dy = std::max(std::fabs(y + 0.5f - h) - inner, 0.0f);
            // The half-pixel shift gives the edge a one-pixel soft ramp. With size 64 and corner
            // 14, inner is 18: the middle of the left edge lies 13.5 out, so its alpha is 14 -
            // 13.5 + 0.5 = 1, while the corner pixel lies about 19.1 out and clamps to 0.
            const float a = std::clamp(corner - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
            tex->setPixel(x, y, Color{1, 1, 1, a});
        }
    tex->apply();
    // Using the texture size as the second argument makes the sprite one unit wide whatever its
    // resolution. keyAtMouse relies on this when it treats the scale as the key's size.
    return Sprite::create(tex, float(size));
}

TextMesh* addLabel(GameObject* go, const std::string& s, float height, int order) {
    auto* t = go->addComponent<TextMesh>();
    t->setFont(Fonts::get(KvConstants::data().latinFont));
    t->setFontSize(48);
    // Dividing by the font size set above keeps the height independent of it: 0.24 gives a
    // character size of 0.05 at font size 48.
    t->setCharacterSize(height * 10 / 48);
    t->setAnchor(TextAnchor::MiddleCenter);
    t->setAlignment(TextAlignment::Center);
    t->setText(s);
    t->setSortingOrder(order);
    return t;
}

}  // namespace

std::shared_ptr<Sprite> EditorOverlays::discSprite() {
    // Made on the first call and shared by every later one, so indicators don't each build a
    // texture.
    static std::shared_ptr<Sprite> s = makeSprite(64, 32);
    return s;
}

std::shared_ptr<Sprite> EditorOverlays::keySprite() {
    static std::shared_ptr<Sprite> s = makeSprite(64, 14);
    return s;
}

float FloorDirectionButton::AngleOf(B t) {
    // Indexed by the enum's order, like the two tables below, so a reordered or added key type
    // needs all three changed together. The -1 entries mark keys without a direction, and callers
    // test for angle >= 0.
    static constexpr std::array<float, 18> angles{0,   90,  180, 270, 45,  135, 225, 315, 60,
                                                  240, 120, 300, 150, 30,  210, 330, -1,  -1};
    return angles[size_t(t)];
}

const char* FloorDirectionButton::NameOf(B t) {
    static constexpr std::array<const char*, 18> names{"D", "W", "A", "S", "E", "Q", "Z", "C", "Y",
                                                       "V", "T", "B", "H", "J", "N", "M", "Space", "Tab"};
    return names[size_t(t)];
}

char FloorDirectionButton::LetterOf(B t) {
    // These are path letters, not key names: the key named D lays 'R' and the key named S lays
    // 'D'. PulseFloorButton holds the reverse mapping and must agree with this one.
    static constexpr std::array<char, 18> letters{'R', 'U', 'L', 'D', 'E', 'Q', 'Z', 'C', 'T',
                                                  'F', 'G', 'B', 'H', 'J', 'N', 'M', 0,   0};
    return letters[size_t(t)];
}

// Applies the current btnType and isDelete to the label, colour and size. It can be called
// repeatedly, and has to be after isDelete changes, since nothing else refreshes the key's look.
void FloorDirectionButton::Init() {
    // Labels stay upright whatever the keyboard's parent does.
    if (TextMesh* t = text.get()) {
        t->transform().setRotation(Quat::identity());
        t->setText(isDelete ? std::string("x ") + NameOf(btnType) : NameOf(btnType));
    }
    if (SpriteRenderer* b = button.get()) {
        b->setColor(isDelete ? colorDeleteIdle : colorNormalIdle);
        const bool wide = isDelete || btnType == B::Space || btnType == B::Tab;
        // This scale is also the clickable area, because keyAtMouse measures the button's scale.
        // Delete keys are widened to fit the "x " prefix.
        b->transform().setLocalScale({wide ? 0.78f : 0.55f, 0.42f, 1});
    }
}

EditorOverlays::EditorOverlays() {
    GameObject* root = GameObject::create("Floor Buttons");
    floorButtonCanvas = root;
    GameObject* primary = GameObject::create("Primary", &root->transform());
    GameObject* extra = GameObject::create("Extra", &root->transform());
    floorButtonPrimaryCanvas = primary;
    floorButtonExtraCanvas = extra;
    for (int i = 0; i < 18; ++i) {
        const B type = B(i);
        const float angle = FloorDirectionButton::AngleOf(type);
        // Types 8 to 15, Y to M in the enum, form the extra group that showShifted swaps in. Space
        // and Tab come after them but stay with the primary keys.
        GameObject* parent = (i >= 8 && i < 16) ? extra : primary;
        GameObject* key = GameObject::create(std::string("Key ") + FloorDirectionButton::NameOf(type), &parent->transform());
        Vec3 at{0, -2.1f, 0};
        // Keys with a direction sit on a circle at their own angle: W at 90 degrees lands at (0,
        // 1.45). Space and Tab go side by side below it.
        if (angle >= 0) at = {kKeyRadius * std::cos(angle * platform::kDeg2Rad), kKeyRadius * std::sin(angle * platform::kDeg2Rad), 0};
        else at = {type == B::Space ? -0.5f : 0.5f, -2.0f, 0};
        key->transform().setLocalPosition(at);
        auto* b = key->addComponent<FloorDirectionButton>();
        b->btnType = type;
        GameObject* bg = GameObject::create("Button", &key->transform());
        auto* sr = bg->addComponent<SpriteRenderer>();
        sr->setSprite(keySprite());
        sr->setSortingOrder(kOverlayOrder);
        b->button = sr;
        GameObject* label = GameObject::create("Text", &key->transform());
        b->text = addLabel(label, FloorDirectionButton::NameOf(type), 0.24f, kOverlayOrder + 1);
        b->text->setColor(Color{0.1f, 0.1f, 0.1f, 1});
        keys.push_back(b);
        // Init works through the button and text handles, so both must be assigned first.
        b->Init();
    }
    root->setActive(false);
    // The extra group is switched off separately, so activating the root shows just the primary
    // keys until showShifted is called.
    extra->setActive(false);

    GameObject* ring = GameObject::create("Event Circle");
    auto* line = ring->addComponent<LineRenderer>();
    line->setWidth(0.06f, 0.06f);
    line->setColors(Color{1, 1, 1, 0.8f}, Color{1, 1, 1, 0.8f});
    line->setSortingOrder(kOverlayOrder - 2);
    eventCircle = ring;
    ring->setActive(false);

    floorConnectors = GameObject::create("Floor Connector Lines");
}

// Swaps the two key groups without touching the root, so it doesn't reveal a hidden keyboard.
void EditorOverlays::showShifted(bool shift) {
    if (GameObject* p = floorButtonPrimaryCanvas.get()) p->setActive(!shift);
    if (GameObject* e = floorButtonExtraCanvas.get()) e->setActive(shift);
}

FloorDirectionButton* EditorOverlays::keyFor(B t) const {
    for (const auto& k : keys)
        if (k && k->btnType == t) return k.get();
    return nullptr;
}

EventIndicator* EditorOverlays::indicatorAtMouse() const {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    const Vec2 m = Input::mousePosition();
    const Vec3 p = cam->screenToWorldPoint({m.x, m.y, 0});
    for (const auto& h : indicators)
        if (GameObject* go = h.get())
            if (auto* ind = go->getComponent<EventIndicator>()) {
                const Vec3 c = ind->circlePosition();
                // Measured from the circle's centre, since the indicator's own origin is the
                // middle of the floor. Where circles overlap, the earliest in the list wins.
                if (std::hypot(c.x - p.x, c.y - p.y) < 0.25f) return ind;
            }
    return nullptr;
}

FloorDirectionButton* EditorOverlays::keyAtMouse() const {
    Camera* cam = Camera::main();
    GameObject* board = floorButtonCanvas.get();
    if (!cam || !board || !board->activeInHierarchy()) return nullptr;
    const Vec2 m = Input::mousePosition();
    const Vec3 p = cam->screenToWorldPoint({m.x, m.y, 0});
    for (const auto& h : keys) {
        FloorDirectionButton* k = h.get();
        SpriteRenderer* b = k ? k->button.get() : nullptr;
        // Both groups stay in the keys list, so keys of the group that is switched off must be
        // passed over.
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        // The key's face: a unit square scaled by its button.
        const Vec3 c = b->transform().position(), s = b->transform().lossyScale();
        // The absolute scale keeps the test working if a parent mirrors the key.
        if (std::fabs(p.x - c.x) <= std::fabs(s.x) / 2 && std::fabs(p.y - c.y) <= std::fabs(s.y) / 2) return k;
    }
    return nullptr;
}

void scnEditor::UpdateFloorDirectionButtons(bool active) {
    if (!overlays) return;
    GameObject* canvas = overlays->floorButtonCanvas.get();
    scrFloor* sel = selectedFloor.get();
    if (!canvas) return;
    // Without a selected floor the keyboard is hidden, whatever was asked for.
    active = active && sel;
    if (active) {
        // The key pointing back along the path becomes the delete key. An entry angle of pi gives
        // 450 - 180 = 270, which is the S key.
        const double opposite = OppositeAngle(*sel);
        for (const auto& h : overlays->keys)
            if (FloorDirectionButton* k = h.get()) {
                const float a = FloorDirectionButton::AngleOf(k->btnType);
                k->isDelete = a >= 0 && std::fabs(a - opposite) < 1e-3;
                // Floor 0 has no letter to delete, so its delete key is hidden instead of offered.
                k->gameObject()->setActive(!(k->isDelete && sel->seqID == 0));
                k->Init();
            }
        // The keyboard isn't a child of the floor, so it outlives path rebuilds but has to be
        // placed again on each call.
        const Vec3 p = sel->transform().position();
        canvas->transform().setPosition({p.x, p.y, p.z});
    }
    canvas->setActive(active);
}

void scnEditor::PulseFloorButton(char letter) {
    static constexpr std::array<std::pair<char, B>, 16> keyOf{{{'R', B::D}, {'E', B::E}, {'U', B::W}, {'Q', B::Q},
                                                               {'L', B::A}, {'Z', B::Z}, {'D', B::S}, {'C', B::C},
                                                               {'T', B::Y}, {'G', B::T}, {'F', B::V}, {'B', B::B},
                                                               {'J', B::J}, {'H', B::H}, {'N', B::N}, {'M', B::M}}};
    if (!overlays) return;
    for (auto [l, t] : keyOf)
        if (l == letter)
            if (FloorDirectionButton* k = overlays->keyFor(t)) {
                Transform& tr = k->transform();
                // A pulse still running on this key is stopped first, or two tweens would fight
                // over its scale. The kill finds it by the target set on the tween below.
                Tweens::kill(&tr);
                tr.setLocalScale({floorButtonPulseSize, floorButtonPulseSize, 1});
                tween::scale(tr, 1.0f, floorButtonPulseDuration).setEase(Ease::OutQuad).setUpdate(true).setTarget(&tr);
            }
}

void EventIndicator::Init(LevelEventPtr event, scrFloor* onFloor) {
    evnt = std::move(event);
    floor = onFloor;
    if (!evnt || !onFloor) return;
    if (SpriteRenderer* i = icon.get()) {
        auto it = GCS::levelEventIcons.find(int(evnt->eventType));
        if (it != GCS::levelEventIcons.end() && it->second) {
            // Events without a registered icon keep the plain disc that ShowEventIndicators gave
            // them.
            i->setSprite(it->second);
            i->transform().setLocalScale({0.35f, 0.35f, 1});
        }
    }
    const float offset = evnt->Has("angleOffset") ? evnt->GetFloat("angleOffset") : 0;
    // The circle sits above the indicator's origin, so turning the indicator swings it around the
    // floor. The offset follows the direction of travel: entering at 90 degrees with an offset of
    // 30 gives -120 on a clockwise floor and -60 on a counterclockwise one.
    const float rot = offset * (onFloor->isCCW ? 1.0f : -1.0f) - float(onFloor->entryangle * 57.29578);
    transform().setEulerAngles({0, 0, rot});
}

void EventIndicator::lateUpdate() {
    if (SpriteRenderer* c = circle.get()) c->transform().setRotation(Quat::identity());
}

Vec3 EventIndicator::circlePosition() const {
    SpriteRenderer* c = circle.get();
    return c ? c->transform().position() : transform().position();
}

void EventIndicator::setCircleColor(Color c) {
    if (SpriteRenderer* s = circle.get()) s->setColor(c);
}

// Turns just the indicator; the angleOffset stored in the event is left as it was.
void EventIndicator::dragTo(Vec3 point) {
    scrFloor* f = floor.get();
    if (!f) return;
    const Vec3 o = transform().position();
    const double vx = point.x - o.x, vy = point.y - o.y;
    double a = std::atan2(vx, vy) * 180.0 / M_PI;  // clockwise from up
    if (a < 0) a += 360;
    const bool cw = !f->isCCW;
    double span = scrMisc::GetAngleMoved(f->entryangle, f->exitangle, cw);
    // Equal entry and exit angles count as a full turn, which also keeps the division below from
    // dividing by zero.
    if (std::fabs(span) <= 1e-6) span = 2 * M_PI;
    const double moved = scrMisc::GetAngleMoved(f->entryangle, a * M_PI / 180.0, cw);
    // The fraction of the turn reached, held to 0 to 1, so a point beyond the exit stops at the
    // exit.
    const double t = std::clamp(moved / span, 0.0, 1.0);
    const double theta = f->entryangle + (cw ? 1 : -1) * t * span;
    // Steps are counted from straight up, not from the entry angle. A theta of 100 degrees gives
    // -6.67, which rounds to -7 and a z rotation of -105.
    const double steps = std::nearbyint(-theta * 180.0 / M_PI / 15.0);
    transform().setEulerAngles({0, 0, float(15.0 * steps)});
}

void scnEditor::ShowEventIndicators(scrFloor* floor) {
    if (!floor || !overlays) return;
    // Clears the previous set and hides the arc, so the early return for a floor without
    // indicators leaves nothing on screen.
    DestroyEventIndicators();
    int k = 0;
    for (const auto& e : events()) {
        if (!e || e->floor != floor->seqID || !e->Has("angleOffset")) continue;
        // Counted before solo types are skipped, so skipped events leave gaps in the sorting
        // orders. Each k owns two orders, circle then icon: k = 1 takes 30002 and 30003, above the
        // keys at 30000 and 30001.
        ++k;
        if (EditorConstants::IsSoloType(e->eventType)) continue;
        GameObject* go = GameObject::create("Event Indicator", &floor->transform());
        go->setTag("EventIndicator");
        go->transform().setLocalPosition({0, 0, 0});
        auto* ind = go->addComponent<EventIndicator>();
        GameObject* ring = GameObject::create("Circle", &go->transform());
        ring->transform().setLocalPosition({0, kIndicatorRadius, 0});
        ring->transform().setLocalScale({0.42f, 0.42f, 1});
        auto* c = ring->addComponent<SpriteRenderer>();
        c->setSprite(EditorOverlays::discSprite());
        c->setSortingOrder(kOverlayOrder + 2 * k);
        ind->circle = c;
        GameObject* ic = GameObject::create("Icon", &go->transform());
        ic->transform().setLocalPosition({0, kIndicatorRadius, 0});
        ic->transform().setLocalScale({0.25f, 0.25f, 1});
        auto* i = ic->addComponent<SpriteRenderer>();
        i->setSprite(EditorOverlays::discSprite());
        i->setColor(Color{0.2f, 0.2f, 0.25f, 1});
        i->setSortingOrder(kOverlayOrder + 2 * k + 1);
        ind->icon = i;
        // Must come after icon is assigned, because Init swaps the icon's sprite.
        ind->Init(e, floor);
        overlays->indicators.push_back(go);
    }
    if (overlays->indicators.empty()) return;
    GameObject* ring = overlays->eventCircle.get();
    auto* line = ring ? ring->getComponent<LineRenderer>() : nullptr;
    if (!line) return;
    const bool cw = !floor->isCCW;
    double a = scrMisc::GetAngleMoved(floor->entryangle, floor->exitangle, cw);
    if (std::fabs(a) <= 1e-6) a = 2 * M_PI;
    const Vec3 p = floor->transform().position();
    // About 48 segments for a full turn, so a half turn gets 25 points. The minimum of 2 keeps the
    // n - 1 below from being zero.
    const int n = std::max(2, int(48 * a / (2 * M_PI)) + 1);
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        const double th = floor->entryangle + (cw ? 1 : -1) * a * i / (n - 1);
        pts.push_back({p.x + float(kIndicatorRadius * std::sin(th)), p.y + float(kIndicatorRadius * std::cos(th)), p.z});
    }
    // The arc object isn't parented to the floor, so its points are given in world coordinates
    // around the floor's position.
    line->setUseWorldSpace(true);
    line->setPositions(std::move(pts));
    ring->setActive(true);
}

// Indicators are children of their floor and may already be gone with it, hence the handle check.
// The arc is hidden and kept for the next floor.
void scnEditor::DestroyEventIndicators() {
    if (!overlays) return;
    if (GameObject* r = overlays->eventCircle.get()) r->setActive(false);
    for (const auto& h : overlays->indicators)
        if (GameObject* go = h.get()) GameObject::destroy(go);
    overlays->indicators.clear();
}

}  // namespace zt
