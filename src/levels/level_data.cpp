/*
 * Fills a level with its defaults, copies it, and answers typed questions about its settings. The
 * values live in six LevelEvent groups, each a property map keyed by name. An accessor picks its
 * group, hands over a key from prop and returns what the LevelEvent getter makes of the stored
 * value, sometimes scaled or rounded. Setters write to the same maps under the same names, so a
 * later read sees the change. Setup has to run first, because it gives the groups their schema
 * rows and default values.
 */
#include "levels/level_data.h"

#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "levels/md5.h"
#include "platform/core/log.h"

namespace zt {

using platform::Color;
using platform::Vec2;

// Starts from the schema tables in GCS, so these must be filled beforehand: a group found in
// neither settingsInfo nor levelEventsInfo makes the LevelEvent constructor throw. Events and
// version stay as they are; only the path and the six groups are replaced.
void LevelData::Setup() {
    pathData = "RRRRRRRRRR";
    auto make = [](LevelEventType t) {
        // The settings row is passed in explicitly, because the constructor by itself looks only
        // in the table of placed events.
        return LevelEvent(0, t, FindInfo(GCS::settingsInfo, enumName(t)));
    };
    songSettings = make(LevelEventType::SongSettings);
    levelSettings = make(LevelEventType::LevelSettings);
    trackSettings = make(LevelEventType::TrackSettings);
    backgroundSettings = make(LevelEventType::BackgroundSettings);
    cameraSettings = make(LevelEventType::CameraSettings);
    miscSettings = make(LevelEventType::MiscSettings);
    // Set last, so that a first Setup cut short by an exception does not leave the level marked as
    // set up.
    setUp_ = true;
}

// The cached hash is not carried over, so the copy works out its own at the first Hash() call. The
// setUp_ flag is carried, since the groups come along complete.
LevelData LevelData::Copy() const {
    LevelData c;
    c.pathData = pathData;
    c.version = version;
    c.levelEvents.reserve(levelEvents.size());
    // Each event gets a new object; copying the pointers would let an edit in one level show up in
    // the other. The list must hold no null pointer, as every entry is dereferenced.
    for (auto& e : levelEvents) c.levelEvents.push_back(std::make_shared<LevelEvent>(e->Copy()));
    c.songSettings = songSettings.Copy();
    c.levelSettings = levelSettings.Copy();
    c.trackSettings = trackSettings.Copy();
    c.backgroundSettings = backgroundSettings.Copy();
    c.cameraSettings = cameraSettings.Copy();
    c.miscSettings = miscSettings.Copy();
    c.setUp_ = setUp_;
    return c;
}

// The pointers lead into this object, so they are good only while it lives, and moving the level
// does not take them along. The order is the same in both overloads; keep the two lists in step.
std::array<LevelEvent*, 6> LevelData::settings() {
    return {&songSettings, &levelSettings, &trackSettings, &backgroundSettings, &cameraSettings, &miscSettings};
}

std::array<const LevelEvent*, 6> LevelData::settings() const {
    return {&songSettings, &levelSettings, &trackSettings, &backgroundSettings, &cameraSettings, &miscSettings};
}

LevelEvent* LevelData::settingsGroup(LevelEventType type) {
    switch (type) {
    case LevelEventType::SongSettings: return &songSettings;
    case LevelEventType::LevelSettings: return &levelSettings;
    case LevelEventType::TrackSettings: return &trackSettings;
    case LevelEventType::BackgroundSettings: return &backgroundSettings;
    case LevelEventType::CameraSettings: return &cameraSettings;
    case LevelEventType::MiscSettings: return &miscSettings;
    // Any type that is not a settings group ends here, so callers that pass an arbitrary type have
    // to test for null.
    default: return nullptr;
    }
}

const LevelEvent* LevelData::settingsGroup(LevelEventType type) const {
    // Borrows the switch of the other overload. Casting const away does no harm here, since that
    // function only takes addresses and the result is const again.
    return const_cast<LevelData*>(this)->settingsGroup(type);
}

// Dereferences without a test: the property's owner must be one of the six settings types, or this
// follows a null pointer.
const LevelEvent& LevelData::group(const PropertyUse& u) const { return *settingsGroup(u.owner); }
LevelEvent& LevelData::group(const PropertyUse& u) { return *settingsGroup(u.owner); }

const std::string& LevelData::Hash() {
    // An empty _hash means "not computed yet", which works because an MD5 in hex is never empty.
    // Once filled, it is returned as it stands, even if the artist is set afterwards.
    if (_hash.empty()) _hash = Md5Hex(author() + artist() + song());
    return _hash;
}

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n\f\v"), b = s.find_last_not_of(" \t\r\n\f\v");
    // Both searches fail together when the text is blank, so testing one is enough. For "  ab "
    // they give 2 and 3, and substr(2, 2) is "ab".
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// A level without a song title has no caption at all, even if the artist is known; one without an
// artist is captioned by the song alone.
std::string LevelData::fullCaptionTagged() const {
    std::string s = song();
    if (s.empty()) return {};
    std::string a = artist();
    if (a.empty()) return s;
    std::string t = trim(a);
    // "Artist (feat. Someone)" is captioned by the artist alone.
    size_t paren = a.find('(');
    // Cuts at the first parenthesis, and only if the text ends in one: "Foo (A) (B)" becomes
    // "Foo", while "Foo (A) Bar" stays whole. A name that begins with the parenthesis is kept,
    // because cutting at position 0 would leave nothing.
    if (!t.empty() && t.back() == ')' && paren != std::string::npos && paren > 0) t = trim(a.substr(0, paren));
    return t + " - " + s;
}

// Tags go last, so the parenthesis rule sees the tagged text: "<b>Foo (A)</b>" ends in ">" and
// keeps its "(A)".
std::string LevelData::fullCaption() const { return KvUtils::RemoveRichTags(fullCaptionTagged()); }

namespace P = prop;

// These go through group(), which finds the map from the property's owner. The accessors further
// down name their group directly, so there the property has to belong to the group it is read
// from.
std::string LevelData::author() const { return group(P::LevelSettings_author).GetString(P::LevelSettings_author); }
std::string LevelData::artist() const { return group(P::LevelSettings_artist).GetString(P::LevelSettings_artist); }
void LevelData::setArtist(const std::string& v) { group(P::LevelSettings_artist).Set(P::LevelSettings_artist.name, v); }
std::string LevelData::song() const { return group(P::LevelSettings_song).GetString(P::LevelSettings_song); }
SpecialArtistType LevelData::specialArtistType() const {
    return levelSettings.GetEnum<SpecialArtistType>(P::LevelSettings_specialArtistType);
}
std::string LevelData::previewImage() const { return levelSettings.GetString(P::LevelSettings_previewImage); }
void LevelData::setPreviewImage(const std::string& v) { levelSettings.Set(P::LevelSettings_previewImage.name, v); }
std::optional<std::string> LevelData::previewIcon() const {
    // Searches the map directly to tell "no icon given" from an empty text. A value kept as raw
    // JSON is no string and also counts as none.
    const PropertyValue* v = levelSettings.data.find(P::LevelSettings_previewIcon.name);
    if (!v || !As<std::string>(*v)) return std::nullopt;
    return *As<std::string>(*v);
}
void LevelData::setPreviewIcon(const std::string& v) { levelSettings.Set(P::LevelSettings_previewIcon.name, v); }
Color LevelData::previewIconColor() const { return levelSettings.GetColor(P::LevelSettings_previewIconColor); }
int LevelData::previewSongStart() const { return levelSettings.GetInt(P::LevelSettings_previewSongStart); }
int LevelData::previewSongDuration() const { return levelSettings.GetInt(P::LevelSettings_previewSongDuration); }
bool LevelData::seizureWarning() const { return levelSettings.GetToggle(P::LevelSettings_seizureWarning); }
std::string LevelData::levelDesc() const { return levelSettings.GetString(P::LevelSettings_levelDesc); }
std::string LevelData::levelTags() const { return levelSettings.GetString(P::LevelSettings_levelTags); }
std::string LevelData::artistPermission() const { return levelSettings.GetString(P::LevelSettings_artistPermission); }
void LevelData::setArtistPermission(const std::string& v) {
    levelSettings.Set(P::LevelSettings_artistPermission.name, v);
}
std::string LevelData::artistLinks() const { return levelSettings.GetString(P::LevelSettings_artistLinks); }
int LevelData::difficulty() const {
    // A level without the key has difficulty 0; the test comes first so that the getter is not
    // asked for a missing property.
    if (!levelSettings.Has(P::LevelSettings_difficulty.name)) return 0;
    return levelSettings.GetInt(P::LevelSettings_difficulty);
}
bool LevelData::separateCountdownTime() const {
    return levelSettings.GetToggle(P::LevelSettings_separateCountdownTime);
}

std::string LevelData::songFilename() const { return songSettings.GetString(P::SongSettings_songFilename); }
void LevelData::setSongFilename(const std::string& v) { songSettings.Set(P::SongSettings_songFilename.name, v); }
float LevelData::bpm() const { return songSettings.GetFloat(P::SongSettings_bpm); }
int LevelData::volume() const { return songSettings.GetInt(P::SongSettings_volume); }
int LevelData::pitch() const { return songSettings.GetInt(P::SongSettings_pitch); }
int LevelData::offset() const { return songSettings.GetInt(P::SongSettings_offset); }
HitSound LevelData::hitsound() const { return songSettings.GetEnum<HitSound>(P::SongSettings_hitsound); }
int LevelData::hitsoundVolume() const { return songSettings.GetInt(P::SongSettings_hitsoundVolume); }
int LevelData::countdownTicks() const { return songSettings.GetInt(P::SongSettings_countdownTicks); }

TrackColorType LevelData::trackColorType() const {
    return trackSettings.GetEnum<TrackColorType>(P::TrackSettings_trackColorType);
}
Color LevelData::trackColor() const { return trackSettings.GetColor(P::TrackSettings_trackColor); }
Color LevelData::secondaryTrackColor() const { return trackSettings.GetColor(P::TrackSettings_secondaryTrackColor); }
float LevelData::trackColorAnimDuration() const {
    // Read by way of its text, so a number that was stored in another kind still counts; what
    // cannot be parsed gives 0.
    return trackSettings.GetFloatThroughText(P::TrackSettings_trackColorAnimDuration.name);
}
TrackColorPulse LevelData::trackColorPulse() const {
    return trackSettings.GetEnum<TrackColorPulse>(P::TrackSettings_trackColorPulse);
}
int LevelData::trackPulseLength() const { return trackSettings.GetInt(P::TrackSettings_trackPulseLength); }
TrackStyle LevelData::trackStyle() const { return trackSettings.GetEnum<TrackStyle>(P::TrackSettings_trackStyle); }
TrackAnimationType LevelData::trackAnimation() const {
    return trackSettings.GetEnum<TrackAnimationType>(P::TrackSettings_trackAnimation);
}
float LevelData::trackBeatsAhead() const {
    return trackSettings.GetFloatThroughText(P::TrackSettings_beatsAhead.name);
}
TrackAnimationType2 LevelData::trackDisappearAnimation() const {
    return trackSettings.GetEnum<TrackAnimationType2>(P::TrackSettings_trackDisappearAnimation);
}
float LevelData::trackBeatsBehind() const {
    return trackSettings.GetFloatThroughText(P::TrackSettings_beatsBehind.name);
}

Color LevelData::backgroundColor() const { return backgroundSettings.GetColor(P::BackgroundSettings_backgroundColor); }
std::string LevelData::bgImage() const { return backgroundSettings.GetString(P::BackgroundSettings_bgImage); }
void LevelData::setBgImage(const std::string& v) { backgroundSettings.Set(P::BackgroundSettings_bgImage.name, v); }
Color LevelData::bgImageColor() const { return backgroundSettings.GetColor(P::BackgroundSettings_bgImageColor); }
Vec2 LevelData::bgParallax() const {
    // Rounds while the value is still a percentage, then scales: 33.33 becomes 33.3 and then
    // 0.333.
    return KvUtils::RoundThroughText(backgroundSettings.GetVector2(P::BackgroundSettings_parallax)) / 100.0f;
}
bool LevelData::bgTiling() const {
    // Shares one property with bgFitScreen: Tiled makes both true, Unscaled makes both false, and
    // any other mode only fits the screen.
    return backgroundSettings.GetEnum<BgDisplayMode>(P::BackgroundSettings_bgDisplayMode) == BgDisplayMode::Tiled;
}
bool LevelData::bgFitScreen() const {
    return backgroundSettings.GetEnum<BgDisplayMode>(P::BackgroundSettings_bgDisplayMode) != BgDisplayMode::Unscaled;
}
bool LevelData::bgLooping() const { return backgroundSettings.GetToggle(P::BackgroundSettings_loopBG); }
bool LevelData::bgLockRot() const { return backgroundSettings.GetToggle(P::BackgroundSettings_lockRot); }
float LevelData::unscaledSize() const {
    // A whole percentage turned into a factor: 150 gives 1.5.
    return float(backgroundSettings.GetInt(P::BackgroundSettings_unscaledSize)) / 100.0f;
}

CamMovementType LevelData::camRelativeTo() const {
    return cameraSettings.GetEnum<CamMovementType>(P::CameraSettings_relativeTo);
}
Vec2 LevelData::camPosition() const {
    return KvUtils::RoundThroughText(cameraSettings.GetVector2(P::CameraSettings_position));
}
float LevelData::camRotation() const { return cameraSettings.GetFloatThroughText(P::CameraSettings_rotation.name); }
int LevelData::camZoom() const { return cameraSettings.GetInt(P::CameraSettings_zoom); }

std::string LevelData::bgVideo() const { return miscSettings.GetString(P::MiscSettings_bgVideo); }
void LevelData::setBgVideo(const std::string& v) { miscSettings.Set(P::MiscSettings_bgVideo.name, v); }
bool LevelData::loopVideo() const { return miscSettings.GetToggle(P::MiscSettings_loopVideo); }
int LevelData::vidOffset() const { return miscSettings.GetInt(P::MiscSettings_vidOffset); }
bool LevelData::floorIconOutlines() const { return miscSettings.GetToggle(P::MiscSettings_floorIconOutlines); }
bool LevelData::stickToFloors() const { return miscSettings.GetToggle(P::MiscSettings_stickToFloors); }
platform::Ease LevelData::planetEase() const {
    // The stored number is cast straight across, so the schema's ease members must keep the same
    // numbering as platform::Ease.
    return platform::Ease(miscSettings.GetEnumValue(P::MiscSettings_planetEase.name));
}
int LevelData::planetEaseParts() const { return miscSettings.GetInt(P::MiscSettings_planetEaseParts); }

}  // namespace zt
