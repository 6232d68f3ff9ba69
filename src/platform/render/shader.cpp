/*
 * Keeps a by-name registry of shaders and turns a pass into a linked GL program the first time it
 * is asked for. Passes are held as source text, so a shader can be created, registered and found
 * with no GL context; program() does the compiling and remembers success or failure per context
 * generation. After linking it reads back the active uniforms and interns their names through
 * propertyToID, so they can be matched to property values by integer id. The registry and name
 * table are process-wide, and the built-ins go in before the first lookup or addition.
 */
#include "platform/render/shader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/gl.h"

namespace zt::platform {

namespace {

// _MainTex_ST scales with xy, then offsets with zw: with (2, 2, 0.5, 0) the UV (0.25, 0.5) becomes
// (1.0, 1.0).
const char* kStandardVertex = R"(#version 330 core
in vec3 zt_Position;
in vec2 zt_UV;
in vec4 zt_Color;
uniform mat4 zt_MatrixVP;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = zt_MatrixVP * vec4(zt_Position, 1.0);
    v_uv = zt_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = zt_Color;
}
)";

// The two inputs must keep the names and types of the standard vertex outputs, or the stages no
// longer link.
const char* kFragmentPrelude = "#version 330 core\nin vec2 v_uv;\nin vec4 v_color;\nout vec4 fragColor;\n";

// Two-way table: ids maps a name to its index in names. Entries are appended and not removed, so
// an id stays valid for the life of the process.
struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Names& names() {
    static Names n;
    return n;
}

std::map<std::string, std::shared_ptr<Shader>>& registry() {
    static std::map<std::string, std::shared_ptr<Shader>> r;
    return r;
}

// White _Color and zero _Flash are neutral values, so a material that sets neither draws the
// texture and vertex colour unchanged. Both are set even for built-ins whose source declares no
// such uniform.
std::shared_ptr<Shader> makeBuiltin(const std::string& name, const char* frag, BlendMode blend) {
    auto s = Shader::create(name, {ShaderPass{frag, {}, blend}});
    s->defaults().setColor("_Color", Color::white());
    s->defaults().setFloat("_Flash", 0);
    return s;
}

void addBuiltins() {
    static bool done = false;
    if (done) return;
    // Set before the entries are made, so a nested call through find() or add() would return at
    // once instead of recursing.
    done = true;
    // _Flash (0..1) blends the colour toward white, keeping the alpha: the
    // flash of tiles and set pieces.
    const char* sprite = "uniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform float _Flash;\n"
                         "void main() { vec4 c = texture(_MainTex, v_uv) * v_color * _Color;\n"
                         "  fragColor = vec4(mix(c.rgb, vec3(1.0), clamp(_Flash, 0.0, 1.0)), c.a); }\n";
    registry()["Sprites/Default"] = makeBuiltin("Sprites/Default", sprite, BlendMode::Alpha);
    registry()["Sprites/Additive"] = makeBuiltin("Sprites/Additive", sprite, BlendMode::Additive);
    registry()["Unlit/Color"] =
        makeBuiltin("Unlit/Color", "uniform vec4 _Color;\nvoid main() { fragColor = v_color * _Color; }\n",
                    BlendMode::Alpha);
    registry()["Hidden/BlitCopy"] =
        makeBuiltin("Hidden/BlitCopy", "uniform sampler2D _MainTex;\nvoid main() { fragColor = texture(_MainTex, v_uv); }\n",
                    BlendMode::Opaque);
    auto gray = makeBuiltin("Hidden/Grayscale",
                            "uniform sampler2D _MainTex;\nuniform float _Amount;\n"
                            "void main() {\n"
                            "    vec4 c = texture(_MainTex, v_uv);\n"
                            "    float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
                            "    fragColor = vec4(mix(c.rgb, vec3(y), _Amount), c.a);\n"
                            "}\n",
                            BlendMode::Opaque);
    // At 1 the picture is fully grey, at 0 it keeps its colours. The weights in the source sum to
    // 1, so white stays white, while pure red turns into grey 0.299.
    gray->defaults().setFloat("_Amount", 1);
    registry()["Hidden/Grayscale"] = gray;
}

