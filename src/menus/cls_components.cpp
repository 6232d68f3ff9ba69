/*
 * Animates the tiles, gems, stars, preview image and song preview of the level select, with the
 * scene's planetY and cameraY as shared state. Landing on a tile hands it to the scene's
 * SelectLevel, while landing on a gem tweens planetY to the column's other end, and Highlight dims
 * tiles by their distance from that same value. The song preview runs itself once started: Play
 * sets the window, then update fades it out and calls Play again. Scene and part pointers are
 * looked up at each use and skipped when null.
 */
#include "menus/cls_components.h"

#include <algorithm>
#include <cmath>

#include "foundation/kv_constants.h"
#include "menus/cls_scene.h"
#include "menus/map_props_moving_floor.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace platform;

// ---- DifficultyIndicator

Color DifficultyIndicator::BandColor(int val) {
    const KvConstants& c = KvConstants::data();
    if (val <= 3) return c.difficultyEasy;
    if (val <= 6) return c.difficultyMedium;
    if (val <= 9) return c.difficultyHard;
    return c.difficultyHardest;
}

void DifficultyIndicator::SetStars(int val) {
    // The clamp comes before the colour is chosen, so the band follows the number of stars shown.
    // A value of 4 lights stars 0 to 3 in the medium colour, and a negative value lights none.
    val = std::clamp(val, 0, int(stars.size()));
    const Color c = BandColor(val);
    for (size_t i = 0; i < stars.size(); ++i)
        if (ui::Image* s = stars[i].get()) {
            s->setColor(c);
            s->gameObject()->setActive(val >= int(i) + 1);
        }
    starCount = val;
    Spin();
}

void DifficultyIndicator::Spin() {
    // The delay covers the whole staggered wave. With 5 stars it is 1.2 + 5 * 0.12 = 1.8 s, while
    // the last star starts at 0.48 s and ends at 1.68 s.
    loopDelay = spinDur + float(starCount) * spinOffset + loopInterval;
    for (int i = 0; i < starCount && i < int(stars.size()); ++i) {
        ui::Image* s = stars[size_t(i)].get();
        if (!s) continue;
        Transform* t = &s->transform();
        tween::rotate(*t, {0, 0, 360}, spinDur, RotateMode::LocalAxisAdd)
            .setEase(Ease::InOutSine)
            .setDelay(float(i) * spinOffset)
            .setLink(s->gameObject());
    }
}

void DifficultyIndicator::update() {
    timeTillSpin -= Time::unscaledDeltaTime();
    // loopDelay stays 0 until the first Spin, so an indicator that was never given stars does not
    // spin. Unscaled time keeps the wave going whatever the time scale.
    if (timeTillSpin <= 0 && loopDelay > 0) {
        Spin();
        timeTillSpin = loopDelay;
    }
}

// ---- PreviewSongPlayer

bool PreviewSongPlayer::playing() const {
    const AudioSource* s = previewSource.get();
    // A source faded down to zero volume counts as not playing even though its clip still runs,
    // which is how a preview ended by Stop reads as over.
    return s && s->isPlaying() && s->volume() != 0;
}

void PreviewSongPlayer::awake() {
    if (!previewSource) {
        AudioSource* s = gameObject()->getOrAddComponent<AudioSource>();
        previewSource = Handle<AudioSource>(s, s->lifeToken());
    }
}

// Stops the current sound first, so a null or too short clip leaves silence. The corrected window
// is stored in startTime and duration, and update passes those back in when it loops.
void PreviewSongPlayer::Play(std::shared_ptr<AudioClip> clip, float start, float dur, float volume) {
    AudioSource* src = previewSource.get();
    if (!src) return;
    src->stop();
    previewClip = clip;
    duration = dur;
    startTime = start;
    if (!clip) return;
    const float length = clip->length();
    if (length < minDuration) return;
    if (start < 0 || start > length) start = 0;
    dur = std::clamp(dur, minDuration, maxDuration);
    // The window is cut at the clip's end. In a 30 s clip, start 25 with duration 10 plays 5 s,
    // but start 28 leaves 2 s, below minDuration, and nothing plays.
    if (start + dur > length) {
        dur = length - start;
        if (dur < minDuration) return;
    }
    startTime = start;
    duration = dur;
    src->setClip(clip);
    src->setTime(start);
    if (volume != -1) src->setVolume(volume);
    looping = true;
    endTime = start + dur;
    FadePreview(false, false);
    src->play();
}

