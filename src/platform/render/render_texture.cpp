/*
 * Keeps offscreen colour targets whose GL objects are made on first use, along with a pool of
 * temporary ones. bind() and bindAsTarget() go through create(), so size and format can be set
 * without GL, and changing either drops the GL objects until the next use. getTemporary() lends a
 * pooled target, releaseTemporary() hands it back, and trimPool() destroys those left idle. The
 * pool owns its targets, so borrowers must not delete them.
 */
#include "platform/render/render_texture.h"

#include <algorithm>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/gl.h"

namespace zt::platform {

namespace {

struct PoolEntry {
    std::unique_ptr<RenderTexture> rt;
    bool inUse = false;
    // A frame number from Time::frameCount(), set on lending and on return.
    int64_t lastUsed = 0;
};
// Never destroyed: the display clears it when it closes, which may be from a
// static's destructor at exit, after a function-local pool would be gone.
std::vector<PoolEntry>& pool() {
    static auto* p = new std::vector<PoolEntry>;
    return *p;
}
RenderTexture* g_active = nullptr;

}  // namespace

// Makes no GL objects. Sizes below 1 become 1, here as in resize() and getTemporary(), so equal
// requests compare equal.
RenderTexture::RenderTexture(int w, int h, int depthBits, TextureFormat format) : format_(format), depth_(depthBits) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

RenderTexture::~RenderTexture() {
    // Keeps active() from returning a destroyed target.
    if (g_active == this) g_active = nullptr;
    release();
}

// A real change of size loses the picture; the same size keeps it.
void RenderTexture::resize(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == width_ && h == height_) return;
    release();
    width_ = w;
    height_ = h;
}

void RenderTexture::setFormat(TextureFormat f) {
    if (f == format_) return;
    release();
    format_ = f;
}

// fbo_ becomes 0 even when its name is no longer valid and is not deleted, so it cannot be deleted
// later by mistake.
void RenderTexture::release() const {
    if (glNameValid() && fbo_) gl::DeleteFramebuffers(1, &fbo_);
    fbo_ = 0;
    releaseGL();
}

bool RenderTexture::create() const {
    if (!gl::active()) return false;
    if (isCreated()) return true;
    fbo_ = 0;
    // Made on first use, possibly while another target is bound: leave that binding as it was.
    GLint previous = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl::GenTextures(1, &glName_);
    glGen_ = gl::generation();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, glName_);
    if (format_ == TextureFormat::RGBA16F)
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width_, height_, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applySampling();
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glName_, 0);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("render texture " + std::to_string(width_) + "x" + std::to_string(height_) +
                   " is incomplete (status " + std::to_string(status) + ")");
        // Deleting a bound framebuffer resets the binding to 0, so the previous one is bound
        // before release().
        gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        release();
        return false;
    }
    // New targets start cleared, so a pass reading one it never wrote sees black.
    GLint scissorOn = 0;
    gl::GetIntegerv(GL_SCISSOR_TEST, &scissorOn);
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    if (scissorOn) gl::Enable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return true;
}

namespace {
// Both slots are indexed by int(format). A forced answer wins over a probed one.
struct FormatSupport {
    std::optional<bool> forced[2];
    std::optional<bool> probed[2];
    uint64_t generation[2] = {0, 0};
};
FormatSupport& formatSupport() {
    static FormatSupport s;
    return s;
}
}  // namespace

// Passing nullopt hands the decision back to probing.
void RenderTexture::forceFormatSupport(TextureFormat f, std::optional<bool> supported) {
    formatSupport().forced[int(f)] = supported;
}

