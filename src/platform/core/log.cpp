#include "platform/core/log.h"

#include <cstdio>
#include <vector>

namespace zt::platform {

namespace {
struct HookEntry {
    int id;
    Log::Hook fn;
};
std::vector<HookEntry>& hooks() {
    static std::vector<HookEntry> h;
    return h;
}
int nextId = 1;
int depth = 0;  // a hook that logs must not recurse forever
}  // namespace

const char* Log::typeName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Log::write(LogType type, const std::string& message, const std::string& stack) {
    if (!quiet_) {
        std::fprintf(stderr, "[%s] %s\n", typeName(type), message.c_str());
        if (!stack.empty()) std::fprintf(stderr, "%s\n", stack.c_str());
    }
    if (depth > 0) return;
    ++depth;
    LogEntry e{type, message, stack};
    auto copy = hooks();
    for (auto& h : copy) h.fn(e);
    --depth;
}

int Log::addHook(Hook h) {
    int id = nextId++;
    hooks().push_back({id, std::move(h)});
    return id;
}

void Log::removeHook(int id) {
    auto& v = hooks();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->id == id) {
            v.erase(it);
            return;
        }
}

void Log::clearHooks() { hooks().clear(); }

}  // namespace zt::platform
