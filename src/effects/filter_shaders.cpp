#include "effects/filter_shaders.h"

#include <array>
#include <string>

#include "platform/render/shader.h"

namespace zt {

using namespace platform;

namespace {

// Shared by every filter: the picture, its texel size, the clock and helpers.
const char* kCommon = R"GLSL(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Time;
uniform float _Param;
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 tex(vec2 uv) { return texture(_MainTex, clamp(uv, vec2(0.0), vec2(1.0))).rgb; }
vec3 hueRotate(vec3 c, float a) {
    const vec3 k = vec3(0.57735);
    float ca = cos(a);
    return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}
float sobel(vec2 uv) {
    vec2 t = _MainTex_TexelSize.xy;
    float tl = luma(tex(uv + t * vec2(-1, 1))), tc = luma(tex(uv + t * vec2(0, 1))), tr = luma(tex(uv + t * vec2(1, 1)));
    float ml = luma(tex(uv + t * vec2(-1, 0))), mr = luma(tex(uv + t * vec2(1, 0)));
    float bl = luma(tex(uv + t * vec2(-1, -1))), bc = luma(tex(uv + t * vec2(0, -1))), br = luma(tex(uv + t * vec2(1, -1)));
    float gx = tr + 2.0 * mr + br - tl - 2.0 * ml - bl;
    float gy = tl + 2.0 * tc + tr - bl - 2.0 * bc - br;
    return sqrt(gx * gx + gy * gy);
}
float vignette(vec2 uv, float k) { vec2 d = uv - 0.5; return clamp(1.0 - dot(d, d) * k, 0.0, 1.0); }
)GLSL";

// One main() body per kind, in Filter order; each writes fragColor.
const std::array<const char*, 26> kBodies = {
    // Grayscale
    R"GLSL(vec4 c = texture(_MainTex, v_uv); fragColor = vec4(vec3(luma(c.rgb)), c.a);)GLSL",
    // Sepia
    R"GLSL(vec4 c = texture(_MainTex, v_uv);
    vec3 s = vec3(dot(c.rgb, vec3(0.393, 0.769, 0.189)), dot(c.rgb, vec3(0.349, 0.686, 0.168)),
                  dot(c.rgb, vec3(0.272, 0.534, 0.131)));
    fragColor = vec4(min(s, vec3(1.0)), c.a);)GLSL",
    // Invert
    R"GLSL(vec4 c = texture(_MainTex, v_uv); fragColor = vec4(1.0 - clamp(c.rgb, 0.0, 1.0), c.a);)GLSL",
    // VHS: rows jitter sideways by the tracking distortion, colour bleeds, a noise band rolls.
    R"GLSL(float t = _Time.y;
    float row = floor(v_uv.y * 240.0);
    float jitter = (hash12(vec2(row, floor(t * 30.0))) - 0.5) * _Param * 0.15;
    float band = smoothstep(0.0, 0.04, abs(fract(v_uv.y - t * 0.1) - 0.5));
    vec2 uv = v_uv + vec2(jitter * (1.5 - band) + sin(v_uv.y * 40.0 + t * 3.0) * _Param * 0.01, 0.0);
    vec3 c = vec3(tex(uv + vec2(0.004, 0.0)).r, tex(uv).g, tex(uv - vec2(0.004, 0.0)).b);
    c = mix(c, vec3(hash12(v_uv * 500.0 + t)), (1.0 - band) * 0.25);
    fragColor = vec4(c * (0.92 + 0.08 * sin(v_uv.y * 800.0)), 1.0);)GLSL",
    // EightiesTV: curved glass, RGB mask, scanlines, vignette.
    R"GLSL(vec2 d = v_uv - 0.5;
    vec2 uv = 0.5 + d * (1.0 + dot(d, d) * 0.25);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) { fragColor = vec4(0, 0, 0, 1); return; }
    vec3 c = tex(uv);
    float px = mod(gl_FragCoord.x, 3.0);
    vec3 mask = vec3(px < 1.0 ? 1.0 : 0.75, (px >= 1.0 && px < 2.0) ? 1.0 : 0.75, px >= 2.0 ? 1.0 : 0.75);
    float scan = 0.8 + 0.2 * sin(uv.y * _MainTex_TexelSize.w * 3.14159);
    fragColor = vec4(c * mask * scan * vignette(uv, 1.6) * 1.15, 1.0);)GLSL",
    // FiftiesTV: grey, soft, flickering, noisy, heavy vignette.
    R"GLSL(float t = _Time.y;
    vec2 d = v_uv - 0.5;
    vec2 uv = 0.5 + d * (1.0 + dot(d, d) * 0.4);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) { fragColor = vec4(0, 0, 0, 1); return; }
    float g = luma(tex(uv));
    g = mix(g, hash12(gl_FragCoord.xy + floor(t * 24.0) * 17.0), 0.12);
    g *= 0.9 + 0.1 * hash12(vec2(floor(t * 24.0), 3.0));
    g *= 0.85 + 0.15 * sin(uv.y * _MainTex_TexelSize.w * 1.5);
    fragColor = vec4(vec3(g) * vignette(uv, 2.8), 1.0);)GLSL",
    // Arcade: low-resolution picture, bright scanlines, slight glow.
    R"GLSL(vec2 res = vec2(320.0 * _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0), 240.0);
    vec2 cell = (floor(v_uv * res) + 0.5) / res;
    vec3 c = tex(cell);
    vec3 glow = (tex(cell + vec2(1.0 / res.x, 0.0)) + tex(cell - vec2(1.0 / res.x, 0.0))) * 0.15;
    float scan = 0.65 + 0.35 * sin(fract(v_uv.y * res.y) * 3.14159);
    fragColor = vec4((c * 1.1 + glow) * scan, 1.0);)GLSL",
    // LED: one round lamp per cell of _Param pixels.
    R"GLSL(float size = max(_Param, 1.0);
    vec2 px = gl_FragCoord.xy;
    vec2 cell = floor(px / size);
    vec3 c = tex((cell + 0.5) * size * _MainTex_TexelSize.xy);
    float r = length(fract(px / size) - 0.5);
    float lamp = size < 2.0 ? 1.0 : smoothstep(0.5, 0.3, r);
    fragColor = vec4(c * lamp, 1.0);)GLSL",
    // Rain: thin falling streaks; density and brightness follow the intensity.
    R"GLSL(float t = _Time.y;
    vec3 c = tex(v_uv);
    vec2 px = gl_FragCoord.xy;
    float rain = 0.0;
    for (int i = 0; i < 3; ++i) {
        float scale = 1.0 + float(i) * 0.7;
        float col = floor(px.x / (3.0 * scale));
        float speed = 600.0 / scale;
        float y = px.y + t * speed + hash12(vec2(col, float(i))) * 1000.0;
        float len = 40.0 / scale;
        float seg = floor(y / (len * 4.0));
        float on = step(1.0 - clamp(_Param, 0.0, 1.0) * 0.6, hash12(vec2(col, seg + float(i) * 31.0)));
        rain += on * step(fract(y / (len * 4.0)), 0.25) * (0.5 / scale);
    }
    fragColor = vec4(mix(c * (1.0 - _Param * 0.3), vec3(0.75, 0.8, 0.9), clamp(rain, 0.0, 0.8)), 1.0);)GLSL",
    // Blizzard: round flakes blown sideways; _Param is the speed, _Fade the opacity.
    R"GLSL(float t = _Time.y * max(_Param, 0.0);
    vec3 c = tex(v_uv);
    float snow = 0.0;
    for (int i = 0; i < 3; ++i) {
        float size = 24.0 + float(i) * 16.0;
        vec2 p = gl_FragCoord.xy + vec2(t * (300.0 + float(i) * 120.0), t * (140.0 + float(i) * 40.0));
        vec2 cell = floor(p / size);
        vec2 centre = vec2(hash12(cell + float(i)), hash12(cell + 7.0 + float(i))) * 0.6 + 0.2;
        float r = length(fract(p / size) - centre) * size;
        float exists = step(0.55, hash12(cell * 1.7 + float(i) * 13.0));
        snow += exists * smoothstep(3.0 - float(i) * 0.6, 0.5, r);
    }
    fragColor = vec4(mix(c, vec3(1.0), clamp(snow, 0.0, 1.0) * _Fade), 1.0);)GLSL",
    // PixelSnow: blocky flakes in the cells whose hash falls under the share
    // the threshold gives. The threshold runs from 0.9 (no snow) up by a tenth
    // per 100 % of intensity, and each tenth above 0.9 snows a seventh of the
    // cells, so more intensity means more snow (half the screen at most).
    R"GLSL(float t = _Time.y;
    vec3 c = tex(v_uv);
    vec2 cell = floor((gl_FragCoord.xy + vec2(t * 20.0, t * 60.0)) / 4.0);
    float share = clamp((_Param - 0.9) * 1.4, 0.0, 0.5);
    float flake = step(hash12(cell), share) * step(0.0001, share);
    fragColor = vec4(mix(c, vec3(1.0), flake), 1.0);)GLSL",
    // Compression: 8x8 blocks smeared toward their mean, colour quantised, some blocks stale.
    R"GLSL(float amt = clamp(_Param / 3.0, 0.0, 1.0);
    vec2 px = gl_FragCoord.xy;
    vec2 block = floor(px / 8.0);
    vec2 centre = (block * 8.0 + 4.0) * _MainTex_TexelSize.xy;
    vec3 c = tex(v_uv);
    vec3 m = tex(centre);
    float stale = step(1.0 - amt * 0.3, hash12(block + floor(_Time.y * 4.0)));
    vec3 q = floor(mix(c, m, 0.6 * amt) * (32.0 - 24.0 * amt)) / (32.0 - 24.0 * amt);
    fragColor = vec4(mix(q, tex(centre + vec2(8.0, 0.0) * _MainTex_TexelSize.xy), stale), 1.0);)GLSL",
    // Glitch: horizontal slices jump sideways now and then, with a colour split.
    R"GLSL(float t = floor(_Time.y * 12.0);
    float slice = floor(v_uv.y * 24.0);
    float on = step(0.8, hash12(vec2(slice, t)));
    float shift = (hash12(vec2(t, slice + 5.0)) - 0.5) * 0.2 * on;
    vec2 uv = v_uv + vec2(shift, 0.0);
    float split = 0.01 * on;
    fragColor = vec4(tex(uv + vec2(split, 0.0)).r, tex(uv).g, tex(uv - vec2(split, 0.0)).b, 1.0);)GLSL",
    // Pixelate: square pixels of _Param screen pixels.
    R"GLSL(float size = max(_Param, 1.0);
    vec2 cell = (floor(gl_FragCoord.xy / size) + 0.5) * size;
    fragColor = vec4(tex(cell * _MainTex_TexelSize.xy), 1.0);)GLSL",
    // Waves: rows shift sideways on a travelling sine, _Param pixels at most.
    R"GLSL(float shift = sin(v_uv.y * 18.0 + _Time.y * 4.0) * _Param * _MainTex_TexelSize.x;
    fragColor = vec4(tex(v_uv + vec2(shift, 0.0)), 1.0);)GLSL",
    // Static: television snow over the picture. Full strength mixes in a
    // third of noise, so the track and planets still read through it; twice
    // that strength is as far as it goes.
    R"GLSL(float n = hash12(gl_FragCoord.xy + fract(_Time.y * 7.13) * 1000.0);
    fragColor = vec4(mix(tex(v_uv), vec3(n), clamp(_Param, 0.0, 2.0) / 3.0), 1.0);)GLSL",
    // Grain: film grain of _Param levels (of 255) around the picture.
    R"GLSL(float n = hash12(gl_FragCoord.xy * 1.31 + fract(_Time.y * 3.7) * 500.0) - 0.5;
    fragColor = vec4(tex(v_uv) + vec3(n * _Param / 255.0), 1.0);)GLSL",
    // MotionBlur: the new picture over the last output, which keeps _Param of itself.
    R"GLSL(fragColor = vec4(mix(tex(v_uv), texture(_History, v_uv).rgb, clamp(_Param, 0.0, 0.9)), 1.0);)GLSL",
    // Fisheye: barrel distortion, _Param 0 flat.
    R"GLSL(vec2 d = v_uv - 0.5;
    float r2 = dot(d, d);
    vec2 uv = 0.5 + d * (1.0 - _Param * 0.5 + _Param * r2 * 1.5) / (1.0 - _Param * 0.5 + _Param * 0.375);
    fragColor = vec4(tex(uv), 1.0);)GLSL",
    // Aberration: red and blue pulled apart by _Param of the picture, outward from the centre.
    R"GLSL(vec2 d = (v_uv - 0.5) * 2.0;
    vec2 o = d * _Param;
    fragColor = vec4(tex(v_uv + o).r, tex(v_uv).g, tex(v_uv - o).b, 1.0);)GLSL",
    // Drawing: pencil strokes on paper; _Param is how much of the drawing shows.
    R"GLSL(vec3 c = tex(v_uv);
    float e = clamp(sobel(v_uv) * 1.5, 0.0, 1.0);
    float hatch = step(0.5, fract((gl_FragCoord.x + gl_FragCoord.y) / 4.0)) * (1.0 - luma(c)) * 0.35;
    float paper = 0.95 + 0.05 * hash12(floor(gl_FragCoord.xy / 2.0));
    vec3 drawing = vec3(paper * (1.0 - max(e, hatch))) * vec3(1.0, 0.98, 0.93);
    fragColor = vec4(mix(c, drawing, clamp(_Param, 0.0, 1.0)), 1.0);)GLSL",
    // Neon: glowing edges in the picture's own (saturated) colours on black.
    R"GLSL(vec3 c = tex(v_uv);
    float e = clamp(sobel(v_uv) * 2.0, 0.0, 1.0);
    vec3 hue = c / max(max(c.r, max(c.g, c.b)), 0.05);
    fragColor = vec4(hue * e, 1.0);)GLSL",
    // Handheld: four shades of green, coarse pixels.
    R"GLSL(vec2 res = vec2(160.0 * _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0), 144.0);
    vec2 cell = (floor(v_uv * res) + 0.5) / res;
    float l = luma(tex(cell));
    int i = int(clamp(floor(l * 4.0), 0.0, 3.0));
    vec3 pal[4] = vec3[4](vec3(0.06, 0.22, 0.06), vec3(0.19, 0.38, 0.19), vec3(0.55, 0.67, 0.06), vec3(0.61, 0.74, 0.06));
    fragColor = vec4(pal[i], 1.0);)GLSL",
    // NightVision: amplified green, noise, scanlines, round eyepiece.
    R"GLSL(float l = luma(tex(v_uv)) * 2.2;
    float n = hash12(gl_FragCoord.xy + fract(_Time.y * 5.3) * 800.0) * 0.15;
    float scan = 0.9 + 0.1 * sin(gl_FragCoord.y * 2.0);
    vec2 d = (v_uv - 0.5) * vec2(_MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0), 1.0);
    float lens = smoothstep(0.55, 0.45, length(d));
    fragColor = vec4(vec3(0.1, 1.0, 0.2) * (l + n) * scan * lens, 1.0);)GLSL",
    // Funk: hues turn with time and across the screen, colours posterised.
    R"GLSL(vec3 c = tex(v_uv);
    c = hueRotate(c, _Time.y * 2.0 + (v_uv.x + v_uv.y) * 3.0);
    c = floor(clamp(c * 1.3, 0.0, 1.0) * 5.0 + 0.5) / 5.0;
    fragColor = vec4(c, 1.0);)GLSL",
    // Weird3D: red and cyan views apart, as through glasses; the gap breathes.
    R"GLSL(float gap = (0.006 + 0.004 * sin(_Time.y * 2.0));
    float r = luma(tex(v_uv - vec2(gap, 0.0)));
    vec3 right = tex(v_uv + vec2(gap, 0.0));
    fragColor = vec4(r, right.g, right.b, 1.0);)GLSL",
};

