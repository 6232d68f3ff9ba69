/*
 * Draws a frame by culling and emitting renderers for each camera, running its image passes, then
 * adding overlays and serving captures. renderCamera() takes the draw list of its nesting level,
 * has collect() fill it, and draws it either straight to the target or into a temporary texture
 * that passes hand along. A null target means the screen. Cameras may nest, so g_depth must go up
 * before collect() and come down on each return. Without GL the culling, visibility marks and
 * passes still run, but no renderer emits.
 */
#include "platform/render/pipeline.h"

#include <memory>
#include <typeindex>
#include <unordered_set>

#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/gl.h"
#include "platform/render/graphics.h"
#include "platform/render/render_index.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace zt::platform {

namespace {

int64_t g_frames = 0;
RenderPipeline::Stats g_stats;
// Component types whose onRenderImage said "not an image pass": a camera with
// only those draws straight to its target, without an intermediate image.
std::unordered_set<std::type_index> g_notImagePasses;
// One list per nesting level: an image pass may render another camera.
std::vector<std::unique_ptr<DrawList>> g_lists;
// Zero between cameras; while one renders, its own level is g_depth - 1.
int g_depth = 0;

struct PendingCapture {
    std::string path;
    ScreenCapture::Done done;
};
std::vector<PendingCapture>& pending() {
    static std::vector<PendingCapture> p;
    return p;
}

// Without GL nothing reads a draw list: cameras then only cull, so that
// visibility and image passes still run.
bool drawing() { return gl::active(); }

void collect(Camera& cam, const RenderView& view, DrawList& list) {
    // Per nesting level, like the lists: an emitter may render another camera.
    static std::vector<std::vector<Handle<Renderer>>> pools;
    // Shared by all levels, which works because its contents are copied into this level's handles
    // before an emitter runs.
    static std::vector<Renderer*> found;
    RenderIndex::query(view.worldBounds, found);
    if (size_t(g_depth) > pools.size()) pools.resize(size_t(g_depth));
    // Handles: an emitter may create or destroy renderers.
    auto& cand = pools[size_t(g_depth) - 1];
    cand.assign(found.begin(), found.end());
    const bool draw = drawing();
    for (auto& h : cand) {
        // Null once an earlier emitter has destroyed the renderer.
        Renderer* r = h.get();
        if (!r || !r->drawable() || r->drawsNothing() || !cam.seesLayer(r->gameObject()->layer())) continue;
        // The query has already tested filed renderers against the view but passes loose ones
        // untested. A loose renderer without valid bounds is not culled.
        if (RenderIndex::isLoose(r)) {
            Bounds b = r->bounds();
            if (b.valid && !b.intersects2D(view.worldBounds)) continue;
        }
        // Marked even when nothing is drawn, since publishVisibility() is given the same frame
        // number.
        r->markSeen(g_frames);
        ++g_stats.renderersDrawn;
        if (!draw) continue;
        list.setKey(r->keyFor(view));
        list.clearClip();
        r->emit(list, view);
    }
}

}  // namespace

void RenderPipeline::renderCamera(Camera& cam) {
    Rect pr = cam.pixelRect();
    if (pr.width < 1 || pr.height < 1) return;
    // The lists are held by pointer, so the reference below survives when a nested camera makes
    // g_lists grow.
    if (size_t(g_depth) >= g_lists.size()) g_lists.push_back(std::make_unique<DrawList>());
    DrawList& list = *g_lists[size_t(g_depth)];
    ++g_depth;
    ++g_stats.cameras;
    list.clear();
    list.setSorting(DrawList::Sorting::ByKey);
    RenderView view{&cam, cam.viewProjectionMatrix(), int(pr.width), int(pr.height), cam.viewBounds()};
    collect(cam, view, list);

    RenderTexture* target = cam.targetTexture().get();
    std::vector<Component*> passes;
    for (auto& c : cam.gameObject()->components()) {
        const Component& component = *c;
        // A type that has not declined yet counts as a pass, so a camera takes the intermediate
        // path until its component types have each been tried.
        if (c->isActiveAndEnabled() && !g_notImagePasses.count(std::type_index(typeid(component)))) passes.push_back(c.get());
    }

    if (passes.empty()) {
        if (cam.clearFlags() == CameraClearFlags::SolidColor) Graphics::clearRect(target, pr, cam.backgroundColor());
        Graphics::drawList(list, view.viewProjection, target, &pr);
        --g_depth;
        return;
    }

    TextureFormat fmt = cam.allowHDR() ? TextureFormat::RGBA16F : TextureFormat::RGBA8;
    int w = int(pr.width), h = int(pr.height);
    RenderTexture* src = RenderTexture::getTemporary(w, h, 24, fmt);
    // Without a clear the camera draws over what earlier cameras left, and its
    // passes see that too.
    if (cam.clearFlags() == CameraClearFlags::SolidColor) Graphics::clear(src, cam.backgroundColor());
    else Graphics::copyRegion(target, pr, src);
    Graphics::drawList(list, view.viewProjection, src, nullptr);
    for (Component* c : passes) {
        // An earlier pass may have switched this component off.
        if (!c->isActiveAndEnabled()) continue;
        RenderTexture* dst = RenderTexture::getTemporary(w, h, 24, fmt);
        bool processed = false;
        try {
            processed = c->onRenderImage(src, dst);
        } catch (const std::exception& e) {
            Log::exception(std::string("onRenderImage of '") + c->name() + "' failed: " + e.what());
        }
        // src is the picture so far. A pass that handled it makes dst the next input; after a
        // refusal or an exception src stays as it was and the type is remembered, so later
        // renderCamera() calls leave it out.
        if (processed) {
            RenderTexture::releaseTemporary(src);
            src = dst;
            ++g_stats.imagePasses;
        } else {
            RenderTexture::releaseTemporary(dst);
            g_notImagePasses.insert(std::type_index(typeid(*c)));
        }
    }
    Graphics::blitToRect(src, target, pr);
    RenderTexture::releaseTemporary(src);
    --g_depth;
}