bool RenderTexture::supportsFormat(TextureFormat f) {
    FormatSupport& s = formatSupport();
    const int i = int(f);
    if (s.forced[i]) return *s.forced[i];
    // Without GL the answer is yes but is not stored, so a real probe still happens once GL is
    // active.
    if (!gl::active()) return true;
    // A probe holds for one GL generation; after a change the format is tested again.
    if (s.probed[i] && s.generation[i] == uint64_t(gl::generation())) return *s.probed[i];
    // A tiny target of the format, checked for completeness, quietly.
    GLint previous = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint tex = 0, fbo = 0;
    gl::GenTextures(1, &tex);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    if (f == TextureFormat::RGBA16F)
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, 4, 4, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gl::DeleteFramebuffers(1, &fbo);
    gl::DeleteTextures(1, &tex);
    s.probed[i] = ok;
    s.generation[i] = uint64_t(gl::generation());
    return ok;
}

bool RenderTexture::bind(int unit) const {
    if (!create()) return false;
    // create() may leave unit 0 active, so the unit is chosen after it.
    gl::ActiveTexture(GL_TEXTURE0 + unsigned(unit));
    gl::BindTexture(GL_TEXTURE_2D, glName_);
    if (samplingDirty_) applySampling();
    return true;
}

bool RenderTexture::bindAsTarget() const {
    if (!create()) return false;
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::Viewport(0, 0, width_, height_);
    return true;
}

// Leaves this target bound with its viewport. Rows come bottom first, four bytes a pixel, so 2 by
// 3 gives 24 bytes.
std::vector<uint8_t> RenderTexture::readPixels() const {
    if (!bindAsTarget()) return {};
    std::vector<uint8_t> out(size_t(width_) * height_ * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// A reused target is not cleared and still holds its last picture, so the borrower must write it
// before reading. Only a newly made one starts out cleared.
RenderTexture* RenderTexture::getTemporary(int w, int h, int depthBits, TextureFormat format, FilterMode filter) {
    w = std::max(1, w);
    h = std::max(1, h);
    for (auto& e : pool()) {
        RenderTexture* rt = e.rt.get();
        // Depth bits are not part of the match, since create() attaches colour only.
        if (!e.inUse && rt->width_ == w && rt->height_ == h && rt->format_ == format) {
            e.inUse = true;
            e.lastUsed = Time::frameCount();
            rt->depth_ = depthBits;
            rt->setFilterMode(filter);
            rt->setWrapMode(WrapMode::Clamp);
            return rt;
        }
    }
    PoolEntry e;
    e.rt = std::make_unique<RenderTexture>(w, h, depthBits, format);
    e.rt->setFilterMode(filter);
    e.rt->setName("temporary");
    e.inUse = true;
    e.lastUsed = Time::frameCount();
    // Growing the pool moves the owning pointers, not the textures, so pointers lent earlier stay
    // valid.
    pool().push_back(std::move(e));
    return pool().back().rt.get();
}

// Null, or a target that is not from the pool, is ignored.
void RenderTexture::releaseTemporary(RenderTexture* rt) {
    if (!rt) return;
    for (auto& e : pool())
        if (e.rt.get() == rt) {
            e.inUse = false;
            e.lastUsed = Time::frameCount();
            return;
        }
}

void RenderTexture::trimPool(int maxIdle) {
    auto& p = pool();
    int64_t now = Time::frameCount();
    // With maxIdle 3, a target last used in frame 10 goes in frame 14. Lent ones stay, however
    // old.
    p.erase(std::remove_if(p.begin(), p.end(), [&](const PoolEntry& e) { return !e.inUse && now - e.lastUsed > maxIdle; }),
            p.end());
}

// Destroys lent targets too, so no pointer from getTemporary() may be used afterwards.
void RenderTexture::clearPool() { pool().clear(); }
size_t RenderTexture::pooledCount() { return pool().size(); }
size_t RenderTexture::temporariesInUse() {
    return size_t(std::count_if(pool().begin(), pool().end(), [](const PoolEntry& e) { return e.inUse; }));
}

RenderTexture* RenderTexture::active() { return g_active; }
// Only records the pointer; the GL binding does not change.
void RenderTexture::setActive(RenderTexture* rt) { g_active = rt; }

}  // namespace zt::platform
