// The enumeration of level event types; start-up loads an editor icon per value.
#pragma once
#include <array>
#include <string_view>

#include "foundation/kv_enum.h"

namespace zt {

// Gives every kind of level event a number and a text name, so that code can go between the two
// through the EnumTraits helpers. The enum fixes the numbers, counting up from None at 0 to
// SetConditionalEvents at 28, and the table after it pairs each with its spelling. The two lists
// are kept by hand and must grow together.
enum class LevelEventType {
    None = 0, SetSpeed, Twirl, Checkpoint, LevelSettings, SongSettings, TrackSettings, BackgroundSettings,
    CameraSettings, MiscSettings, MoveCamera, CustomBackground, ChangeTrack, ColorTrack, AnimateTrack, RecolorTrack,
    MoveTrack, AddDecoration, Flash, SetHitsound, SetFilter, SetPlanetRotation, HallOfMirrors, ShakeScreen,
    MoveDecorations, PositionTrack, RepeatEvents, Bloom, SetConditionalEvents
};
template <> struct EnumTraits<LevelEventType> {
    using T = LevelEventType;
    static constexpr std::string_view typeName = "LevelEventType";
    // The size is written out, so a new enumerator needs both a row and a higher count. A count
    // raised without its row leaves a last entry with an empty name and value 0, which is None.
    static constexpr std::array<EnumMember<T>, 29> members{{
        {"None", T::None}, {"SetSpeed", T::SetSpeed}, {"Twirl", T::Twirl}, {"Checkpoint", T::Checkpoint},
        {"LevelSettings", T::LevelSettings}, {"SongSettings", T::SongSettings}, {"TrackSettings", T::TrackSettings},
        {"BackgroundSettings", T::BackgroundSettings}, {"CameraSettings", T::CameraSettings},
        {"MiscSettings", T::MiscSettings}, {"MoveCamera", T::MoveCamera}, {"CustomBackground", T::CustomBackground},
        {"ChangeTrack", T::ChangeTrack}, {"ColorTrack", T::ColorTrack}, {"AnimateTrack", T::AnimateTrack},
        {"RecolorTrack", T::RecolorTrack}, {"MoveTrack", T::MoveTrack}, {"AddDecoration", T::AddDecoration},
        {"Flash", T::Flash}, {"SetHitsound", T::SetHitsound}, {"SetFilter", T::SetFilter},
        {"SetPlanetRotation", T::SetPlanetRotation}, {"HallOfMirrors", T::HallOfMirrors},
        {"ShakeScreen", T::ShakeScreen}, {"MoveDecorations", T::MoveDecorations},
        {"PositionTrack", T::PositionTrack}, {"RepeatEvents", T::RepeatEvents}, {"Bloom", T::Bloom},
        {"SetConditionalEvents", T::SetConditionalEvents},
    }};
};

}  // namespace zt
