// One running game per data folder: every instance writes its whole save from
// memory, so two on one folder would erase each other's progress. An advisory
// lock on a file in the folder, held for the life of the process (the kernel
// lets it go when the process ends, however it ends).
#pragma once
#include <string>

namespace zt::platform {

class InstanceLock {
public:
    enum class Outcome { Held, TakenByAnother, Unavailable };
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Takes the lock of `folder` (made when missing). Unavailable when the
    // folder cannot hold a lock file (read-only, full): the caller goes on,
    // since there is nothing to protect that the save's own errors won't say.
    Outcome acquire(const std::string& folder, std::string* error = nullptr);
    void release();

    static constexpr const char* kFileName = "instance.lock";

private:
    int fd_ = -1;
};

}  // namespace zt::platform
