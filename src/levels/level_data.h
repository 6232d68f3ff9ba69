// A level in memory: the path string, the placed events and the six settings
// groups, with typed access to every settings key, the caption and the key
// under which a custom level's results are saved.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/level_event.h"
#include "platform/core/math.h"
#include "platform/core/paths.h"
#include "platform/tween/ease.h"

namespace zt::platform::json { class Value; }

namespace zt {

// What became of reading a level. Anything but Ok leaves the level as it was.
struct LevelLoadResult {
    enum class Status {
        Ok,
        Unreadable,  // the file is missing or cannot be read
        NotALevel,   // the text is no JSON object (empty, truncated, not JSON, a list)
        Invalid,     // a level object whose content is wrong or out of range
    };
    Status status = Status::Ok;
    std::string message;  // why, for the log or a notification; empty when Ok
    // What a level that loads was read as where its text could not be taken
    // as written (a number no value holds, read as 0); empty when none.
    std::string note;
    explicit operator bool() const { return status == Status::Ok; }
};

class LevelData {
public:
    LevelData() = default;
    LevelData(LevelData&&) = default;
    LevelData& operator=(LevelData&&) = default;
    // Copies share events; use Copy() for an independent level.
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    std::string pathData;
    std::vector<LevelEventPtr> levelEvents;
    LevelEvent songSettings, levelSettings, trackSettings, backgroundSettings, cameraSettings, miscSettings;
    int version = 0;

    // Ten straight floors and every settings default; run before use.
    void Setup();
    bool isSetUp() const { return setUp_; }
    LevelData Copy() const;

    // Reading and writing the level file.
    LevelLoadResult LoadLevel(const std::string& path);
    LevelLoadResult LoadFromText(const std::string& text);
    // Fills the level from a parsed file object, all or nothing.
    LevelLoadResult Decode(const platform::json::Value& obj);
    std::string Encode() const;
    // Writes the file (UTF-8 with a byte-order mark) through a temporary file
    // and a rename; false with *error when that failed.
    bool SaveLevel(const std::string& path, std::string* error = nullptr,
                   platform::WriteProblem* problem = nullptr) const;
    // What keeps this level from being played: empty when nothing does.
    std::string CheckPlayable() const;

    // The floors of the path: floor 0 and one per path letter.
    int floorCount() const { return int(pathData.size()) + 1; }

    // A file the level names, as a path inside the level's folder; nothing,
    // with *error, when the name is empty or would lead out of the folder.
    // What the build renders for a level under the assets (a built-in song)
    // is found where it was rendered (Paths::locate).
    static std::optional<std::string> ResolveLevelFile(const std::string& levelPath, const std::string& fileName,
                                                       std::string* error = nullptr);

    // MD5 of author, artist and song, computed once.
    const std::string& Hash();
    std::string fullCaptionTagged() const;
    std::string fullCaption() const;
    std::array<LevelEvent*, 6> settings();
    std::array<const LevelEvent*, 6> settings() const;
    LevelEvent* settingsGroup(LevelEventType type);
    const LevelEvent* settingsGroup(LevelEventType type) const;

    // Level settings.
    std::string author() const;
    std::string artist() const;
    void setArtist(const std::string& v);
    std::string song() const;
    SpecialArtistType specialArtistType() const;
    std::string previewImage() const;
    void setPreviewImage(const std::string& v);
    std::optional<std::string> previewIcon() const;
    void setPreviewIcon(const std::string& v);
    platform::Color previewIconColor() const;
    int previewSongStart() const;
    int previewSongDuration() const;
    bool seizureWarning() const;
    std::string levelDesc() const;
    std::string levelTags() const;
    std::string artistPermission() const;
    void setArtistPermission(const std::string& v);
    std::string artistLinks() const;
    int difficulty() const;
    bool separateCountdownTime() const;
    // Song settings.
    std::string songFilename() const;
    void setSongFilename(const std::string& v);
    float bpm() const;
    int volume() const;
    int pitch() const;
    int offset() const;
    HitSound hitsound() const;
    int hitsoundVolume() const;
    int countdownTicks() const;
    // Track settings.
    TrackColorType trackColorType() const;
    platform::Color trackColor() const;
    platform::Color secondaryTrackColor() const;
    float trackColorAnimDuration() const;
    TrackColorPulse trackColorPulse() const;
    int trackPulseLength() const;
    TrackStyle trackStyle() const;
    TrackAnimationType trackAnimation() const;
    float trackBeatsAhead() const;
    TrackAnimationType2 trackDisappearAnimation() const;
    float trackBeatsBehind() const;
    // Background settings.
    platform::Color backgroundColor() const;
    std::string bgImage() const;
    void setBgImage(const std::string& v);
    platform::Color bgImageColor() const;
    platform::Vec2 bgParallax() const;  // a fraction: percent / 100, through the one-decimal text
    bool bgTiling() const;
    bool bgFitScreen() const;
    bool bgLooping() const;
    bool bgLockRot() const;
    float unscaledSize() const;
    // Camera settings.
    CamMovementType camRelativeTo() const;
    platform::Vec2 camPosition() const;  // rounded to 0.1 through the text form
    float camRotation() const;
    int camZoom() const;
    // Misc settings.
    std::string bgVideo() const;
    void setBgVideo(const std::string& v);
    bool loopVideo() const;
    int vidOffset() const;
    bool floorIconOutlines() const;
    bool stickToFloors() const;
    platform::Ease planetEase() const;
    int planetEaseParts() const;

private:
    const LevelEvent& group(const PropertyUse& u) const;
    LevelEvent& group(const PropertyUse& u);
    void decodeInto(const platform::json::Value& obj);

    std::string _hash;
    bool setUp_ = false;
};

}  // namespace zt
