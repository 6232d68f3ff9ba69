/*
 * Builds a floor object with its tile, icon, outline and glow renderers, then decides what those
 * renderers show as play goes on. A landing goes through LightUp, which sets hasLit; from then on
 * OnBeat picks new lit art and glow colours through SetToRandomColor, while an unlit floor can
 * only fall back to the look's unlit tile. Angles chosen by the path maker turn the whole object,
 * so the icon is turned back by a separate keeper component that listens for pose changes.
 * Per-frame work is switched on only while a floor is awake and has a colour animation. start must
 * run before the first beat, because beat scaling and the portal check use the sprite and scales
 * it records.
 */
#include "core/ffx_base.h"
#include "core/floor_sprites.h"
#include "core/play_setup.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "core/scr_vfx.h"
#include <cmath>
#include "foundation/gcs.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/text/text_mesh.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

// Looked up once per frame: a scene without a look or a clock must not make
// every floor search the scene on every beat.
const TileLook& lookOf() {
    // These statics are shared by all floors, so the first call in a frame does the search and
    // later calls reuse its result. A failed search is kept too, and the defaults are then
    // returned for the rest of that frame.
    static int64_t frame = -1;
    static Handle<scrVfx> kept;
    if (frame != Time::frameCount()) {
        frame = Time::frameCount();
        kept = Handle<scrVfx>(scrVfx::instance());
    }
    if (scrVfx* v = kept.get()) return *v;
    return TileLook::defaults();
}

// Uses the same once-per-frame lookup as lookOf. Only the conductor is kept, not its number, so a
// beat that advances within the frame is still seen. Without a conductor the beat is 0.
int beatNumber() {
    static int64_t frame = -1;
    static Handle<scrConductor> kept;
    if (frame != Time::frameCount()) {
        frame = Time::frameCount();
        kept = Handle<scrConductor>(scrConductor::instance());
    }
    scrConductor* c = kept.get();
    return c ? c->beatNumber : 0;
}

// The arm the tile sprite is laid out from: the entry arm when the exit lies
// at most half a turn clockwise of it, else the exit arm.
double baseAngleOf(double entry, double exit) {
    // With entry 0 and exit pi/2 the difference is a quarter turn, so the entry arm is the base.
    // With entry 0 and exit 3*pi/2 it is more than half a turn, so the exit arm is the base.
    return scrMisc::mod(double(float(exit - entry)), k2Pi) <= zt::kPi ? entry : exit;
}

}  // namespace

// The outline hangs under the icon rather than under the floor, so it follows the icon's turn and
// scale without code of its own. The renderers are made before the scrFloor so that its handles
// can be filled in one go.
GameObject* scrFloor::MakeTemplateObject(Transform* parent) {
    GameObject* go = GameObject::create("Floor", parent);
    go->setTag("Beat");
    auto* tile = go->addComponent<SpriteRenderer>();
    auto child = [&](const char* name, Transform* under) {
        GameObject* c = GameObject::create(name, under);
        return c->addComponent<SpriteRenderer>();
    };
    auto* bottom = child("BottomGlow", &go->transform());
    auto* top = child("TopGlow", &go->transform());
    auto* icon = child("Icon", &go->transform());
    // The keeper sits on the icon's own object because it turns its own transform; the tile beside
    // it keeps its rotation.
    auto* orient = icon->gameObject()->addComponent<scrIconOrient>();
    auto* outline = child("Outline", &icon->transform());
    auto* f = go->addComponent<scrFloor>();
    f->floorsprite = tile;
    f->bottomglow = bottom;
    f->topglow = top;
    f->iconsprite = icon;
    f->outlineSprite = outline;
    f->iconOrient_ = orient;
    // Both glows start switched off and stay so until start or LightUp calls showGlows.
    bottom->gameObject()->setActive(false);
    top->gameObject()->setActive(false);
    return go;
}

bool scrFloor::SetSpeed(float value) {
    // The finite test comes first because a NaN would pass the comparison with zero.
    if (!std::isfinite(value) || value <= 0) {
        Log::error("Refused floor speed " + std::to_string(value) + " on floor " + std::to_string(seqID) +
                   ": it must be above zero; keeping " + std::to_string(speed));
        return false;
    }
    speed = value;
    return true;
}

void scrFloor::awake() {
    // The pose at creation is the reference for later moves. TweenRotation adds its angle to
    // startRot, and tweenRot starts equal to it so that the first tween begins at the current
    // rotation.
    startPos = transform().position();
    startRot = tweenRot = transform().eulerAngles();
    updateWork();
}

