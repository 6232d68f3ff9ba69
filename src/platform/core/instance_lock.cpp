/*
 * Takes an exclusive flock on a file in the folder without waiting and keeps the open descriptor
 * in fd_ for as long as the lock is held; release or the destructor closes it.
 */
#include "platform/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zt::platform {

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

InstanceLock::Outcome InstanceLock::acquire(const std::string& folder, std::string* error) {
    // A second open of the same file conflicts with our own flock, so without this a repeated
    // acquire would report TakenByAnother.
    release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, which still has to tell a held lock from a real failure.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Outcome::TakenByAnother;
        if (error) *error = path + ": " + std::strerror(e);
        return Outcome::Unavailable;
    }
    fd_ = fd;
    return Outcome::Held;
}

}  // namespace zt::platform
