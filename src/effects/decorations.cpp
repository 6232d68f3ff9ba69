/*
 * Builds, places and clears a level's images and keeps them findable by tag. The manager creates
 * each decoration under its own transform, enters it in the tag map and in a flat list, then
 * passes on image, position, scale, angle and depth. The decoration spreads these over its nested
 * objects: position and parallax act on the root, rotation and scale on the pivot, and the offset
 * on the image, so the picture swings about the pivot instead of its own centre. Placement is
 * worked out again on each update, which lets a decoration travel with its planet.
 */
#include "effects/decorations.h"

#include <limits>
#include <set>
#include <sstream>

#include "core/scr_controller.h"
#include "core/scr_planet.h"
#include "effects/scr_ext_img_holder.h"
#include "effects/scr_parallax.h"
#include "platform/core/gameobject.h"

namespace zt {

using namespace platform;

// ---- scrDecoration ----

scrDecoration* scrDecoration::Create(Transform* parent) {
    GameObject* go = GameObject::create("Decoration", parent);
    GameObject* pivot = GameObject::create("Pivot", &go->transform());
    GameObject* image = GameObject::create("Image", &pivot->transform());
    auto* r = image->addComponent<SpriteRenderer>();
    auto* par = go->addComponent<scrParallax>();
    auto* d = go->addComponent<scrDecoration>();
    d->pivotTrans = pivot;
    d->spriteRenderer = r;
    d->parallax = par;
    return d;
}

void scrDecoration::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (SpriteRenderer* r = spriteRenderer.get()) r->setSprite(std::move(sprite));
}

// Both vectors are kept, but only pivotPosVec is needed again: Place reads it, so it has to be
// stored before that call.
void scrDecoration::SetPosition(Vec2 pivotPos, Vec2 pivotOffset) {
    pivotPosVec = pivotPos;
    if (SpriteRenderer* r = spriteRenderer.get()) r->transform().setLocalPosition({pivotOffset.x, pivotOffset.y, 0});
    pivotOffsetVec = pivotOffset;
    Place();
}

// Without a planet, pivotPosVec is a world position; with one it is an offset from the planet. A
// planet at (3, 1) and a pivotPosVec of (2, 0) put the root at (5, 1).
void scrDecoration::Place() {
    Vec2 base{};
    scrController* ctl = scrController::instance();
    if (scrPlanet* p = followPlanet.get(); p && !(ctl && ctl->paused)) {
        const Vec3 pp = p->transform().position();
        base = {pp.x, pp.y};
    }
    const Vec2 p = base + pivotPosVec;
    // The pivot sits at p under the mover, which then shifts the whole
    // decoration by its parallax.
    if (GameObject* pv = pivotTrans.get()) pv->transform().setLocalPosition({0, 0, 0});
    transform().setPosition({p.x, p.y, 0});
    if (scrParallax* par = parallax.get()) {
        // Both reference points are renewed together with the root, so they keep matching it while
        // a followed planet moves.
        par->startpos = {p.x, p.y, 0};
        par->posCamAtStart = {p.x, p.y, 0};
    }
}

// The argument is ignored, so a caller has to change startRot or rotAngle first.
void scrDecoration::SetRotation(float) {
    if (GameObject* pv = pivotTrans.get()) pv->transform().setLocalEulerAngles({0, 0, startRot + rotAngle});
}

void scrDecoration::SetScale(Vec2 scale) {
    if (GameObject* pv = pivotTrans.get()) pv->transform().setLocalScale({scale.x, scale.y, 1});
}

// Depth 5 gives layer 9 on "Bg", order -5 and a multiplier of 0.05; depth -3 gives layer 7 on
// "Default", order 3 and -0.03. Zero counts as "Bg".
void scrDecoration::SetDepth(int depth) {
    if (SpriteRenderer* r = spriteRenderer.get()) {
        r->setSortingLayerName(depth < 0 ? "Default" : "Bg");
        r->gameObject()->setLayer(depth < 0 ? 7 : 9);
        // The most negative depth has no opposite in an int: it sorts with the one above it.
        r->setSortingOrder(depth == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -depth);
    }
    // One step of depth either way is still drawn in place.
    const float m = (depth == 1 || depth == -1) ? 0.0f : float(depth) * 0.01f;
    if (scrParallax* par = parallax.get()) {
        par->multiplier_x = m;
        par->multiplier_y = m;
    }
}

// ---- scrDecorationManager ----

void scrDecorationManager::awake() {
    Registered<scrDecorationManager>::set(this);
    if (!defaultSprite) defaultSprite = MakeDefaultSprite();
}

// Only the space character splits. Runs of spaces yield no empty tags, while a repeated tag is
// kept twice.
std::vector<std::string> scrDecorationManager::SplitTags(const std::string& keyTag) {
    std::vector<std::string> tags;
    std::string cur;
    for (char c : keyTag) {
        if (c == ' ') {
            if (!cur.empty()) tags.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is emptied before the next tag.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) tags.push_back(std::move(cur));
    if (tags.empty()) tags.push_back("NO TAG");
    return tags;
}

std::shared_ptr<Sprite> scrDecorationManager::MakeDefaultSprite() {
    constexpr int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n, Color{1, 1, 1, 0.85f});
    const Color frame{0.55f, 0.6f, 0.7f, 1};
    // Paints a border four pixels wide along all four edges; the corners are written more than
    // once with the same colour.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
            tex->setPixel(i, k, frame);
            tex->setPixel(i, n - 1 - k, frame);
            tex->setPixel(k, i, frame);
            tex->setPixel(n - 1 - k, i, frame);
        }
    tex->setName("decoration default");
    return Sprite::create(tex, 100);
}

scrDecoration* scrDecorationManager::AddDecoration(const std::string& keyTag, const std::string& filename, Vec2 pos,
                                                   Vec2 pivotOffset, Vec2 scale, float angle, int depth,
                                                   scrPlanet* followPlanet) {
    scrDecoration* d = scrDecoration::Create(&transform());
    for (const auto& tag : SplitTags(keyTag)) decorations[tag].push_back(d);
    allDecorations.push_back(d);
    if (filename.empty()) {
        // A decoration can be added before awake has run, so the shared default image is also made
        // on demand.
        if (!defaultSprite) defaultSprite = MakeDefaultSprite();
        d->SetSprite(defaultSprite);
    } else {
        d->SetSprite(imageHolder ? imageHolder->GetSprite(filename) : nullptr);
    }
    d->SetPosition(pos, pivotOffset);
    d->SetScale(scale);
    // SetRotation reads startRot, so the angle has to be in place before that call.
    d->startRot = angle;
    d->SetDepth(depth);
    d->startPos = pos;
    d->SetRotation(d->rotAngle);
    d->followPlanet = followPlanet;
    return d;
}

void scrDecorationManager::ClearDecorations() {
    decorations.clear();
    allDecorations.clear();
    // The children are copied out first, because destroying one immediately would change the list
    // being walked.
    std::vector<GameObject*> children;
    for (Transform* c : transform().children()) children.push_back(c->gameObject());
    for (GameObject* c : children) GameObject::destroyImmediate(c);
}

}  // namespace zt