void PreviewSongPlayer::FadePreview(bool fadeOut, bool previewOnly) {
    // The select scene plays no music of its own, so only the preview fades.
    (void)previewOnly;
    AudioSource* src = previewSource.get();
    if (!src) return;
    // Ending the previous fade keeps two tweens from writing the volume at once. The new one
    // starts from the current volume, so a fade can be reversed midway without a jump.
    fade_.kill();
    Handle<AudioSource> h = previewSource;
    fade_ = tween::to([h] { return h ? h->volume() : 0.0f; },
                      [h](float v) {
                          if (h) h->setVolume(v);
                      },
                      fadeOut ? 0.0f : 1.0f, fadeTime)
                .setLink(gameObject());
}

void PreviewSongPlayer::Stop() {
    // Clearing looping first keeps update from restarting the window during the fade. The source
    // itself is not stopped here, just faded to zero.
    looping = false;
    FadePreview(true, false);
}

void PreviewSongPlayer::update() {
    if (!playing()) return;
    AudioSource* src = previewSource.get();
    const float t = src->time();
    // The fade-out waits until the fade-in has finished and no fade is active, so it is not
    // restarted each frame. For a window ending at 20 s it begins at 19.25 s.
    if (looping && t >= endTime - fadeTime && fade_.isActive() == false && src->volume() > 0.999f)
        FadePreview(true, true);
    if (looping && t >= endTime - 1.0f / 60.0f) Play(previewClip, startTime, duration, -1);
}

// ---- PortalQuad

void PortalQuad::awake() {
    if (!quadRenderer)
        if (auto* r = gameObject()->getComponent<ui::RawImage>()) quadRenderer = Handle<ui::RawImage>(r, r->lifeToken());
}

void PortalQuad::SetTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        Log::error("texture is null");
        return;
    }
    ui::RawImage* q = quadRenderer.get();
    if (!q) return;
    const Vec2 size = q->rectTransform()->sizeDelta();
    const float quadAspect = size.y > 0 ? size.x / size.y : 1;
    const float imageAspect = texture->height() > 0 ? float(texture->width()) / float(texture->height()) : 1;
    // With a square quad and an image twice as wide, ratio is 2 and the UV rectangle starts at x
    // 0.25 with width 0.5. An image twice as tall gives ratio 0.5 and the middle half of the rows.
    ratio = imageAspect / quadAspect;
    // Wider than the quad: show the middle columns; taller: the middle rows.
    if (ratio >= 1)
        q->setUvRect({(1 - 1 / ratio) / 2, 0, 1 / ratio, 1});
    else
        q->setUvRect({0, (1 - ratio) / 2, 1, ratio});
    q->setTexture(std::move(texture));
}

void PortalQuad::Fade(float alpha, float duration) {
    if (ui::RawImage* q = quadRenderer.get()) {
        Color target = Color::white();
        target.a = q->color().a;
        q->setColor(target);
        q->crossFadeAlpha(alpha, duration, true);
    }
}

// ---- CustomLevelTile

void CustomLevelTile::awake() { customLevelTile = Handle<CustomLevelTile>(this, lifeToken()); }

void CustomLevelTile::doEffect() {
    if (scnCLS* cls = scnCLS::instance()) cls->SelectLevel(customLevelTile.get(), false);
    Highlight(true, false);
}

void CustomLevelTile::Highlight(bool highlight, bool instant) {
    float s = 1, a = 1;
    if (!highlight) {
        s = 0.7f;
        const scnCLS* cls = scnCLS::instance();
        const float planet = cls ? cls->planetY : 0;
        // Tile heights are negative indices, so this is the distance to the planet in tiles: 0.5
        // at one tile, 0.3 at two, and 0.1 from three on. The plate stays at 0.35 or more.
        a = std::clamp(0.7f - 0.2f * std::abs(planet - float(-index)), 0.1f, 1.0f);
    }
    const float dur = instant ? 0 : 0.25f;
    const Ease ease = highlight ? Ease::OutBack : Ease::OutSine;
    if (ui::RectTransform* info = InfoContainer.get()) {
        if (dur <= 0)
            info->transform().setLocalScale({s, s, 1});
        else
            tween::scale(info->transform(), Vec3{s, s, 1}, dur).setEase(ease).setLink(info->gameObject());
    }
    for (const Handle<ui::Text>& h : {title, artist, removedText})
        if (ui::Text* t = h.get()) t->crossFadeAlpha(a, dur, true);
    if (ui::RawImage* i = image.get()) i->crossFadeAlpha(a, dur, true);
    if (ui::Image* p = sprite.get()) p->crossFadeAlpha(highlight ? 1.0f : std::max(a, 0.35f), dur, true);
}

