/*
 * Sends a message to standard error unless quiet, then to the log file if one is open, then to the
 * installed hooks. The file state sits behind one mutex that openFile, closeFile, filePath and
 * toFile each take for themselves, so none of them may be called with it held. Messages logged
 * while hooks are running do not start the hooks again.
 */
#include "platform/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zt::platform {

namespace {
struct HookEntry {
    int id;
    Log::Hook fn;
};
// Built on first use, so a static initialiser in another source file can already add a hook.
std::vector<HookEntry>& hooks() {
    static std::vector<HookEntry> h;
    return h;
}
int nextId = 1;
int depth = 0;  // a hook that logs must not recurse forever

// The log file: written from any thread that logs, so under a lock.
struct LogFile {
    std::mutex lock;
    std::FILE* file = nullptr;
    std::string path;
    long written = 0;
};
LogFile& logFile() {
    static LogFile f;
    return f;
}

void toFile(const char* type, const std::string& message, const std::string& stack) {
    LogFile& f = logFile();
    std::lock_guard<std::mutex> g(f.lock);
    if (!f.file) return;
    if (f.written >= Log::kLogFileLimit) return;
    // The 16 covers brackets, type name and newlines: "[Exception] " takes 12 and the two newlines
    // 2, so the count never falls below what is written.
    const long add = long(message.size() + stack.size()) + 16;
    if (f.written + add > Log::kLogFileLimit) {
        std::fputs("[Warning] The log file is full; what follows goes to standard error only.\n", f.file);
        // Setting the count to the limit makes later calls return early, so the notice appears
        // once per opened file and a shorter message can't follow it.
        f.written = Log::kLogFileLimit;
    } else {
        std::fprintf(f.file, "[%s] %s\n", type, message.c_str());
        if (!stack.empty()) std::fprintf(f.file, "%s\n", stack.c_str());
        f.written += add;
    }
    std::fflush(f.file);
}
}  // namespace

bool Log::openFile(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    // Has to come before the lock below, since closeFile takes the same non-recursive mutex.
    closeFile();
    std::error_code ec;
    const fs::path p(path);
    if (fs::exists(p, ec)) {
        fs::path prev = p;
        prev.replace_filename(p.stem().string() + ".prev" + p.extension().string());
        fs::rename(p, prev, ec);
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    LogFile& f = logFile();
    std::lock_guard<std::mutex> g(f.lock);
    f.file = file;
    // Absolute, so filePath stays right if the working directory changes later.
    f.path = fs::absolute(p, ec).lexically_normal().string();
    if (ec) f.path = path;
    f.written = 0;
    return true;
}

void Log::closeFile() {
    LogFile& f = logFile();
    std::lock_guard<std::mutex> g(f.lock);
    if (f.file) std::fclose(f.file);
    f.file = nullptr;
    f.path.clear();
}

std::string Log::filePath() {
    LogFile& f = logFile();
    std::lock_guard<std::mutex> g(f.lock);
    return f.path;
}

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
    toFile(typeName(type), message, stack);
    // A message logged from inside a hook has already reached standard error and the file; it
    // stops here.
    if (depth > 0) return;
    ++depth;
    LogEntry e{type, message, stack};
    // Looping over a copy lets a hook add or remove hooks; one removed meanwhile still gets this
    // entry.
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
