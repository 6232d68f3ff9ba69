/*
 * Draws sprite lists, copies images, clears and reads back pixels, using a few GL objects shared
 * by all calls and rebuilt for each context generation. GL work passes through ensure, which turns
 * it into a no-op without a context; bindTarget then picks the framebuffer before viewport and
 * scissor are set. drawList uploads its list once and walks the batches, clearing where a batch is
 * a plain rectangle and otherwise setting uniforms and drawing an index range. Blits use either a
 * framebuffer copy or drawQuad. Program and blend state are cached between draws, so changes to
 * them have to go through that cache.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/time.h"
#include "platform/render/device.h"
#include "platform/render/gl.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace zt::platform {

namespace {

struct GLObjects {
    // Generation the names below were made under; 0 never equals gl::generation(), which starts at
    // 1, so the first ensure builds everything.
    unsigned gen = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint quadVao = 0, quadVbo = 0;
    std::unique_ptr<Texture2D> white;
    // Redundant-state tracking within one draw.
    GLuint program = 0;
    // No BlendMode has been applied yet; -1 makes the first applyBlend set the state.
    int blend = -1;
};
// Never destroyed: a display closed from a static's destructor at exit
// still finds it.
GLObjects& glo() {
    static auto* g = new GLObjects;
    return *g;
}
Graphics::Stats g_stats;

// Records the Vertex layout into the bound vertex array. Both the array and its vertex buffer must
// be bound first, because VertexAttribPointer captures the buffer bound at that moment. Locations
// 0, 1 and 2 are position, uv and colour, and the shader programs have to use the same numbers.
void setupLayout() {
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Gate for the GL work in this file: false without a context, otherwise builds the shared objects
// once per generation. Names of an earlier generation are overwritten, not deleted, because they
// died with their context.
bool ensure() {
    if (!gl::active()) return false;
    GLObjects& g = glo();
    if (g.gen == gl::generation()) return true;
    g.gen = gl::generation();
    gl::GenVertexArrays(1, &g.vao);
    gl::BindVertexArray(g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The index buffer binding is stored in the vertex array, so it has to come after
    // BindVertexArray.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    setupLayout();
    static const Vertex quad[4] = {{{-1, -1, 0}, {0, 0}, Color::white()},
                                   {{1, -1, 0}, {1, 0}, Color::white()},
                                   {{1, 1, 0}, {1, 1}, Color::white()},
                                   {{-1, 1, 0}, {0, 1}, Color::white()}};
    gl::GenVertexArrays(1, &g.quadVao);
    gl::BindVertexArray(g.quadVao);
    gl::GenBuffers(1, &g.quadVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    setupLayout();
    // Unbinding keeps a later index buffer bind from altering the quad's vertex array.
    gl::BindVertexArray(0);
    g.white = std::make_unique<Texture2D>(1, 1, Color::white());
    g.white->setName("white");
    return true;
}

// Binds the target's framebuffer; returns its size.
void bindTarget(RenderTexture* target, int& w, int& h) {
    // A null target means the screen. The size handed back is that of the framebuffer actually
    // bound, so viewport and screen uniforms agree with it.
    if (target && target->bindAsTarget()) {
        w = target->width();
        h = target->height();
        return;
    }
    RenderDevice& d = Display::device();
    gl::BindFramebuffer(GL_FRAMEBUFFER, d.screenFramebuffer());
    w = d.width();
    h = d.height();
}

void applyBlend(BlendMode m) {
    GLObjects& g = glo();
    // Skips the GL calls when the mode is already set. This holds only while blending is changed
    // nowhere but here.
    if (g.blend == int(m)) return;
    g.blend = int(m);
    if (m == BlendMode::Opaque) {
        gl::Disable(GL_BLEND);
        return;
    }
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    switch (m) {
        // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
        // 0.5 = 0.75. Using the source alpha factor there as well would give 0.5.
        case BlendMode::Alpha: gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        // The GL_ZERO, GL_ONE pair leaves the target's alpha as it was, as Multiply does too.
        case BlendMode::Additive: gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
        case BlendMode::Premultiplied: gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Multiply: gl::BlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
        // The colour becomes s + d * (1 - s), so 0.5 over 0.5 gives 0.75 and the result cannot
        // exceed 1 for inputs within 0 to 1.
        case BlendMode::Screen: gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        default: break;
    }
}

// The most specific value wins: the batch's block, then the material, then the shader's defaults.
// The result can be null, and callers handle that.
const MaterialProperties::Entry* lookup(int id, const MaterialProperties* block, const Material& mat) {
    if (block)
        if (auto* e = block->find(id)) return e;
    if (auto* e = mat.find(id)) return e;
    return mat.shader()->defaults().find(id);
}

// The length test comes first because s.size() - n would wrap around for a string shorter than the
// suffix.
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Fills every uniform of the program from block, material and shader defaults.
void applyUniforms(const Shader::Program& p, const Material& mat, const MaterialProperties* block,
                   const Texture* mainOverride, int targetW, int targetH) {
    static const int mainTexId = Shader::propertyToID("_MainTex");
    const Texture* bound[16] = {};
    int boundId[16] = {};
    int unit = 0;
    if (p.time >= 0) {
        float t = float(Time::time());
        // At t = 2 seconds the shader sees 0.1, 2, 4 and 6.
        float v[4] = {t / 20, t, t * 2, t * 3};
        gl::Uniform4fv(p.time, 1, v);
    }
    if (p.screenParams >= 0) {
        // The last two components are one plus the size of a pixel, so subtracting 1 gives the
        // step: a width of 1280 gives 1.00078125.
        float v[4] = {float(targetW), float(targetH), 1 + 1.0f / float(targetW), 1 + 1.0f / float(targetH)};
        gl::Uniform4fv(p.screenParams, 1, v);
    }
    for (const Shader::Uniform& u : p.uniforms) {
        if (u.type == GL_SAMPLER_2D) {
            const Texture* t = nullptr;
            // The source of a blit or the texture of a batch replaces whatever the block or
            // material holds for _MainTex; other samplers are not affected.
            if (u.id == mainTexId && mainOverride) t = mainOverride;
            else if (auto* e = lookup(u.id, block, mat); e && e->type == PropertyType::Texture) t = e->texture.get();
            // White is the neutral texture: multiplying by it leaves the colour unchanged, so
            // untextured drawing can use the same shader.
            if (!t) t = glo().white.get();
            // bound and boundId have 16 slots, so samplers beyond the sixteenth get no unit.
            if (unit >= 16) continue;
            t->bind(unit);
            gl::Uniform1i(u.location, unit);
            bound[unit] = t;
            boundId[unit] = u.id;
            ++unit;
            continue;
        }
        // Looks for the texture among the samplers already handled in this loop, so its sampler
        // has to come earlier in p.uniforms to be found. A 256 by 128 texture gives 1/256, 1/128,
        // 256, 128.
        if (u.texelSizeOf >= 0) {
            const Texture* t = nullptr;
            for (int i = 0; i < unit; ++i)
                if (boundId[i] == u.texelSizeOf) t = bound[i];
            if (!t) t = u.texelSizeOf == mainTexId && mainOverride ? mainOverride : glo().white.get();
            float v[4] = {1.0f / float(t->width()), 1.0f / float(t->height()), float(t->width()), float(t->height())};
            gl::Uniform4fv(u.location, 1, v);
            continue;
        }
        const auto* e = lookup(u.id, block, mat);
        float v[4] = {0, 0, 0, 0};
        // A missing scale and offset defaults to 1, 1, 0, 0, which leaves the uv unchanged; zeros
        // would collapse it to one texel. Other missing values are sent as zeros, so that nothing
        // remains from a previous material.
        if (e && e->type != PropertyType::Texture) std::copy(e->v, e->v + 4, v);
        else if (endsWith(Shader::propertyName(u.id), "_ST")) v[0] = v[1] = 1;
        // Types not listed are left alone; the view-projection matrix is uploaded by the callers.
        switch (u.type) {
            case GL_FLOAT: gl::Uniform1f(u.location, v[0]); break;
            case GL_FLOAT_VEC2: gl::Uniform2fv(u.location, 1, v); break;
            case GL_FLOAT_VEC3: gl::Uniform3fv(u.location, 1, v); break;
            case GL_FLOAT_VEC4: gl::Uniform4fv(u.location, 1, v); break;
            case GL_INT:
            case GL_BOOL: gl::Uniform1i(u.location, int(v[0])); break;
            default: break;
        }
    }
}

// Limits drawing to the viewport and, if given, the clip rectangle, both in target pixels. A view
// from 0 to 100 with a clip at 90 of width 20 leaves 90 to 100.
void setClip(const Rect* clip, int vx, int vy, int vw, int vh) {
    gl::Enable(GL_SCISSOR_TEST);
    int x0 = vx, y0 = vy, x1 = vx + vw, y1 = vy + vh;
    if (clip) {
        x0 = std::max(x0, int(clip->x));
        y0 = std::max(y0, int(clip->y));
        x1 = std::min(x1, int(clip->x + clip->width));
        y1 = std::min(y1, int(clip->y + clip->height));
    }
    // A clip wholly outside the view gives a negative extent, which GL rejects with an error and
    // keeps the old box. Clamping to 0 makes it draw nothing.
    gl::Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Draws over the current viewport, so target, viewport and scissor must be set first. A negative
// pass runs all passes in order; a pass past the end draws nothing, since with two passes a
// request for 3 gives first 3 and last 1.
void drawQuad(const Material& mat, int pass, const Texture* src, const MaterialProperties* block, int tw, int th) {
    GLObjects& g = glo();
    const Shader& sh = *mat.shader();
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? sh.passCount() - 1 : std::min(pass, sh.passCount() - 1);
    gl::BindVertexArray(g.quadVao);
    static const Mat4 identity;
    for (int i = first; i <= last; ++i) {
        const Shader::Program* p = sh.program(i);
        if (!p) continue;
        gl::UseProgram(p->name);
        g.program = p->name;
        // The quad's corners are already at -1 and 1 in clip space, so no transform is wanted.
        if (p->matrixVP >= 0) gl::UniformMatrix4fv(p->matrixVP, 1, GL_FALSE, identity.m);
        applyBlend(sh.pass(i).blend);
        applyUniforms(*p, mat, block, src, tw, th);
        gl::DrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ++g_stats.drawCalls;
        g_stats.triangles += 2;
    }
    gl::BindVertexArray(0);
}

// A batch that is one axis-aligned rectangle of one opaque colour through the
// default sprite shader (a full-screen wipe, a panel, a bar) comes out the same
// as clearing its pixels to that colour, which the software rasteriser does
// about ten times faster than shading them. Only when that is certain: no
// texture, an alpha of exactly 1, a colour that is an exact 8-bit value (the
// caller checks the target holds bytes), edges clear of pixel centres (so the
// rasteriser's own rounding cannot take or leave a column), and inside the
// depth range. `box` is the scissor box to clear.
bool solidRect(const DrawList& list, const DrawList::Batch& b, const Material& mat, const Mat4& vp,
               const int view[4], int box[4], Color& colour) {
    // Only the batch's own texture is tested here; one that comes from the block, material or
    // defaults is caught further down.
    if (b.texture || b.indexCount != 6 || mat.shader().get() != Shader::spriteDefault().get()) return false;
    const Shader& sh = *mat.shader();
    // With a source alpha of exactly 1 both modes write the source unchanged, which is what a
    // clear does.
    if (sh.passCount() != 1 || (sh.pass(0).blend != BlendMode::Alpha && sh.pass(0).blend != BlendMode::Opaque))
        return false;
    const uint32_t* idx = list.sortedIndices().data() + b.firstIndex;
    const std::vector<Vertex>& verts = list.vertices();
    // The two triangles share a diagonal and hold the rectangle's four corners.
    uint32_t corner[4];
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        if (idx[i] >= verts.size()) return false;
        // Gathers the distinct indices. A fifth one, or fewer than four in total, means this is
        // not a simple quad.
        if (std::find(corner, corner + n, idx[i]) == corner + n) {
            if (n == 4) return false;
            corner[n++] = idx[i];
        }
    }
    if (n != 4) return false;
    const Color vc = verts[corner[0]].color;
    float wx[4], wy[4];
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = verts[corner[i]];
        // Differing corner colours make a gradient, which one clear cannot reproduce.
        if (!(v.color == vc)) return false;
        const float x = v.position.x, y = v.position.y, z = v.position.z;
        const float cx = vp.at(0, 0) * x + vp.at(0, 1) * y + vp.at(0, 2) * z + vp.at(0, 3);
        const float cy = vp.at(1, 0) * x + vp.at(1, 1) * y + vp.at(1, 2) * z + vp.at(1, 3);
        const float cz = vp.at(2, 0) * x + vp.at(2, 1) * y + vp.at(2, 2) * z + vp.at(2, 3);
        const float cw = vp.at(3, 0) * x + vp.at(3, 1) * y + vp.at(3, 2) * z + vp.at(3, 3);
        // Written as negated comparisons so that NaN is refused as well. The 0.99 keeps a margin
        // from the near and far planes, where clipping could cut the shape.
        if (!(cw > 0) || !(std::abs(cz) < 0.99f * cw)) return false;
        // Repeats GL's viewport transform: x = 0 in a 1280 wide view at 0 lands at 0.5 * 1280 =
        // 640.
        wx[i] = (cx / cw * 0.5f + 0.5f) * float(view[2]) + float(view[0]);
        wy[i] = (cy / cw * 0.5f + 0.5f) * float(view[3]) + float(view[1]);
    }
    const float x0 = *std::min_element(wx, wx + 4), x1 = *std::max_element(wx, wx + 4);
    const float y0 = *std::min_element(wy, wy + 4), y1 = *std::max_element(wy, wy + 4);
    // Every corner must lie exactly on an outer edge in both axes, which refuses rotated or skewed
    // shapes.
    for (int i = 0; i < 4; ++i)
        if ((wx[i] != x0 && wx[i] != x1) || (wy[i] != y0 && wy[i] != y1)) return false;
    // No two corners may coincide, which also refuses a rectangle with no width or height.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (wx[i] == wx[j] && wy[i] == wy[j]) return false;
    // Triangles split along a side would leave half the rectangle open.
    for (int t = 0; t < 6; t += 3) {
        const uint32_t a = idx[t], c = idx[t + 1], d = idx[t + 2];
        if (a == c || c == d || a == d) return false;
    }
    uint32_t shared[3];
    int ns = 0;
    // The triangles must have exactly two corners in common. For 0,1,2 and 0,2,3 those are 0 and
    // 2.
    for (int i = 0; i < 3; ++i)
        if (std::find(idx + 3, idx + 6, idx[i]) != idx + 6) shared[ns++] = idx[i];
    if (ns != 2) return false;
    const auto at = [&](uint32_t v) { return int(std::find(corner, corner + 4, v) - corner); };
    // The common corners must be opposite ones, so they differ in both x and y. If they shared a
    // side, the triangles would overlap and not fill the rectangle.
    if (wx[at(shared[0])] == wx[at(shared[1])] || wy[at(shared[0])] == wy[at(shared[1])]) return false;

    // A pixel is covered when its centre is inside; an edge near a centre is
    // left to the rasteriser.
    const auto nearCentre = [](float e) { return std::abs(e - 0.5f - std::round(e - 0.5f)) < 1.0f / 64; };
    if (nearCentre(x0) || nearCentre(x1) || nearCentre(y0) || nearCentre(y1)) return false;
    // Has to precede the conversions below, since casting a float beyond the range of int is
    // undefined.
    if (std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > 1e6f) return false;
    // First pixel whose centre is at or past the edge; the upper bound is exclusive. Edges 10 and
    // 20 give pixels 10 to 19, and a left edge of 10.7 starts at 11 because centre 10.5 lies
    // outside.
    const int px0 = int(std::ceil(x0 - 0.5f)), px1 = int(std::ceil(x1 - 0.5f));
    const int py0 = int(std::ceil(y0 - 0.5f)), py1 = int(std::ceil(y1 - 0.5f));
    // The box narrows before the colour is checked, so its contents mean something only when the
    // result is true.
    box[0] = std::max(box[0], px0);
    box[1] = std::max(box[1], py0);
    box[2] = std::min(box[2], px1);
    box[3] = std::min(box[3], py1);

    static const int colorId = Shader::propertyToID("_Color"), flashId = Shader::propertyToID("_Flash");
    static const int mainTexId = Shader::propertyToID("_MainTex");
    if (const MaterialProperties::Entry* te = lookup(mainTexId, b.block, mat);
        te && te->type == PropertyType::Texture && te->texture.get())
        return false;
    const MaterialProperties::Entry* ce = lookup(colorId, b.block, mat);
    const MaterialProperties::Entry* fe = lookup(flashId, b.block, mat);
    if ((ce && ce->type == PropertyType::Texture) || (fe && fe->type == PropertyType::Texture)) return false;
    // Absent values count as 0, the same as applyUniforms would upload. Without a _Color the alpha
    // becomes 0 and the batch is refused below.
    const float mc[4] = {ce ? ce->v[0] : 0, ce ? ce->v[1] : 0, ce ? ce->v[2] : 0, ce ? ce->v[3] : 0};
    const float flash = std::clamp(fe ? fe->v[0] : 0.0f, 0.0f, 1.0f);
    float out[4] = {vc.r * mc[0], vc.g * mc[1], vc.b * mc[2], vc.a * mc[3]};
    if (out[3] != 1.0f) return false;
    // Blends towards white without touching alpha: 0.2 with a flash of 0.5 becomes 0.2 * 0.5 + 0.5
    // = 0.6.
    for (int i = 0; i < 3; ++i) out[i] = out[i] * (1 - flash) + flash;
    for (float c : out) {
        // A value of 0.2 is 51 and passes, while 0.5 is 127.5 and is refused because the clear and
        // the shader might round it differently. The tolerance absorbs float error.
        const float k = c * 255.0f;
        if (!(c >= 0 && c <= 1) || std::abs(k - std::round(k)) > 0.05f) return false;
    }
    colour = Color{out[0], out[1], out[2], out[3]};
    return true;
}

// Clears the batch's pixels instead of drawing it when it is such a rectangle.
bool clearSolidRect(const DrawList& list, const DrawList::Batch& b, const Material& mat, const Mat4& vp, int vx,
                    int vy, int vw, int vh) {
    // Edges, not sizes: left, bottom, right, top. The clip is truncated just as in setClip, so
    // both paths touch the same pixels.
    int box[4] = {vx, vy, vx + vw, vy + vh};
    if (b.clip >= 0) {
        const Rect& c = list.clipRects()[size_t(b.clip)];
        box[0] = std::max(box[0], int(c.x));
        box[1] = std::max(box[1], int(c.y));
        box[2] = std::min(box[2], int(c.x + c.width));
        box[3] = std::min(box[3], int(c.y + c.height));
    }
    const int view[4] = {vx, vy, vw, vh};
    Color colour;
    if (!solidRect(list, b, mat, vp, view, box, colour)) return false;
    // An empty box still returns true: the batch is a plain rectangle with no visible pixel, so
    // there is nothing left to draw.
    if (box[2] > box[0] && box[3] > box[1]) {
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(box[0], box[1], box[2] - box[0], box[3] - box[1]);
        gl::ClearColor(colour.r, colour.g, colour.b, colour.a);
        gl::Clear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

const Material& copyMaterial() {
    // One material serves all plain copies, so it must not be modified; values for a single copy
    // go in a property block, as the scaling blit does.
    static std::shared_ptr<Material> m = Material::create(Shader::blitCopy());
    return *m;
}

}  // namespace

void Graphics::blitToRect(const Texture* src, RenderTexture* dst, Rect r, const Material* material, int pass) {
    if (!ensure()) return;
    int tw, th;
    bindTarget(dst, tw, th);
    // A plain copy of an 8-bit image onto a rectangle of its own size (a
    // camera's finished picture onto the screen) is a framebuffer copy: the
    // same pixels as sampling each texel at its centre, without shading the
    // whole screen.
    const auto* image = dynamic_cast<const RenderTexture*>(src);
    const bool bytes = image && image->format() == TextureFormat::RGBA8 && (!dst || dst->format() == TextureFormat::RGBA8);
    // The shortcut needs equal size and a whole-pixel position, so that each texel lands on one
    // pixel. Anything else goes through the shader below.
    if (!material && bytes && float(image->width()) == r.width && float(image->height()) == r.height &&
        r.x == std::floor(r.x) && r.y == std::floor(r.y) && image->create()) {
        const GLuint to = dst ? dst->framebuffer() : Display::device().screenFramebuffer();
        // The scissor box also limits BlitFramebuffer, and an earlier draw may have left one set.
        gl::Disable(GL_SCISSOR_TEST);
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, image->framebuffer());
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        const int x = int(r.x), y = int(r.y);
        gl::BlitFramebuffer(0, 0, image->width(), image->height(), x, y, x + image->width(), y + image->height(),
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Puts reading and drawing back on the same framebuffer, the state bindTarget leaves.
        gl::BindFramebuffer(GL_FRAMEBUFFER, to);
        ++g_stats.blits;
        return;
    }
    gl::Viewport(int(r.x), int(r.y), int(r.width), int(r.height));
    setClip(nullptr, int(r.x), int(r.y), int(r.width), int(r.height));
    drawQuad(material ? *material : copyMaterial(), pass, src, nullptr, tw, th);
    ++g_stats.blits;
}

void Graphics::blit(const Texture* src, RenderTexture* dst, const Material* material, int pass) {
    if (!gl::active()) return;
    int w = dst ? dst->width() : Display::device().width();
    int h = dst ? dst->height() : Display::device().height();
    blitToRect(src, dst, Rect{0, 0, float(w), float(h)}, material, pass);
}

void Graphics::blit(const Texture* src, RenderTexture* dst, Vec2 scale, Vec2 offset) {
    if (!ensure()) return;
    int tw, th;
    bindTarget(dst, tw, th);
    gl::Viewport(0, 0, tw, th);
    setClip(nullptr, 0, 0, tw, th);
    MaterialProperties block;
    // Scale in the first two components and offset in the last two, in line with the 1, 1, 0, 0
    // default in applyUniforms.
    block.setVector("_MainTex_ST", Vec4{scale.x, scale.y, offset.x, offset.y});
    drawQuad(copyMaterial(), 0, src, &block, tw, th);
    ++g_stats.blits;
}

void Graphics::clear(RenderTexture* target, Color c) {
    if (!ensure()) return;
    int w, h;
    bindTarget(target, w, h);
    // Clear obeys the scissor box, so it must be off to reach the whole target; clearRect relies
    // on the same behaviour to stay within its rectangle.
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(c.r, c.g, c.b, c.a);
    gl::Clear(GL_COLOR_BUFFER_BIT);
}

void Graphics::clearRect(RenderTexture* target, Rect r, Color c) {
    if (!ensure()) return;
    int w, h;
    bindTarget(target, w, h);
    setClip(nullptr, int(r.x), int(r.y), int(r.width), int(r.height));
    gl::ClearColor(c.r, c.g, c.b, c.a);
    gl::Clear(GL_COLOR_BUFFER_BIT);
}

// Copies a rectangle, stretched with linear filtering to fill all of the destination. A null
// source reads the screen; a null destination, or one that cannot be created, does nothing.
void Graphics::copyRegion(const RenderTexture* from, Rect r, RenderTexture* to) {
    if (!ensure() || !to || !to->create()) return;
    GLuint src = from ? (from->create() ? from->framebuffer() : 0) : Display::device().screenFramebuffer();
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, src);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer());
    int x0 = int(r.x), y0 = int(r.y);
    gl::BlitFramebuffer(x0, y0, x0 + int(r.width), y0 + int(r.height), 0, 0, to->width(), to->height(),
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, to->framebuffer());
}

void Graphics::drawList(DrawList& list, const Mat4& vp, RenderTexture* target, const Rect* viewport) {
    if (!ensure()) return;
    // Must come before the batches and sorted indices are read below.
    list.finish();
    if (list.batches().empty()) return;
    GLObjects& g = glo();
    int tw, th;
    bindTarget(target, tw, th);
    int vx = 0, vy = 0, vw = tw, vh = th;
    if (viewport) {
        vx = int(viewport->x);
        vy = int(viewport->y);
        vw = int(viewport->width);
        vh = int(viewport->height);
    }
    gl::Viewport(vx, vy, vw, vh);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // All vertices and indices go up in one upload, and each batch then draws its own range of
    // them.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(Vertex)), list.vertices().data(),
                   GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.sortedIndices().size() * sizeof(uint32_t)),
                   list.sortedIndices().data(), GL_STREAM_DRAW);
    const Material* lastMat = nullptr;
    const MaterialProperties* lastBlock = nullptr;
    const Texture* lastTex = nullptr;
    uint64_t lastMatVersion = 0, lastBlockVersion = 0;
    // Matches neither a clip index nor the unclipped case, so the first batch sets the scissor.
    int lastClip = -2;
    // Forgets the program left by earlier calls, so the first draw binds its own and uploads this
    // call's matrix.
    g.program = 0;
    const bool bytesPerChannel = !target || target->format() == TextureFormat::RGBA8;
    for (const DrawList::Batch& b : list.batches()) {
        const Material& mat = b.material ? *b.material : *Material::defaultSprite();
        const Shader& sh = *mat.shader();
        if (b.clip != lastClip) {
            setClip(b.clip >= 0 ? &list.clipRects()[size_t(b.clip)] : nullptr, vx, vy, vw, vh);
            lastClip = b.clip;
        }
        // Requires a program for the pass, so that a batch whose shader could not draw is not
        // filled by a clear instead.
        if (bytesPerChannel && sh.program(0) && clearSolidRect(list, b, mat, vp, vx, vy, vw, vh)) {
            lastClip = -2;  // the clear set its own scissor box
            ++g_stats.solidFills;
            ++g_stats.drawCalls;
            g_stats.triangles += 2;
            continue;
        }
        for (int i = 0; i < sh.passCount(); ++i) {
            const Shader::Program* p = sh.program(i);
            if (!p) continue;
            // Uniforms are sent again only when something differs. Versions are compared along
            // with addresses because a material or block can change in place. With several passes
            // this is never true, so each pass gets its own blend and uniforms.
            bool same = sh.passCount() == 1 && p->name == g.program && &mat == lastMat && b.block == lastBlock &&
                        b.texture == lastTex && mat.version() == lastMatVersion &&
                        (!b.block || b.block->version() == lastBlockVersion);
            if (!same) {
                if (p->name != g.program) {
                    gl::UseProgram(p->name);
                    g.program = p->name;
                    // The matrix stays in the program and is the same for the whole list, so a
                    // switch of program is the only time it needs sending.
                    if (p->matrixVP >= 0) gl::UniformMatrix4fv(p->matrixVP, 1, GL_FALSE, vp.m);
                }
                applyBlend(sh.pass(i).blend);
                applyUniforms(*p, mat, b.block, b.texture, tw, th);
                lastMat = &mat;
                lastBlock = b.block;
                lastTex = b.texture;
                lastMatVersion = mat.version();
                lastBlockVersion = b.block ? b.block->version() : 0;
            }
            // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6
            // gives 24.
            gl::DrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
            ++g_stats.drawCalls;
            g_stats.triangles += int(b.indexCount / 3);
        }
    }
    gl::BindVertexArray(0);
}

// Sends one real draw with this texture and material through the normal path, so first-use work
// happens now. The quad covers one pixel and its vertex alpha is 0, which keeps solidRect from
// replacing the draw with a clear; the clear is issued separately. That leaves the screen's corner
// pixel cleared, so call this before drawing a picture that must be kept.
void Graphics::prepareDraw(const Texture* texture, const Material* material) {
    if (!ensure()) return;
    DrawList list;
    list.setSorting(DrawList::Sorting::Submission);
    list.setClipRect(Rect{0, 0, 1, 1});
    const Color none{0, 0, 0, 0};
    const Vertex q[4] = {{{0, 0, 0}, {0, 0}, none}, {{1, 0, 0}, {1, 0}, none}, {{1, 1, 0}, {1, 1}, none},
                         {{0, 1, 0}, {0, 1}, none}};
    list.addQuad(q, texture, material, Mat4::identity());
    const RenderDevice& d = Display::device();
    // One unit equals one pixel here, so the unit quad covers just the corner pixel.
    drawList(list, Mat4::ortho(0, float(d.width()), 0, float(d.height()), -1, 1), nullptr);
    // A clear of part of the screen (a solid rectangle's fill) is a draw of its own to the driver.
    clearRect(nullptr, Rect{0, 0, 1, 1}, none);
}

// Returns four bytes per pixel, bottom row first for the screen; without a context the result is
// empty and both sizes are 0.
std::vector<uint8_t> Graphics::readPixels(const RenderTexture* src, int& w, int& h) {
    w = h = 0;
    if (!ensure()) return {};
    if (src) {
        w = src->width();
        h = src->height();
        return src->readPixels();
    }
    RenderDevice& d = Display::device();
    w = d.width();
    h = d.height();
    gl::BindFramebuffer(GL_FRAMEBUFFER, d.screenFramebuffer());
    // The cast makes the product size_t arithmetic; 1280 by 720 needs 3686400 bytes.
    std::vector<uint8_t> out(size_t(w) * h * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

const Graphics::Stats& Graphics::frameStats() { return g_stats; }
// Counters add up across all calls until this runs.
void Graphics::resetFrameStats() { g_stats = {}; }

void Graphics::releaseGL() {
    GLObjects& g = glo();
    // Names are deleted only in the context that made them; under a newer generation the same
    // numbers could belong to other objects.
    if (g.gen == gl::generation() && gl::active()) {
        gl::DeleteBuffers(1, &g.vbo);
        gl::DeleteBuffers(1, &g.ibo);
        gl::DeleteBuffers(1, &g.quadVbo);
        gl::DeleteVertexArrays(1, &g.vao);
        gl::DeleteVertexArrays(1, &g.quadVao);
    }
    g.white.reset();
    // Back to generation 0 and blend -1, so the next ensure rebuilds everything and no cached
    // state carries over.
    g = GLObjects{};
}

}  // namespace zt::platform
