// Engine log: typed messages to stderr and to installed hooks.
#pragma once
#include <functional>
#include <string>

namespace zt::platform {

enum class LogType { Error, Assert, Warning, Log, Exception };

struct LogEntry {
    LogType type;
    std::string message;
    std::string stackTrace;
};

class Log {
public:
    using Hook = std::function<void(const LogEntry&)>;
    static void write(LogType type, const std::string& message, const std::string& stack = {});
    static void info(const std::string& m) { write(LogType::Log, m); }
    static void warning(const std::string& m) { write(LogType::Warning, m); }
    static void error(const std::string& m) { write(LogType::Error, m); }
    static void exception(const std::string& m, const std::string& stack = {}) { write(LogType::Exception, m, stack); }

    static int addHook(Hook h);
    static void removeHook(int id);
    static void clearHooks();

    // Development log: the game's own diagnostic messages go through this switch.
    static bool developmentLog() { return dev_; }
    static void setDevelopmentLog(bool on) { dev_ = on; }
    static void dev(const std::string& m) { if (dev_) info(m); }
    static void devWarning(const std::string& m) { if (dev_) warning(m); }

    // Also writes every message to this file from now on (the old file's
    // contents go first to "<name>.prev<ext>", so the run before a crash can
    // still be read after the next start). Each line is flushed as it is
    // written; past kLogFileLimit bytes the file stops with one last line.
    static bool openFile(const std::string& path, std::string* error = nullptr);
    static void closeFile();
    // The file opened, or empty.
    static std::string filePath();
    static constexpr long kLogFileLimit = 16L << 20;

    // Silences stderr (hooks still run); tests that expect errors use it.
    static void setQuiet(bool q) { quiet_ = q; }
    static const char* typeName(LogType t);

private:
    static inline bool dev_ = false;
    static inline bool quiet_ = false;
};

}  // namespace zt::platform
