/*
 * Shows a level's background picture as one sprite with eight copies around it, and keeps it
 * covering the camera's view. Create builds the objects, SetCustomBG assigns the picture and its
 * modes, and Place fits the sizes to the current camera. When looping, Place also jumps the
 * picture by whole areas as the camera leaves it, working through the parallax component's
 * starting point. Tiled mode repeats the picture inside the main renderer and hides the copies.
 * Place needs a sprite and a game camera, and does nothing until it has both.
 */
#include "effects/custom_background.h"

#include <cmath>

#include "effects/scr_ext_img_holder.h"
#include "effects/scr_parallax.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace zt {

using namespace platform;

scrCustomBackgroundSprite* scrCustomBackgroundSprite::Create(Transform* parent) {
    GameObject* go = GameObject::create("CustomBackground", parent);
    auto* main = go->addComponent<SpriteRenderer>();
    main->setSortingLayerName("Bg");
    main->setSortingOrder(-1000);
    std::array<Handle<SpriteRenderer>, 8> copies;
    std::array<Vec2, 8> coords;
    int i = 0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            // The centre cell belongs to the main sprite, so i runs from 0 to 7 and matches the
            // eight slots.
            if (x == 0 && y == 0) continue;
            GameObject* c = GameObject::create("Loop" + std::to_string(i), &go->transform());
            auto* r = c->addComponent<SpriteRenderer>();
            r->setSortingLayerName("Bg");
            r->setSortingOrder(-1000);
            r->setDrawMode(SpriteDrawMode::Sliced);
            copies[size_t(i)] = r;
            coords[size_t(i)] = {float(x), float(y)};
            ++i;
        }
    // Added before the background component, whose awake looks for a parallax on the same object.
    go->addComponent<scrParallax>();
    auto* bg = go->addComponent<scrCustomBackgroundSprite>();
    bg->loopSprites = copies;
    bg->loopCoords = coords;
    bg->displayedSprite = main;
    bg->ToggleTiledAndLooping(bg->tiled, bg->looping, bg->fitScreen);
    return bg;
}

void scrCustomBackgroundSprite::awake() {
    Registered<scrCustomBackgroundSprite>::set(this);
    if (!displayedSprite) displayedSprite = getComponent<SpriteRenderer>();
    if (!parallax) parallax = getComponent<scrParallax>();
}

// Without an image holder the base sprite is cleared, not left at its old value.
void scrCustomBackgroundSprite::SetBaseSprite(const std::string& filePath, const std::string& filename) {
    baseSprite = imgHolder ? imgHolder->AddSprite(filename, filePath) : nullptr;
}

void scrCustomBackgroundSprite::SetCustomBG(std::shared_ptr<Sprite> sprite, Color color, bool tiledToggle,
                                            bool loopingToggle, bool fitScreenToggle, float scale,
                                            bool lockRotToggle) {
    // Clears any jumps that looping made for the previous picture.
    transform().setPosition({0, 0, 0});
    if (SpriteRenderer* r = displayedSprite.get()) {
        r->setSprite(sprite);
        r->setColor(color);
    }
    for (auto& h : loopSprites)
        if (SpriteRenderer* r = h.get()) {
            r->setSprite(sprite);
            r->setColor(color);
        }
    // World size is pixels divided by pixels per unit: 1920 pixels at 100 per unit make 19.2. A
    // null sprite leaves the old size, which does no harm because Place stops when there is no
    // sprite.
    if (sprite) imgSize = {sprite->rect().width / sprite->pixelsPerUnit(), sprite->rect().height / sprite->pixelsPerUnit()};
    // Both axes go back to parallax control; Place sets these flags again while looping.
    if (scrParallax* p = parallax.get()) {
        p->dontalter_x = false;
        p->dontalter_y = false;
    }
    lockRot = lockRotToggle;
    ToggleTiledAndLooping(tiledToggle, loopingToggle, fitScreenToggle);
    SetScale(scale);
}

void scrCustomBackgroundSprite::ToggleTiledAndLooping(bool tiledToggle, bool loopingToggle, bool fitScreenToggle) {
    tiled = tiledToggle;
    looping = loopingToggle;
    fitScreen = fitScreenToggle;
    // Sliced, so that the size can be set freely.
    if (SpriteRenderer* r = displayedSprite.get()) r->setDrawMode(tiled ? SpriteDrawMode::Tiled : SpriteDrawMode::Sliced);
    // The copies are needed only for looping without tiling, since a tiled renderer covers the
    // neighbouring area by growing.
    for (auto& h : loopSprites)
        if (SpriteRenderer* r = h.get()) r->gameObject()->setActive(looping && !tiled);
}

// A fitted picture takes its size from the view in Place, so a further scale would make it miss
// the screen edges.
void scrCustomBackgroundSprite::SetScale(float scale) {
    transform().setLocalScale(fitScreen ? Vec3{1, 1, 1} : Vec3{scale, scale, 1});
}