// Must be called after any change to animating_ or sleeping_, since it is what turns the two flags
// into the per-frame call.
void scrFloor::updateWork() { setUpdating(animating_ && !sleeping_); }

void scrFloor::SetSleeping(bool on) {
    if (sleeping_ == on) return;
    sleeping_ = on;
    updateWork();
    if (scrIconOrient* orient = iconOrient()) {
        orient->SetAsleep(on);
        // The floor may have been turned while its icon slept, so the icon is set upright at once
        // instead of showing a tilted frame. An orient that is off belongs to an icon laid along
        // the path and is left alone.
        if (!on && orient->enabled()) KeepIconUpright();
    }
}

scrIconOrient* scrFloor::iconOrient() {
    SpriteRenderer* icon = iconsprite.get();
    if (!icon) return nullptr;
    // The kept keeper counts only while it sits on the object of the current icon. If iconsprite
    // is pointed at another renderer, the test fails and the new icon is searched.
    if (scrIconOrient* o = iconOrient_.get(); o && o->gameObject() == icon->gameObject()) return o;
    scrIconOrient* o = icon->getComponent<scrIconOrient>();
    iconOrient_ = o;
    return o;
}

void scrFloor::KeepIconUpright() {
    // An icon that shows nothing needs no turning; UpdateIconSprite turns it
    // once it shows something.
    SpriteRenderer* icon = iconsprite.get();
    if (!icon || !icon->sprite()) return;
    if (scrIconOrient* orient = iconOrient(); orient && orient->enabled()) orient->KeepUpright();
}

void scrFloor::start() {
    glowalpha = 0.6f;
    // The sprite has to be recorded before CheckPortalSprite runs, because that call may overwrite
    // the tile with the portal art or write this recorded sprite back.
    if (SpriteRenderer* t = floorsprite.get()) sprStartingSprite = t->sprite();
    CheckPortalSprite();
    // OnBeat multiplies these recorded scales, so they must be read before the first beat changes
    // them.
    if (SpriteRenderer* t = floorsprite.get()) oriScaleTile = t->transform().localScale().x;
    if (SpriteRenderer* t = bottomglow.get()) oriScaleBottomGlow = t->transform().localScale().x;
    if (SpriteRenderer* t = topglow.get()) oriScaleTopGlow = t->transform().localScale().x;
    const TileLook& look = lookOf();
    // AlwaysOn shows the glows before any landing. Otherwise they show only on a floor already
    // lit, and under AlwaysBlack not at all.
    showGlows(look.tileFlashStyle == TileFlashStyle::AlwaysOn ||
              (hasLit && look.tileFlashStyle != TileFlashStyle::AlwaysBlack));
    // Comes after CheckPortalSprite, which clears the icon of a floor that is no portal and so
    // would wipe out the one chosen here.
    UpdateIconSprite();
}

void scrFloor::showGlows(bool on) {
    if (SpriteRenderer* g = topglow.get()) g->gameObject()->setActive(on);
    if (SpriteRenderer* g = bottomglow.get()) g->gameObject()->setActive(on);
}

void scrFloor::update() {
    SpriteRenderer* tile = floorsprite.get();
    // A duration of zero or less means no animation, and it must be caught here because the cases
    // below divide by it.
    if (!tile || specialAnimDuration <= 0) return;
    const float t = float(Time::unscaledTime()) + specialTimeOffset;
    const float D = specialAnimDuration;
    switch (specialColorType) {
        case TrackColorType::Glow:
            // The cosine makes a smooth there-and-back blend: the weight is 0 at t = 0, 1 at t =
            // D/2 and 0 again at t = D.
            tile->setColor(lerp(specialColor1, specialColor2, (1.0f - std::cos(t / D * float(k2Pi))) / 2.0f));
            break;
        case TrackColorType::Blink:
            tile->setColor(lerp(specialColor1, specialColor2, evaluateEase(Ease::Flash, std::fmod(t, D) / D)));
            break;
        case TrackColorType::Switch:
            tile->setColor(std::fmod(t, D) < D / 2 ? specialColor1 : specialColor2);
            break;
        case TrackColorType::Rainbow: {
            float h, s, v;
            // Saturation, value and alpha are read back from the tile, so only the hue moves and a
            // fade running at the same time is kept.
            tile->color().toHSV(h, s, v);
            float hue = std::fmod(t / D, 1.0f);
            // fmod keeps the sign of its first argument, so a time before zero gives a negative
            // hue; -0.25 becomes 0.75.
            if (hue < 0) hue += 1;
            tile->setColor(Color::fromHSV(hue, s, v, tile->color().a));
            break;
        }
        default: break;
    }
}