// Returns 0 on failure and sets `failed`, which it never clears, so one flag can serve both stages
// of a pass. `what` serves only to name the shader and pass in the log.
GLuint compile(GLenum type, const std::string& src, const std::string& what, bool& failed) {
    GLuint s = gl::CreateShader(type);
    const char* p = src.c_str();
    gl::ShaderSource(s, 1, &p, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char logText[2048] = {};
        gl::GetShaderInfoLog(s, sizeof logText, nullptr, logText);
        Log::error("GLSL compile error in " + what + ": " + logText);
        gl::DeleteShader(s);
        failed = true;
        return 0;
    }
    return s;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int queue)
    : name_(std::move(name)), passes_(std::move(passes)), queue_(queue) {
    // Guarantees at least one pass, so pass(0) is valid for any shader; the fallback just shows
    // the vertex colour.
    if (passes_.empty()) passes_.push_back(ShaderPass{"void main() { fragColor = v_color; }\n", {}, BlendMode::Alpha});
}

Shader::~Shader() {
    // Program names mean something only in the context generation that made them. In a later one
    // the same number may belong to another object, so they are dropped without a delete.
    if (programGen_ == gl::generation() && gl::active())
        for (auto& p : programs_)
            if (p.name) gl::DeleteProgram(p.name);
}

std::shared_ptr<Shader> Shader::create(std::string name, std::vector<ShaderPass> passes, int queue) {
    return std::make_shared<Shader>(std::move(name), std::move(passes), queue);
}

std::shared_ptr<Shader> Shader::find(const std::string& name) {
    addBuiltins();
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}
void Shader::add(std::shared_ptr<Shader> s) {
    // The built-ins must be in place first; otherwise their later registration would overwrite a
    // shader added under one of their names. Adding an existing name replaces the entry, while
    // holders of the old pointer keep the old shader. Null is ignored.
    addBuiltins();
    if (s) registry()[s->name()] = std::move(s);
}
std::shared_ptr<Shader> Shader::spriteDefault() {
    // Looked up once and then kept, so replacing the registry entry after the first call does not
    // change what this returns.
    static std::shared_ptr<Shader> s = find("Sprites/Default");
    return s;
}
std::shared_ptr<Shader> Shader::blitCopy() {
    static std::shared_ptr<Shader> s = find("Hidden/BlitCopy");
    return s;
}

// Ids are handed out densely from 0 in order of first use: the first name gets 0, the next new one
// 1, and a repeat gets its earlier id. They depend on call order, so they must not be stored
// across runs.
int Shader::propertyToID(const std::string& name) {
    Names& n = names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    int id = int(n.names.size());
    n.names.push_back(name);
    n.ids.emplace(name, id);
    return id;
}
// An unknown or negative id gives an empty name. The reference points into a growing vector, so
// copy it before interning further names.
const std::string& Shader::propertyName(int id) {
    static const std::string none;
    Names& n = names();
    return id >= 0 && size_t(id) < n.names.size() ? n.names[size_t(id)] : none;
}

bool Shader::isSupported() const {
    if (!gl::active()) return true;
    // Goes through program(), so passes that compile here are already cached for drawing.
    for (int i = 0; i < passCount(); ++i)
        if (!program(i)) return false;
    return true;
}