void scrCustomBackgroundSprite::Place() {
    SpriteRenderer* main = displayedSprite.get();
    if (!main || !main->sprite()) return;
    // Looked up again only when the handle is empty, for instance after the camera object was
    // destroyed.
    if (!gameCam) gameCam = scrParallax::GameCameraObject();
    GameObject* camObj = gameCam.get();
    Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    if (!cam) return;
    // The orthographic size is half the view's height, so a size of 5 at aspect 1.6 gives a view
    // 16 wide and 10 high.
    const float H = 2 * cam->orthographicSize(), W = H * cam->aspect();
    const Vec2 cell = fitScreen ? Vec2{W, H} : imgSize;
    Vec2 tiledArea{};
    if (tiled) {
        // Rounds the number of pictures that cover the view up to an even one: a view of 16 with
        // pictures 5 wide needs 4 and keeps 4, while pictures 6 wide need 3 and get 4. A picture
        // without size counts as 1, which becomes 2.
        auto count = [](float view, float img) {
            int n = img > 0 ? int(std::ceil(view / img)) : 1;
            if (n % 2 != 0) ++n;
            return n;
        };
        tiledArea = {imgSize.x * float(count(W, imgSize.x)), imgSize.y * float(count(H, imgSize.y))};
        // Looping triples the drawn size, but tiledArea itself stays single because it is the
        // length of one jump below.
        main->setSize(looping ? tiledArea * 3.0f : tiledArea);
    } else {
        main->setSize(cell);
        for (size_t i = 0; i < loopSprites.size(); ++i)
            if (SpriteRenderer* r = loopSprites[i].get()) {
                // Offsets are in the parent's local space, so the copies stay edge to edge at any
                // scale.
                r->transform().setLocalPosition({cell.x * loopCoords[i].x, cell.y * loopCoords[i].y, 0});
                r->setSize(cell);
            }
    }
    scrParallax* par = parallax.get();
    if (looping && par) {
        // Here -1 marks an axis whose multiplier is practically zero, which avoids dividing by it.
        // Such an axis is flagged dontalter and moved directly; the others are moved through the
        // parallax's starting point.
        auto inverse = [](float m) { return std::fabs(m) < 1e-6f ? -1.0f : 1.0f / m; };
        const float mx = inverse(par->multiplier_x), my = inverse(par->multiplier_y);
        par->dontalter_x = mx == -1;
        par->dontalter_y = my == -1;
        const Vec3 ls = transform().localScale();
        // Jumps are in world units and include the scale, whereas dx and dy below are divided by
        // it to compare with the unscaled cell.
        const float sx = (tiled ? tiledArea.x : cell.x) * ls.x;
        const float sy = (tiled ? tiledArea.y : cell.y) * ls.y;
        const Vec3 c = camObj->transform().position();
        // Each pass jumps at most one area per axis, so a camera that is far away needs several.
        // The loop ends when both axes are within one cell, when SetTrans leaves the position
        // unchanged, or at kMaxRepeats.
        for (int pass = 0;; ++pass) {
            if (pass >= kMaxRepeats) {
                Log::info("Too many repeats! >:(");
                break;
            }
            Vec3 pos = transform().position();
            const float dx = (c.x - pos.x) / ls.x, dy = (c.y - pos.y) / ls.y;
            bool settledX = false, settledY = false;
            if (dx < -cell.x) {
                // The jump is multiplied by the inverse to make up for the parallax factor: with a
                // multiplier of 0.5 and an area 20 wide, the starting point shifts by 40.
                if (mx != -1) par->posCamAtStart.x += mx * sx;
                else pos.x -= sx;
            } else if (dx > cell.x) {
                if (mx != -1) par->posCamAtStart.x -= mx * sx;
                else pos.x += sx;
            } else {
                settledX = true;
            }
            if (dy < -cell.y) {
                if (my != -1) par->posCamAtStart.y += my * sy;
                else pos.y -= sy;
            } else if (dy > cell.y) {
                if (my != -1) par->posCamAtStart.y -= my * sy;
                else pos.y += sy;
            } else {
                settledY = true;
            }
            // Direct moves are written before SetTrans runs, so that it works from the new
            // position.
            transform().setPosition(pos);
            const Vec3 before = transform().position();
            par->SetTrans();
            const Vec3 after = transform().position();
            if (settledX && settledY) break;
            if (before == after) {
                Log::info("We didn't move?");
                break;
            }
        }
    } else if (par) {
        // Without looping, jumps left in the starting point are wiped on every call.
        par->posCamAtStart = {0, 0, 0};
    }
    // Locked, the picture turns with the camera and looks level on screen; otherwise it stays
    // unrotated in the world.
    transform().setRotation(lockRot ? camObj->transform().rotation() : Quat{});
}

}  // namespace zt