void scrFloor::OnBeat() {
    // TweenOpacity sets this flag, so a floor whose opacity is driven by an effect gets no new
    // sprite, colour or scale from the beat.
    if (dontChangeMySprite) return;
    const TileLook& look = lookOf();
    if (look.overrideTileSprites && !hasLit)
        if (SpriteRenderer* t = floorsprite.get()) t->setSprite(look.unlitTile);
    if (hasLit) SetToRandomColor();
    // Runs after SetToRandomColor so that the look's scale wins over the 0.4 that the OnlyTopWhite
    // style writes to the top glow.
    if (look.overrideScale) {
        if (SpriteRenderer* t = floorsprite.get()) {
            Vec3 s = t->transform().localScale();
            // The factor is applied to the scale from start, not to the current one, so it does
            // not build up: 0.5 with a tileScale of 2 gives 1 on the first beat and on the tenth.
            t->transform().setLocalScale({oriScaleTile * look.tileScale, oriScaleTile * look.tileScale, s.z});
        }
        if (SpriteRenderer* t = topglow.get()) {
            float k = oriScaleTopGlow * look.topGlowScale;
            t->transform().setLocalScale({k, k, t->transform().localScale().z});
        }
        if (SpriteRenderer* t = bottomglow.get()) {
            float k = oriScaleBottomGlow * look.bottomGlowScale;
            t->transform().setLocalScale({k, k, t->transform().localScale().z});
        }
    }
}

// hasLit is set first and is what makes later beats treat the floor as landed on. In perfect-only
// mode the tile shows the timing instead of a lit look: red for late, white for exact, blue for
// early, and unchanged for other margins.
void scrFloor::LightUp(HitMargin hitmargin) {
    hasLit = true;
    if (GCS::typingMode) showTypedLetters();
    if (!GCS::perfectOnlyMode) {
        SetToRandomColor();
    } else if (sceneName() != "scnNewIntro") {
        if (hitmargin == HitMargin::LatePerfect) SetTileColor(Color{1, 0, 0, 1});
        else if (hitmargin == HitMargin::Perfect) SetTileColor(Color::white());
        else if (hitmargin == HitMargin::EarlyPerfect) SetTileColor(Color{0, 0, 1, 1});
    }
    if (lookOf().tileFlashStyle != TileFlashStyle::AlwaysBlack) showGlows(true);
}

void scrFloor::showTypedLetters() {
    scrController* ctl = scrController::instance();
    if (!ctl || !Templates::has(ctl->prefabLetterPress)) return;
    std::string typed = Input::inputString();
    for (char& ch : typed)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    GameObject* go = Templates::instantiate(ctl->prefabLetterPress, nullptr);
    scrLetterPress* letter = go ? go->getComponent<scrLetterPress>() : nullptr;
    if (!letter) return;
    // Upright on the floor: the floor object turns with its tile art, which
    // would stand the letters on their heads.
    go->transform().setPosition(transform().position());
    letter->SetText(typed);
    ctl->typingLetters.emplace_back(letter);
}

