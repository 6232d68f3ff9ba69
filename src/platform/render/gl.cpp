/*
 * Defines one null function pointer per row of ZT_GL_FUNCTIONS, fills them by name from the
 * current context, and keeps the active flag and generation count.
 */
#include "platform/render/gl.h"

#include <SDL.h>

namespace zt::platform::gl {

#define ZT_GL_DEFINE(type, name) type name = nullptr;
ZT_GL_FUNCTIONS(ZT_GL_DEFINE)
#undef ZT_GL_DEFINE

namespace {
bool g_active = false;
// Starts at 1, so an owner whose stored generation is 0 counts as not yet built.
unsigned g_generation = 1;
}  // namespace

bool load(const char** missing) {
#define ZT_GL_LOAD(type, name)                                              \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));      \
    if (!name) {                                                            \
        if (missing) *missing = "gl" #name;                                 \
        return false;                                                       \
    }
    ZT_GL_FUNCTIONS(ZT_GL_LOAD)
#undef ZT_GL_LOAD
    return true;
}

bool active() { return g_active; }
void setActive(bool on) {
    // Only a change from on to off counts; a repeated off leaves the generation alone.
    if (g_active && !on) ++g_generation;
    g_active = on;
}
unsigned generation() { return g_generation; }

}  // namespace zt::platform::gl
