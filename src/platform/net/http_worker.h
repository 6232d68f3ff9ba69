// The transfer thread behind HttpRequest: one curl multi handle, woken when a
// request is queued or aborted. Internal to the net library.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/http.h"

namespace zt::platform {

class HttpWorker {
public:
    static HttpWorker& instance();
    static void shutdown();

    void submit(std::shared_ptr<HttpRequest> req);
    void wake();  // after an abort, so it is seen at once rather than at the next poll

    ~HttpWorker();

private:
    HttpWorker();
    void run();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

}  // namespace zt::platform