// Works in a fixed order: colours by flash style, then the look's own glow colours, then the
// sprites, and last the alpha limit. Later steps overrule earlier ones, so moving a step changes
// which setting wins.
void scrFloor::SetToRandomColor() {
    if (dontChangeMySprite) return;
    const TileLook& look = lookOf();
    SpriteRenderer* tile = floorsprite.get();
    SpriteRenderer* top = topglow.get();
    SpriteRenderer* bottom = bottomglow.get();
    switch (look.tileFlashStyle) {
        case TileFlashStyle::Rando:
            if (tile && !look.arrTileFlashColours.empty()) {
                Color c = look.arrTileFlashColours[size_t(
                    scrMisc::GetRandInt(int(look.arrTileFlashColours.size()) - 1))];
                // The picked colour brings its own alpha, which is replaced by the tile's so that
                // a faded floor stays faded.
                tile->setColor(c.withAlpha(tile->color().a));
            }
            if (top) top->setColor(Color::clear());
            if (bottom) bottom->setColor(Color::clear());
            break;
        case TileFlashStyle::Christmas:
            // Floor and beat numbers are added, so neighbours differ and each floor swaps colour
            // on the next beat. Floor 4 on beat 7 gives 11, an odd sum and the second colour;
            // floor 5 gives 12 and the first.
            if (bottom) bottom->setColor(arrColorsBottomGlow[size_t(scrMisc::ModInt(seqID + beatNumber(), 2))]);
            if (bottom) bottom->setColor(bottom->color().withAlpha(glowalpha));
            if (top) top->setColor(top->color().withAlpha(glowalpha));
            break;
        case TileFlashStyle::PureWhite:
            if (top) top->setColor(Color::white());
            if (bottom) bottom->setColor(Color::white());
            break;
        case TileFlashStyle::OnlyTopWhite:
            // The white top glow is used only in the game world; elsewhere this style leaves the
            // glows as they are.
            if (scrController::State().gameworld) {
                if (bottom) bottom->setColor(Color::clear());
                if (top) {
                    top->setColor(Color{1, 1, 1, 0.8f});
                    top->transform().setLocalScale({0.4f, 0.4f, 1});
                }
            }
            break;
        default: break;
    }
    // These colours replace the style's colour and alpha together, whichever style ran above.
    if (look.overrideGlowColours) {
        if (bottom) bottom->setColor(look.bottomGlowColour);
        if (top) top->setColor(look.topGlowColour);
    }

    // lo and hi are positions in arrLitTiles. A floor's own range comes first, then the pair 0 and
    // 1 for a checkerboard, then the whole list. An empty list gives hi = -1, so RandomChoice
    // falls back to lo and the bounds test below leaves the sprite alone.
    int lo = 0, hi = 0;
    if (customSpriteRange) {
        lo = minLitSprite;
        hi = maxLitSprite;
    } else if (look.tileOverrideStyle == TileOverrideStyle::Checkerboard) {
        lo = 0;
        hi = 1;
    } else {
        hi = int(look.arrLitTiles.size()) - 1;
    }
    int index = 0;
    switch (look.tileOverrideStyle) {
        case TileOverrideStyle::RandomChoice:
            index = hi > lo ? lo + scrMisc::GetRandInt(hi - lo - 1) : lo;
            break;
        case TileOverrideStyle::Checkerboard: {
            Vec3 p = transform().position();
            long x = std::lrint(p.x), y = std::lrint(p.y);  // halves to even
            // A floor at (2, 1) on beat 4 adds up to 7, which is odd and takes lo; on beat 5 it
            // takes hi. A floor one unit away to the side has the opposite parity, which makes the
            // board pattern.
            index = scrMisc::ModInt(int(x + y + beatNumber()), 2) == 1 ? lo : hi;
            break;
        }
        case TileOverrideStyle::JustFirstOne: index = 0; break;
    }
    randomNumberForLitAndGlow = index;
    // The floor's own range is not tied to the length of the list, so the index is checked before
    // use.
    if (look.overrideTileSprites && tile && index >= 0 && index < int(look.arrLitTiles.size()))
        tile->setSprite(look.arrLitTiles[size_t(index)]);
    if (look.overrideGlowSprites && !look.arrTopGlowSprites.empty()) {
        // Lists of equal length are read as pairs, so the glow matches the shape of the chosen
        // tile. With unequal lengths there is no such pairing and a glow is drawn by chance, then
        // checked against its own list.
        int k = look.arrTopGlowSprites.size() == look.arrLitTiles.size()
                    ? index
                    : scrMisc::GetRandInt(std::max(0, int(look.arrLitTiles.size()) - 1));
        if (k >= 0 && k < int(look.arrTopGlowSprites.size())) {
            if (top) top->setSprite(look.arrTopGlowSprites[size_t(k)]);
            if (bottom) bottom->setSprite(look.arrTopGlowSprites[size_t(k)]);
        }
    }
    if (!isMobileMenu() && tile) {
        float a = tile->color().a;
        // A glow may not be more opaque than its tile, or it would stay visible on a floor that is
        // fading out. With the tile at 0.5, a glow at 1 drops to 0.5 and one at 0.3 is kept.
        if (top && top->color().a > a) top->setColor(top->color().withAlpha(a));
        if (bottom && bottom->color().a > a) bottom->setColor(bottom->color().withAlpha(a));
    }
}

