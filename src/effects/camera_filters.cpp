/*
 * Runs the level camera's full-screen filters and finds the component for each kind.
 * addCameraFilters puts one disabled component per kind on the camera, and the lookup functions
 * collect them into a table that effects use to switch and drive them. Each frame an enabled
 * filter may refresh its strength from a store shared by all instances, then draws the source
 * through its own material into the destination. Motion blur also keeps its last output as a
 * history image. Without a shader the picture is passed on unchanged.
 */
#include "effects/camera_filters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "effects/bloom.h"
#include "effects/filter_shaders.h"
#include "effects/hall_of_mirrors.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"

namespace zt {

using namespace platform;

namespace {

// Positions follow the numeric order of Filter, so a new kind in the middle of the enum needs its
// value at the same place here. Too short a list would still compile, with zeros at the end.
constexpr std::array<float, kFilterCount> kDefaults = {
    0, 0, 0, 0.1f /*VHS*/, 0, 0, 0, 4 /*LED*/, 0.25f /*Rain*/, 1 /*Blizzard*/, 0.95f /*PixelSnow*/,
    1.5f /*Compression*/, 0, 4 /*Pixelate*/, 5 /*Waves*/, 0.5f /*Static*/, 16 /*Grain*/, 0.375f /*MotionBlur*/,
    0.5f /*Fisheye*/, 0.01f /*Aberration*/, 1 /*Drawing*/, 0, 0, 0, 0, 0};

// A static inside the function is built on first use, so filters constructed during program
// start-up also find the defaults in place.
std::array<float, kFilterCount>& shared() {
    static std::array<float, kFilterCount> v = kDefaults;
    return v;
}

bool validKind(Filter k) { return int(k) >= 0 && int(k) < kFilterCount; }

// Expands to one addOne call per kind, left to right, which fixes the order of the components.
// Blizzard and MotionBlur get their own subclasses; the other kinds use the plain template.
template <Filter... K>
void addKinds(GameObject* go, std::integer_sequence<Filter, K...>) {
    // The argument is a null pointer that only carries the component type and is never
    // dereferenced.
    auto addOne = [go](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        // A component that is already there keeps its enabled flag and values, so adding the pack
        // twice changes nothing.
        if (go->getComponent<T>()) return;
        go->addComponent<T>()->setEnabled(false);
    };
    (addOne(static_cast<std::conditional_t<K == Filter::Blizzard, BlizzardFilter,
                                           std::conditional_t<K == Filter::MotionBlur, MotionBlurFilter,
                                                              CameraFilterOf<K>>>*>(nullptr)),
     ...);
}

template <int... I>
constexpr auto allKinds(std::integer_sequence<int, I...>) {
    return std::integer_sequence<Filter, Filter(I)...>{};
}

}  // namespace

// For these kinds a direct write to param lasts only until the next update; change them through
// setSharedValue instead. The other kinds keep param per component.
bool CameraFilter::hasSharedValue(Filter k) {
    switch (k) {
        case Filter::Pixelate: case Filter::Waves: case Filter::Static:
        case Filter::Grain: case Filter::Fisheye: case Filter::Aberration: return true;
        default: return false;
    }
}

float CameraFilter::sharedValue(Filter k) { return validKind(k) ? shared()[size_t(k)] : 0.0f; }
void CameraFilter::setSharedValue(Filter k, float v) {
    if (validKind(k)) shared()[size_t(k)] = v;
}
void CameraFilter::resetSharedValues() { shared() = kDefaults; }
float CameraFilter::defaultParam(Filter k) { return validKind(k) ? kDefaults[size_t(k)] : 0.0f; }

void CameraFilter::update() {
    if (hasSharedValue(kind())) param = sharedValue(kind());
}

// Created on first use and kept per component, so two filters never overwrite each other's
// uniforms. While the shader is missing, each call tries again.
Material* CameraFilter::material() {
    if (!material_) {
        auto shader = filterShader(kind());
        if (shader) material_ = Material::create(shader);
    }
    return material_.get();
}

void CameraFilter::setUniforms(Material&, RenderTexture*) {}

bool CameraFilter::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    // Always an image pass: a false here would drop the whole kind from every
    // camera's chain for good.
    if (!src) return true;
    Material* m = material();
    if (!m) {
        Graphics::blit(src, dst);
        return true;
    }
    m->setFloat("_Param", param);
    // Runs after _Param is set, so a subclass can add to it or replace it.
    setUniforms(*m, src);
    Graphics::blit(src, dst, m, 0);
    return true;
}

void BlizzardFilter::setUniforms(Material& m, RenderTexture*) { m.setFloat("_Fade", snowFade); }

// Dropping the history makes a re-enabled blur start from the current picture instead of a trail
// from before it was switched off.
void MotionBlurFilter::onDisable() { history_.reset(); }