void RenderPipeline::renderFrame() {
    // Advanced before the cameras, so that marks made in this frame carry the new number.
    ++g_frames;
    g_stats = {};
    Graphics::resetFrameStats();
    // Uncovered screen shows black, never the previous frame.
    Graphics::clear(nullptr, Color::black());
    for (Camera* cam : Camera::allDrawable()) renderCamera(*cam);

    int sw = Screen::width(), sh = Screen::height();
    // One unit is one pixel of the screen.
    Mat4 screenProj = Mat4::ortho(0, float(sw), 0, float(sh), -10000, 10000);
    auto overlays = RenderOverlays::entries();
    if (!overlays.empty() && drawing()) {
        // With no camera drawn yet there may be no list. Slot 0 is free here, because the cameras
        // have finished.
        if (g_lists.empty()) g_lists.push_back(std::make_unique<DrawList>());
        DrawList& list = *g_lists[0];
        for (auto& o : overlays) {
            list.clear();
            // Overlays keep the order in which they submit, and each is drawn before the list is
            // cleared for the next.
            list.setSorting(DrawList::Sorting::Submission);
            o.fn(list, sw, sh);
            Graphics::drawList(list, screenProj, nullptr, nullptr);
        }
    }

    Renderer::publishVisibility(g_frames);
    // Runs after the overlays, so that captures contain them.
    ScreenCapture::flushPending();
    RenderTexture::trimPool();
    g_stats.drawCalls = Graphics::frameStats().drawCalls;
}

int64_t RenderPipeline::framesRendered() { return g_frames; }
const RenderPipeline::Stats& RenderPipeline::lastFrameStats() { return g_stats; }

// ---- ScreenCapture ----

void ScreenCapture::captureScreenshot(const std::string& path, Done done) {
    pending().push_back({path, std::move(done)});
}
bool ScreenCapture::hasPending() { return !pending().empty(); }

std::shared_ptr<Texture2D> ScreenCapture::captureScreenshotAsTexture() {
    int w = 0, h = 0;
    std::vector<uint8_t> px = Graphics::readPixels(nullptr, w, h);
    if (px.empty()) return nullptr;
    auto t = std::make_shared<Texture2D>(w, h, std::move(px));
    t->setName("screenshot");
    return t;
}

void ScreenCapture::flushPending() {
    if (pending().empty()) return;
    // Taken out first, so a callback that asks for another capture adds it to the next flush
    // instead of changing the list being walked.
    auto list = std::move(pending());
    pending().clear();
    // One read of the screen serves all the waiting paths.
    std::shared_ptr<Texture2D> shot = captureScreenshotAsTexture();
    for (auto& p : list) {
        bool ok = false;
        std::string err;
        if (!shot) err = "no frame to capture (no GL context)";
        else ok = shot->writePNG(p.path, &err);
        // With a callback the error goes there; the log is used only when there is none.
        if (!ok && !p.done) Log::error("screenshot " + p.path + " failed: " + err);
        if (p.done) p.done(ok, err);
    }
}

}  // namespace zt::platform
