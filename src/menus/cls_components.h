// The pieces of the custom level select (cls_scene.h): a level's tile in the
// column, its row of difficulty stars, the looping song preview, the portal's
// preview image, the gems that carry the planet round a long column and the
// entrance beside the selected tile. The
// column lives on the interface canvas: one column unit is `scnCLS::kUnit`
// canvas pixels, and the view (scnCLS::cameraY) follows the planet.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "effects/scene_look.h"
#include "foundation/qor_base.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace zt {

class DifficultyIndicator : public QorBase {
public:
    static constexpr float spinDur = 1.2f, spinOffset = 0.12f, loopInterval = 0.0f;
    std::vector<platform::Handle<platform::ui::Image>> stars;
    int starCount = 0;
    float loopDelay = 0, timeTillSpin = 0;

    void SetStars(int val);
    void Spin();
    void update() override;
    // The band colour of a difficulty: easy to 3, medium to 6, hard to 9, hardest above.
    static platform::Color BandColor(int val);
};

// Plays a window of a level's song over and over, fading in at each start and
// out before each end.
class PreviewSongPlayer : public QorBase {
public:
    platform::Handle<platform::AudioSource> previewSource;
    std::shared_ptr<platform::AudioClip> previewClip;
    float startTime = 0, duration = 0, endTime = 0;
    bool looping = false;
    float fadeTime = 0.75f, minDuration = 3, maxDuration = 20;

    bool playing() const;
    // volume -1 keeps the source's volume.
    void Play(std::shared_ptr<platform::AudioClip> clip, float start, float duration, float volume);
    void Stop();
    void FadePreview(bool fadeOut, bool previewOnly);
    void awake() override;
    void update() override;

private:
    platform::Tween fade_;
};

// The portal's preview image: the texture fills the quad without stretching,
// cut to the quad's aspect around its centre.
class PortalQuad : public QorBase {
public:
    platform::Handle<platform::ui::RawImage> quadRenderer;
    float ratio = 1;  // image aspect over quad aspect

    void SetTexture(std::shared_ptr<platform::Texture> texture);
    void Fade(float alpha, float duration);
    void awake() override;
};

class CustomLevelTile : public QorBase {
public:
    std::string levelKey;
    platform::Handle<CustomLevelTile> customLevelTile;
    platform::Handle<platform::ui::Text> title, artist, removedText;
    platform::Handle<platform::ui::RawImage> image;
    // The icon blurred, dimmed and washed with the level's icon colour, behind the texts.
    platform::Handle<scrBlur> blur;
    platform::Handle<platform::ui::Image> sprite;  // the tile's plate
    platform::Handle<DifficultyIndicator> difficulty;
    platform::Handle<platform::ui::RectTransform> InfoContainer;
    int index = 0;  // position in the column, 0 on top
    bool deleted = false;

    // The landing effect: the select scene selects this tile.
    void doEffect();
    void Highlight(bool highlight, bool instant);
    void SetDeleted();
    // Blurs the icon once, when the tile first comes into view, so a long
    // column costs only the blurs of the tiles a player scrolls past.
    void BlurIcon();
    bool blurPending = false;
    void awake() override;
};

class clsGem : public QorBase {
public:
    bool down = false;  // the top gem, which rides down
    bool moving = false;
    void doEffect();
    void Move(bool move);
};

// Keeps the entrance beside the view's height; on a looping column it stays
// within the tiles while the view rides a gem past the ends.
class EntranceTile : public QorBase {
public:
    void lateUpdate() override;
};

}  // namespace zt
