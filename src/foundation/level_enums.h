// The kinds whose member names level files carry, shared by the floors, the
// effects, the level files and the editor, and a table from an enumeration's
// name to its members so the event schema can name them ("Enum:Toggle").
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/kv_enum.h"
#include "foundation/level_event_type.h"

namespace zt {

// Pairs a member's spelling with its value, so renaming a member also changes the text that is
// matched. Each specialisation declares the alias T for it.
#define ZT_ENUM_MEMBER(T, m) {#m, T::m}

// Has traits but no entry in the FindEnumInfo table, so it can't be looked up by name there;
// PropertyType and ControlType are alike in this.
enum class LevelEventExecutionTime { OnPrebar = 0, OnBar = 1, Special = 2 };
template <> struct EnumTraits<LevelEventExecutionTime> {
    using T = LevelEventExecutionTime;
    static constexpr std::string_view typeName = "LevelEventExecutionTime";
    // The array size is written by hand here and in the traits below. A new member needs both an
    // entry and a higher count: too many entries fail to compile, while too few leave
    // value-initialised entries at the end.
    static constexpr std::array<EnumMember<T>, 3> members{
        {ZT_ENUM_MEMBER(T, OnPrebar), ZT_ENUM_MEMBER(T, OnBar), ZT_ENUM_MEMBER(T, Special)}};
};

// Counts up from NotAssigned, which is what a value-initialised PropertyType holds, to Rating at
// 11.
enum class PropertyType { NotAssigned = 0, Bool, Int, Float, String, Color, File, Enum, Vector2, Tile, Export, Rating };
template <> struct EnumTraits<PropertyType> {
    using T = PropertyType;
    static constexpr std::string_view typeName = "PropertyType";
    static constexpr std::array<EnumMember<T>, 12> members{
        {ZT_ENUM_MEMBER(T, NotAssigned), ZT_ENUM_MEMBER(T, Bool), ZT_ENUM_MEMBER(T, Int), ZT_ENUM_MEMBER(T, Float),
         ZT_ENUM_MEMBER(T, String), ZT_ENUM_MEMBER(T, Color), ZT_ENUM_MEMBER(T, File), ZT_ENUM_MEMBER(T, Enum),
         ZT_ENUM_MEMBER(T, Vector2), ZT_ENUM_MEMBER(T, Tile), ZT_ENUM_MEMBER(T, Export), ZT_ENUM_MEMBER(T, Rating)}};
};

// Numbered separately from PropertyType: File is 5 here and 6 there, so a value can't be cast from
// one to the other.
enum class ControlType { NotAssigned = 0, InputField, ColorPicker, Dropdown, ToggleGroup, File, Hidden };
template <> struct EnumTraits<ControlType> {
    using T = ControlType;
    static constexpr std::string_view typeName = "ControlType";
    static constexpr std::array<EnumMember<T>, 7> members{
        {ZT_ENUM_MEMBER(T, NotAssigned), ZT_ENUM_MEMBER(T, InputField), ZT_ENUM_MEMBER(T, ColorPicker),
         ZT_ENUM_MEMBER(T, Dropdown), ZT_ENUM_MEMBER(T, ToggleGroup), ZT_ENUM_MEMBER(T, File),
         ZT_ENUM_MEMBER(T, Hidden)}};
};

// Enabled is 0, the reverse of a bool. Compare with Toggle::Enabled instead of casting, since a
// cast from true gives Disabled.
enum class Toggle { Enabled = 0, Disabled = 1 };
template <> struct EnumTraits<Toggle> {
    using T = Toggle;
    // This text becomes the key in the FindEnumInfo table, so a schema entry must spell it
    // exactly, letter case included.
    static constexpr std::string_view typeName = "Toggle";
    static constexpr std::array<EnumMember<T>, 2> members{{ZT_ENUM_MEMBER(T, Enabled), ZT_ENUM_MEMBER(T, Disabled)}};
};

// A zero-initialised value means Bpm, not the absence of a speed.
enum class SpeedType { Bpm = 0, Multiplier = 1 };
template <> struct EnumTraits<SpeedType> {
    using T = SpeedType;
    static constexpr std::string_view typeName = "SpeedType";
    static constexpr std::array<EnumMember<T>, 2> members{{ZT_ENUM_MEMBER(T, Bpm), ZT_ENUM_MEMBER(T, Multiplier)}};
};

// The values are plain choices and not flags: 1 | 2 gives 3, which names no member.
enum class SpecialArtistType { None = 0, AuthorIsArtist = 1, PublicLicense = 2 };
template <> struct EnumTraits<SpecialArtistType> {
    using T = SpecialArtistType;
    static constexpr std::string_view typeName = "SpecialArtistType";
    static constexpr std::array<EnumMember<T>, 3> members{
        {ZT_ENUM_MEMBER(T, None), ZT_ENUM_MEMBER(T, AuthorIsArtist), ZT_ENUM_MEMBER(T, PublicLicense)}};
};

// None comes last, with value 6, unlike the enumerations here that start with None. Zero means
// Hat, so silence must be asked for by name.
enum class HitSound { Hat = 0, Kick, Shaker, Sizzle, Chuck, ShakerLoud, None };
template <> struct EnumTraits<HitSound> {
    using T = HitSound;
    static constexpr std::string_view typeName = "HitSound";
    static constexpr std::array<EnumMember<T>, 7> members{
        {ZT_ENUM_MEMBER(T, Hat), ZT_ENUM_MEMBER(T, Kick), ZT_ENUM_MEMBER(T, Shaker), ZT_ENUM_MEMBER(T, Sizzle),
         ZT_ENUM_MEMBER(T, Chuck), ZT_ENUM_MEMBER(T, ShakerLoud), ZT_ENUM_MEMBER(T, None)}};
};

// The values follow the order of declaration, and EnumInfo::parseExact accepts them as digits ("4"
// is Switch). Inserting a member in the middle would change what such texts mean, so new ones
// belong at the end.
enum class TrackColorType { Single = 0, Stripes, Glow, Blink, Switch, Rainbow };
template <> struct EnumTraits<TrackColorType> {
    using T = TrackColorType;
    static constexpr std::string_view typeName = "TrackColorType";
    static constexpr std::array<EnumMember<T>, 6> members{
        {ZT_ENUM_MEMBER(T, Single), ZT_ENUM_MEMBER(T, Stripes), ZT_ENUM_MEMBER(T, Glow), ZT_ENUM_MEMBER(T, Blink),
         ZT_ENUM_MEMBER(T, Switch), ZT_ENUM_MEMBER(T, Rainbow)}};
};

// None is 0, so a value-initialised pulse has no direction.
enum class TrackColorPulse { None = 0, Forward, Backward };
template <> struct EnumTraits<TrackColorPulse> {
    using T = TrackColorPulse;
    static constexpr std::string_view typeName = "TrackColorPulse";
    static constexpr std::array<EnumMember<T>, 3> members{
        {ZT_ENUM_MEMBER(T, None), ZT_ENUM_MEMBER(T, Forward), ZT_ENUM_MEMBER(T, Backward)}};
};

// Neon is 1 here and 21 in Filter; member names repeat across enumerations, so a name or number
// means something only together with its type.
enum class TrackStyle { Standard = 0, Neon, NeonLight, Basic, Gems };
template <> struct EnumTraits<TrackStyle> {
    using T = TrackStyle;
    static constexpr std::string_view typeName = "TrackStyle";
    static constexpr std::array<EnumMember<T>, 5> members{{ZT_ENUM_MEMBER(T, Standard), ZT_ENUM_MEMBER(T, Neon),
                                                           ZT_ENUM_MEMBER(T, NeonLight), ZT_ENUM_MEMBER(T, Basic),
                                                           ZT_ENUM_MEMBER(T, Gems)}};
};

// The underscores are part of the member names: parseExact matches "Assemble_Far" but not
// "AssembleFar".
enum class TrackAnimationType { None = 0, Assemble, Assemble_Far, Extend, Grow, Grow_Spin, Fade, Drop, Rise };
template <> struct EnumTraits<TrackAnimationType> {
    using T = TrackAnimationType;
    static constexpr std::string_view typeName = "TrackAnimationType";
    static constexpr std::array<EnumMember<T>, 9> members{
        {ZT_ENUM_MEMBER(T, None), ZT_ENUM_MEMBER(T, Assemble), ZT_ENUM_MEMBER(T, Assemble_Far),
         ZT_ENUM_MEMBER(T, Extend), ZT_ENUM_MEMBER(T, Grow), ZT_ENUM_MEMBER(T, Grow_Spin), ZT_ENUM_MEMBER(T, Fade),
         ZT_ENUM_MEMBER(T, Drop), ZT_ENUM_MEMBER(T, Rise)}};
};

// Runs parallel to TrackAnimationType from 0 to 6: Scatter and Assemble are both 1, and Fade is 6
// in both. Drop (7) and Rise (8) have no counterpart here.
enum class TrackAnimationType2 { None = 0, Scatter, Scatter_Far, Retract, Shrink, Shrink_Spin, Fade };
template <> struct EnumTraits<TrackAnimationType2> {
    using T = TrackAnimationType2;
    static constexpr std::string_view typeName = "TrackAnimationType2";
    static constexpr std::array<EnumMember<T>, 7> members{
        {ZT_ENUM_MEMBER(T, None), ZT_ENUM_MEMBER(T, Scatter), ZT_ENUM_MEMBER(T, Scatter_Far),
         ZT_ENUM_MEMBER(T, Retract), ZT_ENUM_MEMBER(T, Shrink), ZT_ENUM_MEMBER(T, Shrink_Spin),
         ZT_ENUM_MEMBER(T, Fade)}};
};

// Tile is 1 and Global 2 here, while DecPlacementType has them at 0 and 1. Convert between the two
// by member and not by number.
enum class CamMovementType { Player = 0, Tile, Global, LastPosition };
template <> struct EnumTraits<CamMovementType> {
    using T = CamMovementType;
    static constexpr std::string_view typeName = "CamMovementType";
    static constexpr std::array<EnumMember<T>, 4> members{{ZT_ENUM_MEMBER(T, Player), ZT_ENUM_MEMBER(T, Tile),
                                                           ZT_ENUM_MEMBER(T, Global),
                                                           ZT_ENUM_MEMBER(T, LastPosition)}};
};

// Zero means Tile, so a value-initialised placement is relative to a tile and not global.
enum class DecPlacementType { Tile = 0, Global, RedPlanet, BluePlanet };
template <> struct EnumTraits<DecPlacementType> {
    using T = DecPlacementType;
    static constexpr std::string_view typeName = "DecPlacementType";
    static constexpr std::array<EnumMember<T>, 4> members{{ZT_ENUM_MEMBER(T, Tile), ZT_ENUM_MEMBER(T, Global),
                                                           ZT_ENUM_MEMBER(T, RedPlanet),
                                                           ZT_ENUM_MEMBER(T, BluePlanet)}};
};

// Zero means FitToScreen, which is therefore what value-initialisation gives.
enum class BgDisplayMode { FitToScreen = 0, Unscaled, Tiled };
template <> struct EnumTraits<BgDisplayMode> {
    using T = BgDisplayMode;
    static constexpr std::string_view typeName = "BgDisplayMode";
    static constexpr std::array<EnumMember<T>, 3> members{
        {ZT_ENUM_MEMBER(T, FitToScreen), ZT_ENUM_MEMBER(T, Unscaled), ZT_ENUM_MEMBER(T, Tiled)}};
};

// Zero means ThisTile; Start and End are 1 and 2.
enum class TileRelativeTo { ThisTile = 0, Start, End };
template <> struct EnumTraits<TileRelativeTo> {
    using T = TileRelativeTo;
    static constexpr std::string_view typeName = "TileRelativeTo";
    static constexpr std::array<EnumMember<T>, 3> members{
        {ZT_ENUM_MEMBER(T, ThisTile), ZT_ENUM_MEMBER(T, Start), ZT_ENUM_MEMBER(T, End)}};
};

// Foreground is 0, so testing the value as a truth value would single out Background.
enum class FlashPlane { Foreground = 0, Background };
template <> struct EnumTraits<FlashPlane> {
    using T = FlashPlane;
    static constexpr std::string_view typeName = "FlashPlane";
    static constexpr std::array<EnumMember<T>, 2> members{
        {ZT_ENUM_MEMBER(T, Foreground), ZT_ENUM_MEMBER(T, Background)}};
};

// Values run without gaps from Grayscale at 0 to Weird3D at 25, which matches the 26 entries in
// the traits.
enum class Filter {
    Grayscale = 0, Sepia, Invert, VHS, EightiesTV, FiftiesTV, Arcade, LED, Rain, Blizzard, PixelSnow, Compression,
    Glitch, Pixelate, Waves, Static, Grain, MotionBlur, Fisheye, Aberration, Drawing, Neon, Handheld, NightVision,
    Funk, Weird3D
};
template <> struct EnumTraits<Filter> {
    using T = Filter;
    static constexpr std::string_view typeName = "Filter";
    // Entries are in declaration order, and makeInfo copies that order into EnumInfo::members, so
    // anything that walks the list meets the filters in this sequence.
    static constexpr std::array<EnumMember<T>, 26> members{
        {ZT_ENUM_MEMBER(T, Grayscale),   ZT_ENUM_MEMBER(T, Sepia),      ZT_ENUM_MEMBER(T, Invert),
         ZT_ENUM_MEMBER(T, VHS),         ZT_ENUM_MEMBER(T, EightiesTV), ZT_ENUM_MEMBER(T, FiftiesTV),
         ZT_ENUM_MEMBER(T, Arcade),      ZT_ENUM_MEMBER(T, LED),        ZT_ENUM_MEMBER(T, Rain),
         ZT_ENUM_MEMBER(T, Blizzard),    ZT_ENUM_MEMBER(T, PixelSnow),  ZT_ENUM_MEMBER(T, Compression),
         ZT_ENUM_MEMBER(T, Glitch),      ZT_ENUM_MEMBER(T, Pixelate),   ZT_ENUM_MEMBER(T, Waves),
         ZT_ENUM_MEMBER(T, Static),      ZT_ENUM_MEMBER(T, Grain),      ZT_ENUM_MEMBER(T, MotionBlur),
         ZT_ENUM_MEMBER(T, Fisheye),     ZT_ENUM_MEMBER(T, Aberration), ZT_ENUM_MEMBER(T, Drawing),
         ZT_ENUM_MEMBER(T, Neon),        ZT_ENUM_MEMBER(T, Handheld),   ZT_ENUM_MEMBER(T, NightVision),
         ZT_ENUM_MEMBER(T, Funk),        ZT_ENUM_MEMBER(T, Weird3D)}};
};

#undef ZT_ENUM_MEMBER

// One enumeration as the schema and the level files see it: its name and its
// members in declaration order.
struct EnumInfo {
    // The same text as the key under which the table stores this object.
    std::string name;
    // Each pair holds a name and its value. Lookups scan from the front, so if two names shared a
    // value, nameOf would give the first.
    std::vector<std::pair<std::string, int>> members;

    // The member's name; empty when the value names none.
    std::string_view nameOf(int value) const;
    // The value of the member named exactly (case counts), or of the member
    // whose value a text of decimal digits gives; false when there is none.
    bool parseExact(std::string_view text, int& value) const;
    // Checks against the members themselves and not a range, so it also holds for enumerations
    // with gaps in their values.
    bool hasValue(int value) const;
};

// The enumerations rows may name: "Ease" is the tweening layer's eases.
const EnumInfo* FindEnumInfo(std::string_view name);
// Dereferences the lookup's result without a test, so E must be one of the types added in table().
// Toggle works; PropertyType, which has traits but isn't added, would dereference null.
template <class E> const EnumInfo& EnumInfoOf() { return *FindEnumInfo(EnumTraits<E>::typeName); }

}  // namespace zt