void CustomLevelTile::BlurIcon() {
    if (!blurPending) return;
    blurPending = false;
    if (scrBlur* b = blur.get()) b->UpdateTexture();
}

void CustomLevelTile::SetDeleted() {
    deleted = true;
    for (const Handle<ui::Text>& h : {title, artist})
        if (ui::Text* t = h.get()) t->gameObject()->setActive(false);
    if (ui::RawImage* i = image.get()) i->gameObject()->setActive(false);
    if (scrBlur* b = blur.get()) b->gameObject()->setActive(false);
    if (DifficultyIndicator* d = difficulty.get()) d->gameObject()->setActive(false);
    if (ui::Text* t = removedText.get()) t->gameObject()->setActive(true);
    if (ui::Image* p = sprite.get()) p->setColor({0.5f, 0.5f, 0.5f, 1});
}

// ---- clsGem

void clsGem::doEffect() {
    scnCLS* cls = scnCLS::instance();
    // A second landing during the ride is ignored, otherwise two tweens would drive the same gem
    // and planetY.
    if (!cls || moving) return;
    Move(true);
    const float to = float(down ? cls->gemBottomY : cls->gemTopY);
    ui::RectTransform* rt = ui::RectTransform::of(gameObject());
    Handle<clsGem> self(this, lifeToken());
    tween::to([rt] { return rt->anchoredPosition().y / scnCLS::kUnit; },
              [rt](float y) {
                  rt->setAnchoredPosition({rt->anchoredPosition().x, y * scnCLS::kUnit});
                  if (scnCLS* c = scnCLS::instance()) c->planetY = y;
              },
              to, 1.0f)
        .setEase(Ease::InOutSine)
        .setLink(gameObject())
        .onComplete([self] {
            if (clsGem* g = self.get()) g->Move(false);
        });
}

// Starting a ride hides the gem at the destination, so the moving one does not arrive on top of
// it. Ending it shows that gem again, sends this one back to its own end and hands the planet
// over.
void clsGem::Move(bool move) {
    moving = move;
    if (auto* floor = gameObject()->getComponent<scrMenuMovingFloor>()) floor->moving = move;
    scnCLS* cls = scnCLS::instance();
    if (!cls) return;
    clsGem* other = (down ? cls->gemBottom : cls->gemTop).get();
    if (other) other->gameObject()->setActive(!move);
    if (!move) {
        ui::RectTransform* rt = ui::RectTransform::of(gameObject());
        rt->setAnchoredPosition({rt->anchoredPosition().x, float(down ? cls->gemTopY : cls->gemBottomY) * scnCLS::kUnit});
        // The planet rode along and now stands on the other gem.
        cls->currentGem = down ? cls->gemBottom : cls->gemTop;
        cls->planetY = float(down ? cls->gemBottomY : cls->gemTopY);
    }
}

// ---- EntranceTile

void EntranceTile::lateUpdate() {
    const scnCLS* cls = scnCLS::instance();
    if (!cls) return;
    float y = cls->cameraY;
    const int n = cls->levelCount;
    // With 10 levels and cameraY at 2, y is held at 0 and the entrance sits 2 units below the
    // view's centre line, level with the top tile. On a shorter column the offset is zero.
    if (n >= cls->levelCountForLoop) y = std::clamp(y, -float(n - 1), 0.0f);
    ui::RectTransform* rt = ui::RectTransform::of(gameObject());
    rt->setAnchoredPosition({rt->anchoredPosition().x, (y - cls->cameraY) * scnCLS::kUnit});
}

}  // namespace zt
