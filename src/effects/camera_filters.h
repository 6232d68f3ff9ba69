// The level camera's full-screen filters: one image-pass component per Filter
// kind, each switched by its enabled flag and driven by one strength value
// (`param`, whose meaning depends on the kind), and the table from kind to the
// camera's component that the filter effects switch through.
#pragma once
#include "core/scr_controller.h"
#include <array>
#include <memory>
#include <optional>

#include "foundation/level_enums.h"
#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform {
class Material;
class RenderTexture;
class GameObject;
}  // namespace zt::platform

namespace zt {

constexpr int kFilterCount = 26;

class CameraFilter : public QorBase {
public:
    // The strength: tracking distortion (VHS), cell size in pixels (LED), rain
    // intensity, snow speed (Blizzard), snow threshold (PixelSnow), artefact
    // amount, pixel size, wave intensity, noise strength, grain amount, velocity
    // scale (MotionBlur), distortion (Fisheye), colour offset (Aberration), mix
    // of the drawing; unused by the kinds that are only switched.
    float param = 0;

    virtual Filter kind() const = 0;

    // The kinds whose value is kept for all instances and copied into `param`
    // every frame: Pixelate, Waves, Static, Grain, Fisheye, Aberration.
    static bool hasSharedValue(Filter k);
    static float sharedValue(Filter k);
    static void setSharedValue(Filter k, float v);
    // Back to the defaults (a new game session; tests).
    static void resetSharedValues();
    static float defaultParam(Filter k);

    void update() override;
    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;

protected:
    // Extra uniforms of a kind, set before its pass runs.
    virtual void setUniforms(platform::Material& m, platform::RenderTexture* src);
    platform::Material* material();

private:
    std::shared_ptr<platform::Material> material_;
};

template <Filter K>
class CameraFilterOf : public CameraFilter {
public:
    CameraFilterOf() { param = defaultParam(K); }
    Filter kind() const override { return K; }
};

using GrayscaleFilter = CameraFilterOf<Filter::Grayscale>;
using SepiaFilter = CameraFilterOf<Filter::Sepia>;
using InvertFilter = CameraFilterOf<Filter::Invert>;
using VhsFilter = CameraFilterOf<Filter::VHS>;
using EightiesTvFilter = CameraFilterOf<Filter::EightiesTV>;
using FiftiesTvFilter = CameraFilterOf<Filter::FiftiesTV>;
using ArcadeFilter = CameraFilterOf<Filter::Arcade>;
using LedFilter = CameraFilterOf<Filter::LED>;
using RainFilter = CameraFilterOf<Filter::Rain>;
using PixelSnowFilter = CameraFilterOf<Filter::PixelSnow>;
using CompressionFilter = CameraFilterOf<Filter::Compression>;
using GlitchFilter = CameraFilterOf<Filter::Glitch>;
using PixelateFilter = CameraFilterOf<Filter::Pixelate>;
using WavesFilter = CameraFilterOf<Filter::Waves>;
using StaticFilter = CameraFilterOf<Filter::Static>;
using GrainFilter = CameraFilterOf<Filter::Grain>;
using FisheyeFilter = CameraFilterOf<Filter::Fisheye>;
using AberrationFilter = CameraFilterOf<Filter::Aberration>;
using DrawingFilter = CameraFilterOf<Filter::Drawing>;
using NeonFilter = CameraFilterOf<Filter::Neon>;
using HandheldFilter = CameraFilterOf<Filter::Handheld>;
using NightVisionFilter = CameraFilterOf<Filter::NightVision>;
using FunkFilter = CameraFilterOf<Filter::Funk>;
using Weird3DFilter = CameraFilterOf<Filter::Weird3D>;

// Blowing snow; `snowFade` (0..1) is the snow's opacity, which the blizzard
// tween effect fades.
class BlizzardFilter : public CameraFilterOf<Filter::Blizzard> {
public:
    float snowFade = 1;

protected:
    void setUniforms(platform::Material& m, platform::RenderTexture* src) override;
};

// The camera's motion blur: each output keeps `param` (the velocity scale,
// capped at 0.9) of the previous one.
class MotionBlurFilter : public CameraFilterOf<Filter::MotionBlur> {
public:
    void onDisable() override;
    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;

private:
    std::unique_ptr<platform::RenderTexture> history_;
};

// The parameter a SetFilter intensity v gives a kind; none for the kinds that
// are only switched (MotionBlur is handled by the caller).
std::optional<float> filterParamForIntensity(Filter k, float v);

// Kind to component on the level camera; an entry reads empty when the camera
// has no component of that kind or it was destroyed.
struct FilterTable {
    std::array<platform::Handle<CameraFilter>, kFilterCount> comps{};
    CameraFilter* get(Filter k) const {
        const int i = int(k);
        return i >= 0 && i < kFilterCount ? comps[size_t(i)].get() : nullptr;
    }
};

// Looks the camera object's filter components up (never creates them).
FilterTable MakeNewFilterDictionary(platform::GameObject* cameraObject);

// The level camera's object: the follow camera's, else the main camera's.
platform::GameObject* levelCameraObject();

// Gives the camera object every filter, the bloom and the hall of mirrors that
// it lacks, all switched off, in image-pass order: hall of mirrors, bloom,
// then the filters in kind order.
void addCameraFilters(platform::GameObject* cameraObject);

// The play controller's table (scrController::filterToComp) for the current
// level camera, rebuilt when the camera changes; a scene without a controller
// keeps one here. The camera gets its filter pack on first use.
FilterTable filterToComp();

// What the controller's MakeNewFilterDictionary keeps: the camera gets its
// filter pack, then its components are looked up by kind.
scrController::FilterSlots filterSlotsOf(platform::GameObject* cameraObject);
static_assert(kFilterCount == scrController::kFilterKinds);

}  // namespace zt
