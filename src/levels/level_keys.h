// Every event and settings property the game code reads, in one table. Code
// reads properties through these constants, and a test checks each one
// against the event schema, so a renamed or retyped row fails at once.
#pragma once
#include <array>
#include <string_view>

#include "foundation/level_enums.h"

namespace zt {

// Keeps the property list as one X-macro and expands it twice, so a row is written once and
// appears in two places. The first expansion turns each row into a named constexpr PropertyUse in
// namespace prop; the second gathers copies of those constants into kPropertyUses for code that
// walks the whole table. The constants must come before the array, because its initialisers refer
// to them. EditorConstants does not draw on the table: it spells out key strings by hand and sorts
// event types into two lists, one of which IsSoloType searches.
struct PropertyUse {
    // Needed to identify an entry, since keys repeat between owners: relativeTo expects
    // CamMovementType under CameraSettings and MoveCamera but DecPlacementType under
    // AddDecoration. Match entries by owner and name together.
    LevelEventType owner;   // an event type or a settings group
    // A view that owns no characters. In the table it points at a string literal made from the
    // row's key, which lives as long as the program; a PropertyUse built by hand needs text that
    // outlives it too.
    std::string_view name;  // the property's key
    PropertyType type;
    // Each Enum row in the table names its enumeration here. It is text and not a C++ type, so the
    // compiler accepts a misspelled name; the mistake shows only when the name is compared with
    // something.
    std::string_view enumName;  // for Enum: the enumeration the reader expects
    // Comes last and has a default so that the four values of a table row are enough to initialise
    // the struct. The macro below passes no fifth value, so the generated constants all hold
    // NotAssigned here; an entry that takes a second kind has to be written out with five values.
    PropertyType altType = PropertyType::NotAssigned;  // a second kind the reader also takes
};

// X(owner, name, kind, enumeration)
#define ZT_LEVEL_PROPERTY_USES(X)                                   \
    X(LevelSettings, author, String, "")                            \
    X(LevelSettings, artist, String, "")                            \
    X(LevelSettings, song, String, "")                              \
    X(LevelSettings, specialArtistType, Enum, "SpecialArtistType")  \
    X(LevelSettings, previewImage, File, "")                        \
    X(LevelSettings, previewIcon, File, "")                         \
    X(LevelSettings, previewIconColor, Color, "")                   \
    X(LevelSettings, previewSongStart, Int, "")                     \
    X(LevelSettings, previewSongDuration, Int, "")                  \
    X(LevelSettings, seizureWarning, Enum, "Toggle")                \
    X(LevelSettings, levelDesc, String, "")                         \
    X(LevelSettings, levelTags, String, "")                         \
    X(LevelSettings, artistPermission, File, "")                    \
    X(LevelSettings, artistLinks, String, "")                       \
    X(LevelSettings, difficulty, Rating, "")                        \
    X(LevelSettings, separateCountdownTime, Enum, "Toggle")         \
    X(SongSettings, songFilename, File, "")                         \
    X(SongSettings, bpm, Float, "")                                 \
    X(SongSettings, volume, Int, "")                                \
    X(SongSettings, pitch, Int, "")                                 \
    X(SongSettings, offset, Int, "")                                \
    X(SongSettings, hitsound, Enum, "HitSound")                     \
    X(SongSettings, hitsoundVolume, Int, "")                        \
    X(SongSettings, countdownTicks, Int, "")                        \
    X(TrackSettings, trackColorType, Enum, "TrackColorType")        \
    X(TrackSettings, trackColor, Color, "")                         \
    X(TrackSettings, secondaryTrackColor, Color, "")                \
    X(TrackSettings, trackColorAnimDuration, Float, "")             \
    X(TrackSettings, trackColorPulse, Enum, "TrackColorPulse")      \
    X(TrackSettings, trackPulseLength, Int, "")                     \
    X(TrackSettings, trackStyle, Enum, "TrackStyle")                \
    X(TrackSettings, trackAnimation, Enum, "TrackAnimationType")    \
    X(TrackSettings, beatsAhead, Float, "")                         \
    X(TrackSettings, trackDisappearAnimation, Enum, "TrackAnimationType2") \
    X(TrackSettings, beatsBehind, Float, "")                        \
    X(BackgroundSettings, backgroundColor, Color, "")               \
    X(BackgroundSettings, bgImage, File, "")                        \
    X(BackgroundSettings, bgImageColor, Color, "")                  \
    X(BackgroundSettings, parallax, Vector2, "")                    \
    X(BackgroundSettings, bgDisplayMode, Enum, "BgDisplayMode")     \
    X(BackgroundSettings, loopBG, Enum, "Toggle")                   \
    X(BackgroundSettings, lockRot, Enum, "Toggle")                  \
    X(BackgroundSettings, unscaledSize, Int, "")                    \
    X(CameraSettings, relativeTo, Enum, "CamMovementType")          \
    X(CameraSettings, position, Vector2, "")                        \
    X(CameraSettings, rotation, Float, "")                          \
    X(CameraSettings, zoom, Int, "")                                \
    X(MiscSettings, bgVideo, File, "")                              \
    X(MiscSettings, loopVideo, Enum, "Toggle")                      \
    X(MiscSettings, vidOffset, Int, "")                             \
    X(MiscSettings, floorIconOutlines, Enum, "Toggle")              \
    X(MiscSettings, stickToFloors, Enum, "Toggle")                  \
    X(MiscSettings, planetEase, Enum, "Ease")                       \
    X(MiscSettings, planetEaseParts, Int, "")                       \
    X(SetSpeed, speedType, Enum, "SpeedType")                       \
    X(SetSpeed, beatsPerMinute, Float, "")                          \
    X(SetSpeed, bpmMultiplier, Float, "")                           \
    X(MoveCamera, duration, Float, "")                              \
    X(MoveCamera, relativeTo, Enum, "CamMovementType")              \
    X(MoveCamera, position, Vector2, "")                            \
    X(MoveCamera, rotation, Float, "")                              \
    X(MoveCamera, zoom, Int, "")                                    \
    X(MoveCamera, ease, Enum, "Ease")                               \
    X(MoveCamera, angleOffset, Float, "")                           \
    X(MoveCamera, eventTag, String, "")                             \
    X(CustomBackground, color, Color, "")                           \
    X(CustomBackground, bgImage, File, "")                          \
    X(CustomBackground, imageColor, Color, "")                      \
    X(CustomBackground, parallax, Vector2, "")                      \
    X(CustomBackground, bgDisplayMode, Enum, "BgDisplayMode")       \
    X(CustomBackground, loopBG, Enum, "Toggle")                     \
    X(CustomBackground, unscaledSize, Int, "")                      \
    X(CustomBackground, lockRot, Enum, "Toggle")                    \
    X(CustomBackground, angleOffset, Float, "")                     \
    X(CustomBackground, eventTag, String, "")                       \
    X(ChangeTrack, trackColorType, Enum, "TrackColorType")          \
    X(ChangeTrack, trackColor, Color, "")                           \
    X(ChangeTrack, secondaryTrackColor, Color, "")                  \
    X(ChangeTrack, trackColorAnimDuration, Float, "")               \
    X(ChangeTrack, trackColorPulse, Enum, "TrackColorPulse")        \
    X(ChangeTrack, trackPulseLength, Int, "")                       \
    X(ChangeTrack, trackStyle, Enum, "TrackStyle")                  \
    X(ChangeTrack, trackAnimation, Enum, "TrackAnimationType")      \
    X(ChangeTrack, beatsAhead, Float, "")                           \
    X(ChangeTrack, trackDisappearAnimation, Enum, "TrackAnimationType2") \
    X(ChangeTrack, beatsBehind, Float, "")                          \
    X(ColorTrack, trackColorType, Enum, "TrackColorType")           \
    X(ColorTrack, trackColor, Color, "")                            \
    X(ColorTrack, secondaryTrackColor, Color, "")                   \
    X(ColorTrack, trackColorAnimDuration, Float, "")                \
    X(ColorTrack, trackColorPulse, Enum, "TrackColorPulse")         \
    X(ColorTrack, trackPulseLength, Int, "")                        \
    X(ColorTrack, trackStyle, Enum, "TrackStyle")                   \
    X(AnimateTrack, trackAnimation, Enum, "TrackAnimationType")     \
    X(AnimateTrack, beatsAhead, Float, "")                          \
    X(AnimateTrack, trackDisappearAnimation, Enum, "TrackAnimationType2") \
    X(AnimateTrack, beatsBehind, Float, "")                         \
    X(RecolorTrack, startTile, Tile, "")                            \
    X(RecolorTrack, endTile, Tile, "")                              \
    X(RecolorTrack, trackColorType, Enum, "TrackColorType")         \
    X(RecolorTrack, trackColor, Color, "")                          \
    X(RecolorTrack, secondaryTrackColor, Color, "")                 \
    X(RecolorTrack, trackColorAnimDuration, Float, "")              \
    X(RecolorTrack, trackColorPulse, Enum, "TrackColorPulse")       \
    X(RecolorTrack, trackPulseLength, Int, "")                      \
    X(RecolorTrack, trackStyle, Enum, "TrackStyle")                 \
    X(RecolorTrack, angleOffset, Float, "")                         \
    X(RecolorTrack, eventTag, String, "")                           \
    X(MoveTrack, startTile, Tile, "")                               \
    X(MoveTrack, endTile, Tile, "")                                 \
    X(MoveTrack, duration, Float, "")                               \
    X(MoveTrack, positionOffset, Vector2, "")                       \
    X(MoveTrack, rotationOffset, Float, "")                         \
    X(MoveTrack, scale, Int, "")                                    \
    X(MoveTrack, opacity, Int, "")                                  \
    X(MoveTrack, ease, Enum, "Ease")                                \
    X(MoveTrack, angleOffset, Float, "")                            \
    X(MoveTrack, eventTag, String, "")                              \
    X(AddDecoration, decorationImage, File, "")                     \
    X(AddDecoration, position, Vector2, "")                         \
    X(AddDecoration, relativeTo, Enum, "DecPlacementType")          \
    X(AddDecoration, pivotOffset, Vector2, "")                      \
    X(AddDecoration, rotation, Float, "")                           \
    X(AddDecoration, scale, Int, "")                                \
    X(AddDecoration, depth, Int, "")                                \
    X(AddDecoration, tag, String, "")                               \
    X(Flash, duration, Float, "")                                   \
    X(Flash, plane, Enum, "FlashPlane")                             \
    X(Flash, startColor, Color, "")                                 \
    X(Flash, startOpacity, Int, "")                                 \
    X(Flash, endColor, Color, "")                                   \
    X(Flash, endOpacity, Int, "")                                   \
    X(Flash, angleOffset, Float, "")                                \
    X(Flash, eventTag, String, "")                                  \
    X(SetHitsound, hitsound, Enum, "HitSound")                      \
    X(SetHitsound, hitsoundVolume, Int, "")                         \
    X(SetFilter, filter, Enum, "Filter")                            \
    X(SetFilter, enabled, Enum, "Toggle")                           \
    X(SetFilter, intensity, Int, "")                                \
    X(SetFilter, disableOthers, Enum, "Toggle")                     \
    X(SetFilter, angleOffset, Float, "")                            \
    X(SetFilter, eventTag, String, "")                              \
    X(SetPlanetRotation, ease, Enum, "Ease")                        \
    X(SetPlanetRotation, easeParts, Int, "")                        \
    X(HallOfMirrors, enabled, Enum, "Toggle")                       \
    X(HallOfMirrors, angleOffset, Float, "")                        \
    X(HallOfMirrors, eventTag, String, "")                          \
    X(ShakeScreen, duration, Float, "")                             \
    X(ShakeScreen, strength, Int, "")                               \
    X(ShakeScreen, intensity, Int, "")                              \
    X(ShakeScreen, fadeOut, Enum, "Toggle")                         \
    X(ShakeScreen, angleOffset, Float, "")                          \
    X(ShakeScreen, eventTag, String, "")                            \
    X(MoveDecorations, duration, Float, "")                         \
    X(MoveDecorations, tag, String, "")                             \
    X(MoveDecorations, positionOffset, Vector2, "")                 \
    X(MoveDecorations, rotationOffset, Float, "")                   \
    X(MoveDecorations, scale, Int, "")                              \
    X(MoveDecorations, ease, Enum, "Ease")                          \
    X(MoveDecorations, angleOffset, Float, "")                      \
    X(MoveDecorations, eventTag, String, "")                        \
    X(PositionTrack, positionOffset, Vector2, "")                   \
    X(PositionTrack, editorOnly, Enum, "Toggle")                    \
    X(RepeatEvents, repetitions, Int, "")                           \
    X(RepeatEvents, interval, Float, "")                            \
    X(RepeatEvents, tag, String, "")                                \
    X(Bloom, enabled, Enum, "Toggle")                               \
    X(Bloom, threshold, Int, "")                                    \
    X(Bloom, intensity, Int, "")                                    \
    X(Bloom, color, Color, "")                                      \
    X(Bloom, angleOffset, Float, "")                                \
    X(Bloom, eventTag, String, "")                                  \
    X(SetConditionalEvents, perfectTag, String, "")                 \
    X(SetConditionalEvents, hitTag, String, "")                     \
    X(SetConditionalEvents, barelyTag, String, "")                  \
    X(SetConditionalEvents, missTag, String, "")                    \
    X(SetConditionalEvents, lossTag, String, "")

// prop::SongSettings_bpm and so on.
namespace prop {
// Pastes owner and key into one identifier and turns the key into its string: X(MoveCamera, zoom,
// Int, "") becomes prop::MoveCamera_zoom with LevelEventType::MoveCamera, "zoom" and
// PropertyType::Int. Constant and string come from the same token, so they cannot drift apart, and
// renaming a key in the list breaks uses of the old constant at compile time. Two rows with the
// same owner and key would define one name twice and fail to compile. With inline, many source
// files can include the header and share one object per constant.
#define ZT_DEFINE_USE(owner, key, kind, en) \
    inline constexpr PropertyUse owner##_##key{LevelEventType::owner, #key, PropertyType::kind, en};
// The rows stand side by side with no separator, so the macro passed in must supply its own: a
// semicolon here, a comma in the array below. The list macro stays defined after this header, so
// other code can expand it again with a macro of its own.
ZT_LEVEL_PROPERTY_USES(ZT_DEFINE_USE)
#undef ZT_DEFINE_USE
}  // namespace prop

// One element per row, in list order. The length is deduced, so a new row needs no count changed,
// and the comma after the last element is allowed. Elements are copies: the first one has a
// different address from prop::LevelSettings_author although both hold the same values, so do not
// match entries by pointer.
inline constexpr PropertyUse kPropertyUses[] = {
#define ZT_LIST_USE(owner, key, kind, en) prop::owner##_##key,
    ZT_LEVEL_PROPERTY_USES(ZT_LIST_USE)
#undef ZT_LIST_USE
};

// The file's key names, the one-per-floor event types and the settings groups.
struct EditorConstants {
    static constexpr int qorvanFileVersion = 2;
    // This key and the next five, down to key_eventType, have no row in the property table, so
    // these literals are the only place in the header that fixes their spelling.
    static constexpr std::string_view key_pathData = "pathData";
    static constexpr std::string_view key_settings = "settings";
    static constexpr std::string_view key_actions = "actions";
    static constexpr std::string_view key_version = "version";
    static constexpr std::string_view key_floor = "floor";
    static constexpr std::string_view key_eventType = "eventType";
    // From here to key_planetEaseParts the constants follow the settings rows of the table, group
    // by group in the same order, starting with the sixteen of LevelSettings. Each string is typed
    // a second time and not derived from its row, so renaming a key means changing both places;
    // the compiler does not notice if only one changes.
    static constexpr std::string_view key_author = "author";
    static constexpr std::string_view key_artist = "artist";
    static constexpr std::string_view key_song = "song";
    static constexpr std::string_view key_specialArtistType = "specialArtistType";
    static constexpr std::string_view key_previewImage = "previewImage";
    static constexpr std::string_view key_previewIcon = "previewIcon";
    static constexpr std::string_view key_previewIconColor = "previewIconColor";
    static constexpr std::string_view key_previewSongStart = "previewSongStart";
    static constexpr std::string_view key_previewSongDuration = "previewSongDuration";
    static constexpr std::string_view key_seizureWarning = "seizureWarning";
    static constexpr std::string_view key_levelDesc = "levelDesc";
    static constexpr std::string_view key_levelTags = "levelTags";
    static constexpr std::string_view key_artistPermission = "artistPermission";
    static constexpr std::string_view key_artistLinks = "artistLinks";
    static constexpr std::string_view key_difficulty = "difficulty";
    static constexpr std::string_view key_separateCountdownTime = "separateCountdownTime";
    static constexpr std::string_view key_songFilename = "songFilename";
    // Fits SongSettings only. A SetSpeed event has beatsPerMinute and bpmMultiplier instead.
    static constexpr std::string_view key_bpm = "bpm";
    static constexpr std::string_view key_volume = "volume";
    static constexpr std::string_view key_pitch = "pitch";
    static constexpr std::string_view key_offset = "offset";
    static constexpr std::string_view key_hitsound = "hitsound";
    static constexpr std::string_view key_hitsoundVolume = "hitsoundVolume";
    static constexpr std::string_view key_countdownTicks = "countdownTicks";
    // The eleven track keys starting here serve several owners. ChangeTrack has all of them,
    // ColorTrack and RecolorTrack have the first seven, up to trackStyle, and AnimateTrack has the
    // last four, from trackAnimation on. The strings therefore have to agree with placed events as
    // well as with TrackSettings.
    static constexpr std::string_view key_trackColorType = "trackColorType";
    static constexpr std::string_view key_trackColor = "trackColor";
    static constexpr std::string_view key_secondaryTrackColor = "secondaryTrackColor";
    static constexpr std::string_view key_trackColorAnimDuration = "trackColorAnimDuration";
    static constexpr std::string_view key_trackColorPulse = "trackColorPulse";
    static constexpr std::string_view key_trackPulseLength = "trackPulseLength";
    static constexpr std::string_view key_trackStyle = "trackStyle";
    static constexpr std::string_view key_trackAnimation = "trackAnimation";
    // The track prefix belongs to the constant and not to the key, as with key_trackBeatsBehind
    // below, so search for the quoted text when tracing a key to its table row.
    static constexpr std::string_view key_trackBeatsAhead = "beatsAhead";
    static constexpr std::string_view key_trackDisappearAnimation = "trackDisappearAnimation";
    static constexpr std::string_view key_trackBeatsBehind = "beatsBehind";
    // Two background keys differ between the settings group and the CustomBackground event:
    // backgroundColor and bgImageColor here are color and imageColor there. The other six in this
    // group are spelled alike in both.
    static constexpr std::string_view key_backgroundColor = "backgroundColor";
    static constexpr std::string_view key_bgImage = "bgImage";
    static constexpr std::string_view key_bgImageColor = "bgImageColor";
    static constexpr std::string_view key_bgParallax = "parallax";
    static constexpr std::string_view key_bgDisplayMode = "bgDisplayMode";
    static constexpr std::string_view key_bgLooping = "loopBG";
    static constexpr std::string_view key_bgLockRot = "lockRot";
    static constexpr std::string_view key_unscaledSize = "unscaledSize";
    // The four camera keys are shared by CameraSettings and MoveCamera. AddDecoration also has
    // relativeTo, position and rotation, so the key alone does not tell which owner is meant.
    static constexpr std::string_view key_camRelativeTo = "relativeTo";
    static constexpr std::string_view key_camPosition = "position";
    static constexpr std::string_view key_camRotation = "rotation";
    static constexpr std::string_view key_camZoom = "zoom";
    static constexpr std::string_view key_bgVideo = "bgVideo";
    static constexpr std::string_view key_floorIconOutlines = "floorIconOutlines";
    static constexpr std::string_view key_stickToFloors = "stickToFloors";
    // Fits MiscSettings only, like the next key. SetPlanetRotation uses ease and easeParts.
    static constexpr std::string_view key_planetEase = "planetEase";
    static constexpr std::string_view key_planetEaseParts = "planetEaseParts";

