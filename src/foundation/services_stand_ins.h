// The least of the level files, menus and editor that start-up and the
// foundation's services need before those subsystems exist: the event type
// enumeration, a seam for building the event schema records, the error panel
// and the editor's level caption. The real subsystems fill the seams in.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/gcs.h"
#include "foundation/kv_enum.h"
#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform::json { class Value; }
namespace zt::platform::ui { class Text; class Button; }

namespace zt {

enum class LevelEventType {
    None = 0, SetSpeed, Twirl, Checkpoint, LevelSettings, SongSettings, TrackSettings, BackgroundSettings,
    CameraSettings, MiscSettings, MoveCamera, CustomBackground, ChangeTrack, ColorTrack, AnimateTrack, RecolorTrack,
    MoveTrack, AddDecoration, Flash, SetHitsound, SetFilter, SetPlanetRotation, HallOfMirrors, ShakeScreen,
    MoveDecorations, PositionTrack, RepeatEvents, Bloom, SetConditionalEvents
};
template <> struct EnumTraits<LevelEventType> {
    using T = LevelEventType;
    static constexpr std::string_view typeName = "LevelEventType";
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

// The level files subsystem turns one entry of the schema's "levelEvents" or
// "settings" list into its record. Until it installs this, the schema is only
// checked for its shape and the registries stay empty.
struct EventSchemaLink {
    static inline std::function<std::shared_ptr<LevelEventInfo>(const platform::json::Value& entry)> makeInfo;
};

// The editor's view of its level, for the rich presence.
struct EditorLink {
    // fullCaption of the editor's level (rich tags removed).
    static inline std::function<std::string()> levelCaption;
};

// The error panel: shows an error's text with a submit and an ignore button.
// Built from the constants asset's prefab_errorCanvas template; the menus
// subsystem replaces the template with its own look, this component stays.
class ErrorCanvas : public QorBase {
public:
    // Called with the report text when the player presses submit (the menus
    // hand it to the mail client).
    static inline std::function<void(const std::string&)> onSubmit;

    platform::Handle<platform::ui::Text> title;
    platform::Handle<platform::ui::Text> messageText;
    platform::Handle<platform::ui::Button> submitButton;
    platform::Handle<platform::ui::Button> ignoreButton;

    void ShowError(const std::string& message);
    const std::string& reportText() const { return reportText_; }
    int timesShown() const { return shown_; }

    // Registers the default panel template under `name` unless one exists.
    static void RegisterDefaultTemplate(const std::string& name);

private:
    bool setUp_ = false;
    int shown_ = 0;
    std::string reportText_;
};

}  // namespace zt