void scrFloor::SetSpriteFromChar(bool rotate) {
    if (!scrController::State().d_tiling) return;
    tilecode = std::string(1, direction) + "E";
    // The turn is rounded to whole degrees because the level maker's tile and glow lists are
    // looked up by an integer angle.
    const int a = int(std::lround(float(scrMisc::getAcuteAngle(float(entryangle), float(exitangle))) * kRad2DegF));
    if (scrLevelMaker2* holder = lm2.get()) {
        const auto& arr = holder->TilesFor(a, midSpin);
        if (!arr.empty()) {
            // A style of -1 draws one of the variants by chance. Any other style is capped at the
            // last entry, so style 5 with three variants uses index 2.
            int k = styleNum == -1 ? scrMisc::GetRandInt(int(arr.size()) - 1) : std::min(styleNum, int(arr.size()) - 1);
            if (SpriteRenderer* t = floorsprite.get()) t->setSprite(arr[size_t(k)]);
        }
        const auto& glows = holder->GlowsFor(a);
        if (!glows.empty()) {
            if (SpriteRenderer* g = topglow.get()) g->setSprite(glows[0]);
            if (SpriteRenderer* g = bottomglow.get()) g->setSprite(glows[0]);
        }
    }
    if (rotate) {
        // Our tile art lays the base arm to the right (pi/2) at every tile size.
        const double base = baseAngleOf(entryangle, exitangle);
        // Path angles run clockwise from up while z turns counterclockwise, hence the minus sign.
        // A base arm of pi/2 gives 0 degrees, and a base arm of 0, pointing up, gives 90.
        float z = -float(base - kHalfPi) * kRad2DegF;
        // A load lays every tile twice (path, then track look): the second
        // time the turn is usually the same and the subtree's poses stay valid.
        const Quat q = Quat::euler({0, 0, z});
        if (!(transform().localRotation() == q)) transform().setLocalEulerAngles({0, 0, z});
        KeepIconUpright();
    }
}