    // The size has to be kept in step with the list by hand. One entry too many does not compile,
    // but one too few does: the spare element is then zero-initialised, and IsSoloType would
    // return true for whichever event type has the value 0. Twirl and Checkpoint belong here
    // although they have no rows in the property table, so the list cannot be derived from it.
    static constexpr std::array<LevelEventType, 11> soloTypes{
        LevelEventType::SetSpeed,          LevelEventType::Twirl,        LevelEventType::Checkpoint,
        LevelEventType::SetHitsound,       LevelEventType::ChangeTrack,  LevelEventType::ColorTrack,
        LevelEventType::AnimateTrack,      LevelEventType::RepeatEvents, LevelEventType::SetPlanetRotation,
        LevelEventType::PositionTrack,     LevelEventType::SetConditionalEvents};
    // None of these six is in soloTypes, so IsSoloType is false for a settings group. The order is
    // not that of the property table, which starts with LevelSettings, so do not use an index from
    // one in the other. The size follows the same rule as above.
    static constexpr std::array<LevelEventType, 6> settingsTypes{
        LevelEventType::SongSettings,       LevelEventType::LevelSettings,  LevelEventType::TrackSettings,
        LevelEventType::BackgroundSettings, LevelEventType::CameraSettings, LevelEventType::MiscSettings};

    // Compares against the eleven entries one by one, so their order does not affect the answer.
    // Being constexpr, it can also be used in a static_assert or other constant expression.
    static constexpr bool IsSoloType(LevelEventType t) {
        for (auto s : soloTypes)
            if (s == t) return true;
        // Reached by any type that is not listed, such as MoveTrack or RecolorTrack. A newly added
        // event type also counts as not solo until it is put into soloTypes.
        return false;
    }
};

}  // namespace zt