const Shader::Program* Shader::program(int pass) const {
    if (!gl::active() || pass < 0 || pass >= passCount()) return nullptr;
    // A new context generation makes the old program names meaningless, so the cache is reset
    // without deleting them. This also clears the failed flags, giving each pass a fresh attempt.
    if (programGen_ != gl::generation()) {
        programs_.assign(passes_.size(), Program{});
        programGen_ = gl::generation();
    }
    Program& p = programs_[size_t(pass)];
    // A failure sticks for this generation, so a broken pass logs its error once rather than at
    // each draw.
    if (p.failed) return nullptr;
    if (p.name) return &p;

    const ShaderPass& sp = passes_[size_t(pass)];
    std::string what = "'" + name_ + "' pass " + std::to_string(pass);
    // rfind with position 0 is a starts-with test: #version must be the very first text, and even
    // a leading newline makes the prelude go in front.
    std::string frag = sp.fragmentSource.rfind("#version", 0) == 0 ? sp.fragmentSource
                                                                   : kFragmentPrelude + sp.fragmentSource;
    std::string vert = sp.vertexSource.empty() ? kStandardVertex : sp.vertexSource;
    GLuint vs = compile(GL_VERTEX_SHADER, vert, what, p.failed);
    // The fragment stage is skipped when the vertex stage failed. If only the fragment stage
    // fails, the vertex shader still has to be deleted below.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, frag, what, p.failed) : 0;
    if (!vs || !fs) {
        if (vs) gl::DeleteShader(vs);
        p.failed = true;
        return nullptr;
    }
    GLuint prog = gl::CreateProgram();
    gl::AttachShader(prog, vs);
    gl::AttachShader(prog, fs);
    // Attribute locations take effect at link time, so they must be bound before LinkProgram.
    // Fixing them at 0, 1 and 2 lets one vertex layout serve all programs.
    gl::BindAttribLocation(prog, 0, "zt_Position");
    gl::BindAttribLocation(prog, 1, "zt_UV");
    gl::BindAttribLocation(prog, 2, "zt_Color");
    gl::LinkProgram(prog);
    // While attached, the shaders are only marked for deletion; GL frees them together with the
    // program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char logText[2048] = {};
        gl::GetProgramInfoLog(prog, sizeof logText, nullptr, logText);
        Log::error("GLSL link error in " + what + ": " + logText);
        gl::DeleteProgram(prog);
        p.failed = true;
        return nullptr;
    }
    p.name = prog;
    p.matrixVP = gl::GetUniformLocation(prog, "zt_MatrixVP");
    p.time = gl::GetUniformLocation(prog, "_Time");
    p.screenParams = gl::GetUniformLocation(prog, "_ScreenParams");
    GLint count = 0;
    gl::GetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        gl::GetActiveUniform(prog, GLuint(i), sizeof buf, &len, &size, &type, buf);
        std::string uname(buf, size_t(len));
        // These uniforms are left out of the property list; the ones the struct has fields for
        // were located above.
        if (uname.rfind("zt_", 0) == 0 || uname == "_Time" || uname == "_ScreenParams") continue;
        if (auto b = uname.find('['); b != std::string::npos) uname.resize(b);  // arrays: first element only
        Uniform u{propertyToID(uname), gl::GetUniformLocation(prog, uname.c_str()), type, -1};
        const std::string suffix = "_TexelSize";
        // For "_MainTex_TexelSize" the last 10 of 18 characters are cut, leaving "_MainTex" as the
        // texture to measure. A uniform called just "_TexelSize" has no texture name in front and
        // stays an ordinary property.
        if (uname.size() > suffix.size() && uname.compare(uname.size() - suffix.size(), suffix.size(), suffix) == 0)
            u.texelSizeOf = propertyToID(uname.substr(0, uname.size() - suffix.size()));
        // Members of uniform blocks are listed as active but have location -1, and cannot be set
        // one by one.
        if (u.location >= 0) p.uniforms.push_back(u);
    }
    // Samplers first, so texel sizes can read the texture each one got.
    std::stable_partition(p.uniforms.begin(), p.uniforms.end(),
                          [](const Uniform& u) { return u.type == GL_SAMPLER_2D; });
    return &p;
}

}  // namespace zt::platform