void scrFloor::UpdateIconSprite() {
    const scrController::PlayState ctx = scrController::State();
    const FloorSprites& spr = FloorSprites::get();
    SpriteRenderer* icon = iconsprite.get();
    SpriteRenderer* outline = outlineSprite.get();
    if (!icon) return;
    auto set = [&](const std::shared_ptr<Sprite>& i, const std::shared_ptr<Sprite>& o) {
        icon->setSprite(i);
        if (outline) outline->setSprite(o);
    };
    // The last floor of a level shows the portal whatever its icon kind. It returns before the
    // resets below, so the icon keeps its scale, colour and outline.
    if (ctx.gameworld && !nextfloor) {
        icon->setSprite(spr.sprPortal);
        KeepIconUpright();
        return;
    }
    if (outline) outline->transform().setLocalScale({1, 1, outline->transform().localScale().z});
    // An event icon is drawn smaller and tinted; every other icon in its own
    // colours; only a twirl's icon is mirrored, and only twirls and holds
    // turn theirs along the path.
    icon->transform().setLocalScale({1, 1, 1});
    icon->transform().setLocalRotation(Quat::identity());
    icon->setFlipX(false);
    if (outline) outline->setFlipX(false);
    icon->setColor(Color::white().withAlpha(icon->color().a));
    const bool last = ctx.gameworld && !nextfloor;
    const FloorIcon kind = shownIcon();
    switch (kind) {
        case FloorIcon::Snail: set(spr.sprIconSnail, spr.sprOutlineSnail); break;
        case FloorIcon::DoubleSnail: set(spr.sprIconDoubleSnail, spr.sprOutlineDoubleSnail); break;
        case FloorIcon::Rabbit: set(spr.sprIconRabbit, spr.sprOutlineRabbit); break;
        case FloorIcon::DoubleRabbit: set(spr.sprIconDoubleRabbit, spr.sprOutlineDoubleRabbit); break;
        case FloorIcon::Checkpoint:
            if (GCS::speedTrialMode) set(nullptr, nullptr);
            else set(GCS::checkpointNum() < checkpointNumber() ? spr.sprIconCheckpoint : spr.sprIconCheckpointLit,
                     spr.sprOutlineCheckpoint);
            break;
        case FloorIcon::HoldArrowShort: set(spr.sprIconHoldArrowShort, nullptr); break;
        case FloorIcon::HoldArrowLong: set(spr.sprIconHoldArrowLong, nullptr); break;
        case FloorIcon::HoldReleaseShort: set(spr.sprIconHoldReleaseShort, nullptr); break;
        case FloorIcon::HoldReleaseLong: set(spr.sprIconHoldReleaseLong, nullptr); break;
        case FloorIcon::MultiPlanetTwo: set(spr.sprIconMultiPlanetTwo, nullptr); break;
        case FloorIcon::MultiPlanetThreeMore: set(spr.sprIconMultiPlanetThreeMore, nullptr); break;
        case FloorIcon::MultiPlanetThreeLess: set(spr.sprIconMultiPlanetThreeLess, nullptr); break;
        case FloorIcon::AnimatedSnail: icon->setSprite(spr.sprIconSnailNew0); break;
        case FloorIcon::AnimatedRabbit: icon->setSprite(spr.sprIconRabbitNew0); break;
        case FloorIcon::SameSpeed:
        case FloorIcon::OneVfx:
        case FloorIcon::Vfx:
            // These markers are drawn only while paused. In play they fall through to the None
            // case, which clears them or shows a portal.
            if (ctx.paused) {
                if (kind == FloorIcon::SameSpeed) set(spr.sprIconSameSpeed, spr.sprOutlineSameSpeed);
                else if (kind == FloorIcon::OneVfx) set(spr.sprIconVfx, nullptr);
                else if (auto it = GCS::levelEventIcons.find(eventIcon);
                         eventIcon != 0 && it != GCS::levelEventIcons.end() && it->second) {
                    set(it->second, nullptr);
                    icon->transform().setLocalScale({0.6f, 0.6f, 1});
                    icon->setColor(FloorSprites::vfxIconColor);
                } else
                    set(spr.sprIconVfx, spr.sprOutlineVfx);
                break;
            }
            [[fallthrough]];
        case FloorIcon::None:
            // A floor with no icon kind but with changeDir set keeps the sprites it already has.
            if (kind == FloorIcon::None && changeDir) break;
            set((last || isportal) ? spr.sprPortal : nullptr, nullptr);
            break;
        case FloorIcon::Swirl: {
            const float dir = isCCW ? -1.0f : 1.0f;
            // Gives the angle swept in the direction of travel, from 0 up to 2*pi. From entry 0 to
            // exit pi/2 it is pi/2 clockwise, but 3*pi/2 when isCCW is set.
            float c = float(scrMisc::mod(double((float(exitangle) - float(entryangle)) * dir), k2Pi));
            // Equal entry and exit angles mean a full circle, except on a midspin, where the sweep
            // really is zero.
            if (std::abs(c) <= 1e-6f && !midSpin) c = float(k2Pi);
            // The limit lies just under pi, so an exact half turn counts as blue even after
            // rounding to float.
            icon->setSprite(c < 3.1415918f ? spr.sprIconSwirlRed : spr.sprIconSwirlBlue);
            icon->setFlipX(isCCW);
            // Point the icon along the middle of the turn, whatever the tile's rotation.
            const double base = baseAngleOf(entryangle, exitangle);
            // The floor itself is turned by -(base - pi/2), so adding the same amount here cancels
            // it. With entry 0 and exit pi/2 clockwise, the floor stands at 90 degrees and the
            // icon gets -135, which leaves -45 in the world, the middle of the turn.
            float z = float(-(entryangle + c / 2.0f * dir) + (base - kHalfPi)) * kRad2DegF;
            icon->transform().setLocalEulerAngles({0, 0, z});
            // The keeper has to be off, or it would set the icon back to upright and undo the
            // angle just written.
            if (scrIconOrient* o = iconOrient()) o->setEnabled(false);
            if (outline) {
                outline->setSprite(spr.sprOutlineSwirl);
                outline->setFlipX(isCCW);
            }
            break;
        }
        default: set(nullptr, nullptr); break;
    }
    // Relies on the four hold kinds standing next to each other in FloorIcon; a kind inserted
    // between them would be treated as a hold.
    const bool hold = kind >= FloorIcon::HoldArrowShort && kind <= FloorIcon::HoldReleaseLong;
    // The entry times switch off the turning of icons that show nothing; an
    // icon given later (a landing effect's) stands upright again.
    if (kind != FloorIcon::Swirl && !hold && icon->sprite())
        if (scrIconOrient* o = iconOrient()) o->setEnabled(true);
    if (hold) {
        // A hold's arrow points along the path, out of the floor.
        if (scrIconOrient* o = iconOrient()) o->setEnabled(false);
        // Set as a world angle, so the floor's own turn needs no correction as it does for the
        // swirl. An exit of pi/2 gives 0 degrees and an exit of pi gives -90.
        icon->transform().setEulerAngles({0, 0, -float(exitangle - kHalfPi) * kRad2DegF});
    }
    if (outline)
        outline->transform().setLocalScale(ctx.usingOutlines ? Vec3{1, 1, 1} : Vec3{0, 0, 0});
    KeepIconUpright();
}

// The order of the tests is the priority: a set icon hides the hold marks, and a floor that holds
// shows its own arrow even when it also ends the hold before it.
FloorIcon scrFloor::shownIcon() const {
    if (floorIcon != FloorIcon::None) return floorIcon;
    if (holdLength >= 0) return holdLength == 0 ? FloorIcon::HoldArrowShort : FloorIcon::HoldArrowLong;
    if (seqID > 0)
        if (scrLevelMaker* lm = scrLevelMaker::instance())
            if (scrFloor* before = lm->floorAt(seqID - 1); before && before->nextfloor.get() == this &&
                                                             before->holdLength >= 0)
                return before->holdLength == 0 ? FloorIcon::HoldReleaseShort : FloorIcon::HoldReleaseLong;
    return FloorIcon::None;
}

