// Naming and sweeping the temporaries of atomic writes (see paths.h).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <random>

#include "platform/core/paths.h"

namespace fs = std::filesystem;

namespace zt::platform {

namespace {

constexpr std::string_view kMarker = ".tmp";

// The pid of "<anything>.tmp<pid>-<n>", or 0 when the name is not one of ours.
pid_t temporaryOwner(const std::string& name) {
    size_t at = name.rfind(kMarker);
    if (at == std::string::npos || at == 0) return 0;
    std::string_view rest(name);
    rest.remove_prefix(at + kMarker.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return 0;
    for (char c : rest.substr(dash + 1))
        if (c < '0' || c > '9') return 0;
    return pid_t(pid);
}

bool running(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::string temporarySibling(const std::string& path) {
    // The counter keeps names of one process apart; the random start keeps a
    // reused pid from meeting a leftover of its namesake.
    static std::atomic<uint64_t> counter{std::random_device{}() % 1000000};
    return path + std::string(kMarker) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

int removeStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        pid_t owner = temporaryOwner(it->path().filename().string());
        if (owner == 0 || running(owner)) continue;
        std::error_code rec;
        if (fs::remove_all(it->path(), rec) > 0 && !rec) ++removed;
    }
    return removed;
}

bool syncFolder(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

}  // namespace zt::platform
