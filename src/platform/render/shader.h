// Shaders: named GLSL programs with one or more passes, and the interned
// property names materials use to feed their uniforms.
//
// Every pass shares a standard vertex stage unless it brings its own: attributes
// zt_Position (vec3), zt_UV (vec2), zt_Color (vec4); uniforms zt_MatrixVP (the
// camera's view-projection, identity for blits) and _MainTex_ST (offset-scale);
// outputs v_uv and v_color. A fragment source without "#version" gets
// "#version 330 core", `in vec2 v_uv; in vec4 v_color; out vec4 fragColor;`
// prepended. Uniforms named like material properties are filled from them; a
// sampler's "<name>_TexelSize" gets (1/w, 1/h, w, h) of its texture; _Time
// holds (t/20, t, 2t, 3t) and _ScreenParams (w, h, 1+1/w, 1+1/h) of the target.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"

namespace zt::platform {

enum class BlendMode {
    Opaque,         // no blending
    Alpha,          // straight alpha over
    Additive,       // src * alpha + dst
    Premultiplied,  // src + dst * (1 - alpha)
    Multiply,       // src * dst
    Screen,         // src + dst * (1 - src)
};

struct ShaderPass {
    std::string fragmentSource;
    std::string vertexSource;  // empty: the standard vertex stage
    BlendMode blend = BlendMode::Alpha;
};

class Shader {
public:
    Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue = 3000);
    ~Shader();
    static std::shared_ptr<Shader> create(std::string name, std::vector<ShaderPass> passes, int renderQueue = 3000);

    // Registry of shaders by name: the built-ins ("Sprites/Default",
    // "Sprites/Additive", "Unlit/Color", "Hidden/BlitCopy", "Hidden/Grayscale")
    // and any a developer adds.
    static std::shared_ptr<Shader> find(const std::string& name);
    static void add(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Shader> spriteDefault();
    static std::shared_ptr<Shader> blitCopy();

    const std::string& name() const { return name_; }
    int passCount() const { return int(passes_.size()); }
    const ShaderPass& pass(int i) const { return passes_.at(size_t(i)); }
    int renderQueue() const { return queue_; }
    // Values used for uniforms neither the material nor a property block sets.
    MaterialProperties& defaults() { return defaults_; }
    const MaterialProperties& defaults() const { return defaults_; }

    // Compiles every pass now when GL is up; errors go to the log ("GLSL compile
    // error" / "GLSL link error"). Without GL a shader counts as supported.
    bool isSupported() const;

    static int propertyToID(const std::string& name);
    static const std::string& propertyName(int id);

    // GL side, used by the draw code.
    struct Uniform {
        int id;        // property id of the uniform's name
        int location;
        unsigned type; // GL type
        int texelSizeOf = -1;  // for "<tex>_TexelSize": the texture's property id
    };
    struct Program {
        unsigned name = 0;
        bool failed = false;
        int matrixVP = -1, time = -1, screenParams = -1;
        std::vector<Uniform> uniforms;
    };
    // The compiled program of a pass (compiled on first use); null when it
    // failed or without GL.
    const Program* program(int pass) const;

private:
    std::string name_;
    std::vector<ShaderPass> passes_;
    int queue_;
    MaterialProperties defaults_;
    mutable std::vector<Program> programs_;
    mutable unsigned programGen_ = 0;
};

}  // namespace zt::platform