int scrFloor::checkpointNumber() const {
    const ffxBase* e = checkpointEffect.get();
    return seqID + (e ? e->recordedFloorOffset() : 0);
}

void scrFloor::ForceSnap() {
    if (scrController* c = scrController::instance())
        if (scrPlanet* p = c->chosenplanet.get()) p->transform().setPosition(transform().position());
}

// A portal floor shows the portal on its icon when tiling is on, and on the tile itself when it is
// off. Other floors get their recorded tile back and lose their icon, so a caller that wants one
// has to run UpdateIconSprite afterwards.
void scrFloor::CheckPortalSprite() {
    const FloorSprites& spr = FloorSprites::get();
    if (isportal) {
        if (!scrController::State().d_tiling) {
            if (SpriteRenderer* t = floorsprite.get()) t->setSprite(spr.sprPortal);
        } else if (SpriteRenderer* i = iconsprite.get()) {
            i->setSprite(spr.sprPortal);
            i->transform().rotateZ(0.5f);
        }
    } else {
        if (SpriteRenderer* i = iconsprite.get()) i->setSprite(nullptr);
        if (SpriteRenderer* t = floorsprite.get()) t->setSprite(sprStartingSprite);
    }
}

// Stores the settings that update reads each frame and paints the first colour at once. For Single
// and Stripes, a startOfColorChange of -1 stores the settings without painting the tile.
void scrFloor::ColorFloor(TrackColorType colorType, Color color1, Color color2, float animDuration,
                          TrackColorPulse pulseType, float pulseLength, int startOfColorChange) {
    specialColorType = colorType;
    specialColor1 = color1;
    specialColor2 = color2;
    specialAnimDuration = animDuration;
    specialColorPulse = pulseType;
    switch (colorType) {
        case TrackColorType::Single:
            if (startOfColorChange == -1) return;
            SetColor(color1);
            break;
        case TrackColorType::Stripes:
            if (startOfColorChange == -1) return;
            // Counts from the floor where the change began: with a start of 10, floor 12 takes
            // color1 and floor 13 takes color2. Comparing with 0 also works for the negative
            // remainders of floors past the start.
            SetColor((startOfColorChange - seqID) % 2 == 0 ? color1 : color2);
            break;
        case TrackColorType::Rainbow: {
            float h, s, v;
            color1.toHSV(h, s, v);
            // Starts at hue 0 with the saturation and value of color1. update reads those two back
            // from the tile, so they must be painted here first.
            SetTileColor(Color::fromHSV(0, s, v, color1.a));
            break;
        }
        default: SetTileColor(color1); break;
    }
    // Single and Stripes are painted once and stand still, so they do not ask for the per-frame
    // call.
    animating_ = colorType != TrackColorType::Single && colorType != TrackColorType::Stripes;
    updateWork();
    // The floor's place within one pulse, from 0 to just under 1, shifts its clock so that the
    // colours travel along the path. Floor 3 with a pulse length of 8 gives 0.375; over 2 seconds
    // that is an offset of 1.25 forward or 0.75 backward.
    float p = pulseLength > 0 ? std::fmod(float(seqID), pulseLength) / pulseLength : 0.0f;
    switch (pulseType) {
        case TrackColorPulse::Forward: specialTimeOffset = (1.0f - p) * animDuration; break;
        case TrackColorPulse::Backward: specialTimeOffset = p * animDuration; break;
        default: specialTimeOffset = 0; break;
    }
}

void scrFloor::SetTileColor(Color c) {
    if (SpriteRenderer* t = floorsprite.get()) t->setColor(c);
}

void scrFloor::SetColor(Color c) { SetTileColor(c); }

Tween scrFloor::TweenRotation(float angle, float duration, Ease ease) {
    Handle<scrFloor> self(this);
    // The target counts from startRot while the start is wherever the last tween got to. A floor
    // begun at 0 and now at 30 goes from 30 to 90 for an angle of 90, so repeated calls do not add
    // up.
    const float from = tweenRot.z, to = startRot.z + angle;
    return tween::value(from, to, duration, [self](float z) {
               // The tween can outlive the floor, so each step goes through the handle and does
               // nothing once the floor is gone.
               if (scrFloor* f = self.get()) {
                   f->tweenRot.z = z;
                   f->transform().setEulerAngles(f->tweenRot);
                   // Writing the floor's rotation carries the icon with it, so the icon is set
                   // upright in the same step, which also covers a sleeping floor.
                   f->KeepIconUpright();
               }
           })
        .setEase(Ease::OutSine)
        .setTarget(static_cast<const Object*>(this));
}