const std::array<const char*, 26> kNames = {
    "Grayscale", "Sepia", "Invert", "VHS", "EightiesTV", "FiftiesTV", "Arcade", "LED", "Rain",
    "Blizzard", "PixelSnow", "Compression", "Glitch", "Pixelate", "Waves", "Static", "Grain", "MotionBlur",
    "Fisheye", "Aberration", "Drawing", "Neon", "Handheld", "NightVision", "Funk", "Weird3D"};

std::shared_ptr<Shader> findOrMake(const std::string& name, std::vector<ShaderPass> passes) {
    if (auto s = Shader::find(name)) return s;
    auto s = Shader::create(name, std::move(passes));
    Shader::add(s);
    return s;
}

ShaderPass opaque(std::string src) {
    ShaderPass p;
    p.fragmentSource = std::move(src);
    p.blend = BlendMode::Opaque;
    return p;
}

}  // namespace

std::shared_ptr<Shader> filterShader(Filter kind) {
    const size_t i = size_t(kind);
    if (i >= kBodies.size()) return nullptr;
    std::string src = kCommon;
    if (kind == Filter::MotionBlur) src += "uniform sampler2D _History;\n";
    if (kind == Filter::Blizzard) src += "uniform float _Fade;\n";
    src += std::string("void main() {\n    ") + kBodies[i] + "\n}\n";
    return findOrMake(std::string("Hidden/Filter/") + kNames[i], {opaque(src)});
}

