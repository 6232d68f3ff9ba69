/*
 * Finds programs, starts them with posix_spawn and reaps them. Both public starters go through
 * spawn(), which resolves argv[0] with findProgram(); the pid it fills in counts only when it
 * returns true. runProcess() gives the child two pipes, drains them together and then waits for
 * the exit code, while startDetached() sends output to /dev/null and leaves the wait to a thread.
 * A started child has to be waited for, or it stays behind as a zombie.
 */
#include "platform/desktop/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace zt::platform::desktop {

namespace {

bool isExecutableFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Spawns with the given descriptors for stdout and stderr (-1: /dev/null).
bool spawn(const std::vector<std::string>& argv, int outFd, int errFd, pid_t& pid, std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no program given";
        return false;
    }
    std::string path = findProgram(argv[0]);
    if (path.empty()) {
        error = argv[0] + " is not installed";
        return false;
    }
    // These pointers borrow the strings in argv, which must stay unchanged until the spawn call
    // returns.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 stays open across exec, while the pipe's own close-on-exec descriptors
    // vanish in the child.
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    else posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" start goes 0, 3, 6, and the loop ends because 6 is past the size of 5.
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        std::string dir = path.substr(start, colon - start);
        start = colon + 1;
        if (dir.empty()) continue;  // an empty entry would mean the working folder: never trusted
        std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

ProcessResult runProcess(const std::vector<std::string>& argv) {
    ProcessResult r;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        r.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return r;
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        r.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return r;
    }
    pid_t pid = 0;
    // The parent's write ends are closed right after the spawn; while one stayed open, read would
    // never report the end of output.
    bool ok = spawn(argv, outPipe[1], errPipe[1], pid, r.error);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (!ok) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return r;
    }
    r.started = true;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    char buf[4096];
    constexpr size_t kMaxOutput = 1 << 20;  // a dialog prints a few paths
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Both pipes are served in each round, since a child blocked on a full stderr would never
        // finish its stdout.
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                // The limit is tested before the append, so a sink can pass it by up to 4095
                // bytes. Later output is read but dropped, which keeps the child from blocking on
                // a full pipe.
                if (sinks[i]->size() < kMaxOutput) sinks[i]->append(buf, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores an entry with a negative descriptor.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    r.exitCode = waitFor(pid);
    return r;
}

bool startDetached(const std::vector<std::string>& argv, std::string* error) {
    pid_t pid = 0;
    std::string e;
    if (!spawn(argv, -1, -1, pid, e)) {
        if (error) *error = e;
        return false;
    }
    // The pid is captured by value because the thread outlives this call.
    std::thread([pid] { waitFor(pid); }).detach();
    return true;
}

}  // namespace zt::platform::desktop