// Starts one tween for each renderer and hands them back so that the caller can keep or stop them.
// An opacity of 0.5 takes tile and icon to 0.5, the top glow to 0.4 and the bottom glow to 0; the
// outline follows only when outlines are in use.
std::vector<Tween> scrFloor::TweenOpacity(float opacity, float duration, Ease ease) {
    std::vector<Tween> out;
    const bool outlines = scrController::State().usingOutlines;
    for (SpriteRenderer* r : gameObject()->getComponentsInChildren<SpriteRenderer>(true)) {
        float target = opacity;
        if (r == topglow.get()) target = 0.8f * opacity;
        else if (r == bottomglow.get()) target = 0;
        else if (r == outlineSprite.get()) target = outlines ? opacity : 0;
        Handle<SpriteRenderer> h(r);
        const float from = r->color().a;
        Tween t = tween::value(from, target, duration, [h](float a) {
            // The colour is read again at each step and only its alpha is replaced, so a colour
            // change during the fade is not lost.
            if (SpriteRenderer* s = h.get()) s->setColor(s->color().withAlpha(a));
        });
        // The tile itself keeps the library's default ease.
        if (r != floorsprite.get()) t.setEase(ease);
        t.setTarget(static_cast<const Object*>(this));
        out.push_back(t);
    }
    // Without this the next beat would pick new glow colours and work against the running alpha
    // tweens.
    dontChangeMySprite = true;
    if (SpriteRenderer* g = topglow.get()) g->transform().setLocalScale({0.4f, 0.4f, 1});
    return out;
}

void scrFloor::MoveToBack() {
    // The orders rise from tile to outline to icon to top glow, which keeps the floor's own layers
    // stacked properly while it moves behind others.
    if (SpriteRenderer* t = floorsprite.get()) t->setSortingOrder(97);
    if (SpriteRenderer* t = outlineSprite.get()) t->setSortingOrder(98);
    if (SpriteRenderer* t = iconsprite.get()) t->setSortingOrder(99);
    if (SpriteRenderer* t = topglow.get()) t->setSortingOrder(100);
}

void scrFloor::MoveBackBy(int layers) {
    SpriteRenderer* t = floorsprite.get();
    if (!t) return;
    // Each layer takes two orders and one more is added, so even 0 layers moves the floor back by
    // one. A tile at 100 moved by 2 layers lands on 95, its outline on 96, and icon and top glow
    // on 97.
    t->setSortingOrder(t->sortingOrder() - (2 * layers + 1));
    const int base = t->sortingOrder();
    if (SpriteRenderer* i = iconsprite.get()) i->setSortingOrder(base + 2);
    if (SpriteRenderer* o = outlineSprite.get()) o->setSortingOrder(base + 1);
    if (SpriteRenderer* g = topglow.get()) g->setSortingOrder(base + 2);
}

void scrLetterPress::SetText(const std::string& s) {
    if (TextMesh* t = letterText.get()) t->setText(s);
}

GameObject* scrLetterPress::MakeTemplateObject(Transform* parent) {
    GameObject* go = GameObject::create("LetterPress", parent);
    TextMesh* t = AddWorldLabel(go, 64);
    // Dark, to read on the light tiles; above every floor, below the planets.
    t->setColor(Color::fromBytes(30, 34, 60));
    t->setSortingOrder(999000);
    go->addComponent<scrLetterPress>()->letterText = t;
    return go;
}

void scrIconOrient::KeepUpright() {
    Vec3 e = transform().eulerAngles();
    // Writes only when there is a tilt, because a write is itself a pose change and would keep
    // waking this component. The x and y angles are left as they are.
    if (e.z != 0) transform().setEulerAngles({e.x, e.y, 0});
}

// The transform calls worldPoseChanged from here on; onDestroy takes the watcher off again so that
// the transform does not keep a pointer to a destroyed component.
void scrIconOrient::awake() { transform().addWatcher(this); }

void scrIconOrient::onDestroy() { transform().removeWatcher(this); }

void scrIconOrient::SetAsleep(bool on) {
    asleep_ = on;
    // moved_ is kept through sleep, so a change that came in meanwhile is handled after waking,
    // and an icon that did not move stays idle.
    setUpdating(!on && moved_);
}

void scrIconOrient::worldPoseChanged() {
    // Noted even while asleep, as SetAsleep needs it to decide whether work is waiting.
    moved_ = true;
    if (!asleep_) setUpdating(true);
}

void scrIconOrient::lateUpdate() {
    // Reading the pose again is what arms the next change's call.
    moved_ = false;
    KeepUpright();
    (void)transform().eulerAngles();
    if (!moved_) setUpdating(false);
}

}  // namespace zt