std::shared_ptr<Shader> videoBloomShader() {
    const std::string common = R"GLSL(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _MediumBloom;
uniform sampler2D _LargeBloom;
uniform vec4 _Param0;
uniform vec4 _Param1;
uniform float _Param2;
// Four taps at +-(x, y) and +-(z, w), in steps of three texels: alternating
// signs between steps turn the pattern, so repeated steps approach a round
// blur, and the three-texel unit makes the spread come near the radius.
vec4 blurStep() {
    vec2 t = _MainTex_TexelSize.xy * 3.0;
    vec4 s = texture(_MainTex, v_uv + _Param0.xy * t) + texture(_MainTex, v_uv - _Param0.xy * t) +
             texture(_MainTex, v_uv + _Param0.zw * t) + texture(_MainTex, v_uv - _Param0.zw * t);
    return s * 0.25;
}
vec3 glow() {
    return (texture(_MediumBloom, v_uv).rgb * _Param0.x + texture(_LargeBloom, v_uv).rgb * _Param0.y) * _Param1.rgb;
}
)GLSL";
    std::vector<ShaderPass> passes;
    passes.push_back(opaque(common + "void main() { fragColor = blurStep(); }\n"));
    passes.push_back(opaque(common + "void main() { fragColor = mix(texture(_MainTex, v_uv), blurStep(), _Param2); }\n"));
    // Keeps the part of each pixel above the threshold, in its own hue.
    passes.push_back(opaque(common + R"GLSL(void main() {
    vec4 c = texture(_MainTex, v_uv);
    float m = max(c.r, max(c.g, c.b));
    float k = max(m - _Param2, 0.0) / max(m, 1e-4);
    fragColor = vec4(c.rgb * k, 1.0);
})GLSL"));
    passes.push_back(opaque(common + R"GLSL(void main() {
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(c.rgb + glow(), c.a);
})GLSL"));
    passes.push_back(opaque(common + R"GLSL(void main() {
    vec4 c = texture(_MainTex, v_uv);
    vec3 g = clamp(glow(), 0.0, 1.0);
    fragColor = vec4(1.0 - (1.0 - clamp(c.rgb, 0.0, 1.0)) * (1.0 - g), c.a);
})GLSL"));
    return findOrMake("Hidden/VideoBloom", std::move(passes));
}

std::shared_ptr<Shader> hallOfMirrorsShader() {
    return findOrMake("Hidden/HallOfMirrors", {opaque(R"GLSL(
uniform sampler2D _MainTex;
uniform sampler2D _History;
uniform vec4 _BgColor;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    // Only untouched clear colour lets the earlier frames through.
    bool bare = all(lessThan(abs(c.rgb - _BgColor.rgb), vec3(1.5 / 255.0)));
    fragColor = bare ? texture(_History, v_uv) : c;
}
)GLSL")});
}

}  // namespace zt