bool MotionBlurFilter::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    if (!src) return true;
    Material* m = material();
    // On the first frame, or after a change of size or format, the history is filled with the
    // current source, so the first blend has no empty or stretched image in it.
    if (!history_ || history_->width() != src->width() || history_->height() != src->height() ||
        history_->format() != src->format()) {
        history_ = std::make_unique<RenderTexture>(src->width(), src->height(), 0, src->format());
        Graphics::blit(src, history_.get());
    }
    if (!m) {
        Graphics::blit(src, dst);
        return true;
    }
    m->setFloat("_Param", param);
    m->setTexture("_History", static_cast<const Texture*>(history_.get()));
    Graphics::blit(src, dst, m, 0);
    // The blended output is stored, not the source, so older pictures fade step by step: at a
    // strength of 0.375 a picture counts for 0.375 in the next output and about 0.14 in the one
    // after.
    Graphics::blit(dst, history_.get());
    return true;
}

// An empty result means the kind has no strength to set, which is different from a strength of 0.
std::optional<float> filterParamForIntensity(Filter k, float v) {
    switch (k) {
        case Filter::VHS: return 0.212f * v;
        case Filter::LED: {
            // Halves go to the even integer, whatever the rounding mode.
            const float x = v * 5.0f, lo = std::floor(x);
            // An intensity of 0.5 gives 2.5 and stays at 2, while 1.5 gives 7.5 and goes up to 8,
            // because 7 is odd.
            long n = long(lo);
            if (x - lo > 0.5f || (x - lo == 0.5f && n % 2 != 0)) ++n;
            return float(n);
        }
        case Filter::Rain: return 0.5f * v;
        case Filter::Blizzard: return v;
        case Filter::PixelSnow: return 0.9f + 0.1f * v;
        case Filter::Compression: return 3.0f * v;
        case Filter::Pixelate: return 4.0f * v;
        case Filter::Waves: return 10.0f * v;
        case Filter::Static: return v;
        case Filter::Grain: return 32.0f * v;
        case Filter::MotionBlur: return 0.375f * v;
        case Filter::Fisheye: return v;
        // Centred on 0.5, which gives no offset; 0 gives -0.02 and 1 gives 0.02, the same shift in
        // opposite directions.
        case Filter::Aberration: return 0.04f * v - 0.02f;
        case Filter::Drawing: return std::clamp(v, 0.0f, 1.0f);
        default: return std::nullopt;
    }
}

FilterTable MakeNewFilterDictionary(GameObject* cameraObject) {
    FilterTable t;
    if (!cameraObject) return t;
    for (CameraFilter* c : cameraObject->getComponents<CameraFilter>()) {
        const int i = int(c->kind());
        // If a camera carries two components of one kind, the first one found keeps the slot.
        if (i >= 0 && i < kFilterCount && !t.comps[size_t(i)]) t.comps[size_t(i)] = c;
    }
    return t;
}

GameObject* levelCameraObject() {
    if (scrCamera* c = scrCamera::instance()) return c->gameObject();
    if (Camera* c = Camera::main()) return c->gameObject();
    return nullptr;
}

void addCameraFilters(GameObject* go) {
    if (!go) return;
    if (!go->getComponent<HallOfMirrors>()) go->addComponent<HallOfMirrors>()->setEnabled(false);
    if (!go->getComponent<VideoBloom>()) go->addComponent<VideoBloom>()->setEnabled(false);
    addKinds(go, allKinds(std::make_integer_sequence<int, kFilterCount>{}));
}

// Returns a copy of handles, so a caller may keep it, but it does not follow a later camera
// change. The two statics serve only scenes without a controller.
FilterTable filterToComp() {
    static FilterTable table;
    static Handle<GameObject> cached;
    GameObject* cam = levelCameraObject();
    if (!cam) {
        table = {};
        cached.reset();
        return table;
    }
    if (scrController* c = scrController::instance()) {
        if (c->filterCamera.get() != cam) c->MakeNewFilterDictionary(cam);
        FilterTable t;
        // The cast relies on the slots holding nothing but CameraFilter components, which is what
        // filterSlotsOf puts there.
        for (int i = 0; i < kFilterCount; ++i)
            t.comps[size_t(i)] = static_cast<CameraFilter*>(c->filterToComp[size_t(i)].get());
        return t;
    }
    // A destroyed camera's handle reads null and so differs from the new one, which forces a
    // rebuild.
    if (cached.get() != cam) {
        addCameraFilters(cam);
        table = MakeNewFilterDictionary(cam);
        cached = cam;
    }
    return table;
}

// The pack is added before the lookup, otherwise a new camera would give an empty table.
scrController::FilterSlots filterSlotsOf(GameObject* cameraObject) {
    addCameraFilters(cameraObject);
    const FilterTable t = MakeNewFilterDictionary(cameraObject);
    scrController::FilterSlots out{};
    for (int i = 0; i < kFilterCount; ++i) out[size_t(i)] = t.comps[size_t(i)].get();
    return out;
}

}  // namespace zt
