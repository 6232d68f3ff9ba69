/*
 * Runs HTTP transfers on one background thread around a curl multi handle. submit() puts a request
 * in a locked queue and wakes the thread; run() takes the queue over, builds a transfer for each
 * request and lets curl call back into it as headers, body and progress arrive. When curl reports
 * an end, complete() turns the outcome into the request's final state and the transfer is
 * destroyed. The easy handles and the map of active transfers belong to the worker thread, while
 * other threads reach it through the queue, the stop flag, curl's wakeup and the request's
 * atomics.
 */
#include "platform/net/http_worker.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <map>

namespace zt::platform {

// One running transfer: the easy handle and what it owns, plus the request it fills.
struct HttpTransfer {
    // Shared ownership keeps the request alive until curl is done with it, even if the game has
    // let go of its own pointer.
    std::shared_ptr<HttpRequest> req;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string statusLine;  // of the last reply (redirects replace it)
    bool overLimit = false;

    ~HttpTransfer() {
        // The easy handle goes first, since it still points at the form and the header list until
        // it is cleaned up.
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onWrite(char* data, size_t size, size_t n, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        size_t len = size * n;
        HttpRequest& r = *t->req;
        // Checked before the append, so body_ stays within maxBytes_: with a limit of 100 and 90
        // bytes held, a chunk of 10 is taken and a chunk of 20 is refused. This also covers
        // replies that announce no size.
        if (int64_t(r.body_.size()) + int64_t(len) > r.maxBytes_) {
            t->overLimit = true;
            return 0;  // stops the transfer with a write error
        }
        r.body_.append(data, len);
        // The announced size is known before the first byte; curl's progress call may come later.
        curl_off_t announced = -1;
        if (r.downloadTotal_.load() <= 0 &&
            curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
            r.downloadTotal_.store(int64_t(announced));
        r.downloaded_.store(int64_t(r.body_.size()));
        return len;
    }

    static size_t onHeader(char* data, size_t size, size_t n, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        size_t len = size * n;
        // curl hands over one header line at a time without a terminating zero, hence the length
        // test before the compare. A line starting with "HTTP/" marks a new reply.
        if (len >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            t->statusLine.assign(data, len);
            while (!t->statusLine.empty() && (t->statusLine.back() == '\r' || t->statusLine.back() == '\n'))
                t->statusLine.pop_back();
            // Each reply of a redirect chain starts over.
            t->req->body_.clear();
            t->req->downloadTotal_.store(0);
            t->req->downloaded_.store(0);
        }
        return len;
    }

    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* t = static_cast<HttpTransfer*>(self);
        HttpRequest& r = *t->req;
        // curl passes 0 while the size is unknown; skipping it keeps a total that onWrite already
        // stored.
        if (dlTotal > 0) r.downloadTotal_.store(int64_t(dlTotal));
        r.uploadTotal_.store(int64_t(ulTotal));
        r.uploaded_.store(int64_t(ulNow));
        // A nonzero return makes curl stop the transfer, which is how an abort takes effect in the
        // middle of curl's work.
        return r.aborted_.load() ? 1 : 0;
    }

    // Builds the easy handle; false (with the reason) when curl refuses a setting.
    bool setup(std::string& why) {
        // curl copies string options but keeps plain pointers to errbuf, this, the header list and
        // the form. The transfer therefore has to stay at one address until its destructor has
        // run, which the unique_ptr in the active map provides.
        HttpRequest& r = *req;
        easy = curl_easy_init();
        if (!easy) { why = "Could not create a transfer"; return false; }
        // Holds the first failure: once an option is refused, set() skips the rest and the check
        // at the end reports that one. Both timeouts are raised to at least 1 ms because curl
        // gives 0 a special meaning, so 0 seconds becomes 1 ms and 2.5 seconds becomes 2500.
        CURLcode rc = CURLE_OK;
        auto set = [&](CURLoption o, auto v) {
            if (rc == CURLE_OK) rc = curl_easy_setopt(easy, o, v);
        };
        set(CURLOPT_URL, r.url_.c_str());
        set(CURLOPT_ERRORBUFFER, errbuf);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, 8L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_ACCEPT_ENCODING, "");  // decoded bytes still count against the limit
        set(CURLOPT_USERAGENT, "Zentorra");
        set(CURLOPT_TIMEOUT_MS, long(std::max(0.001, r.timeout_) * 1000.0));
        set(CURLOPT_CONNECTTIMEOUT_MS, long(std::max(0.001, r.connectTimeout_) * 1000.0));
        set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBytes_));
        set(CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        set(CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        set(CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
        set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_PRIVATE, static_cast<void*>(this));

        // No "Expect: 100-continue" round trip before a form body.
        headers = curl_slist_append(headers, "Expect:");
        for (auto& [name, value] : r.headers_)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        set(CURLOPT_HTTPHEADER, headers);

        if (r.method_ == HttpRequest::Method::Post) {
            mime = curl_mime_init(easy);
            for (const auto& p : r.form_.parts()) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, p.name.c_str());
                // The explicit size lets file bytes contain zeros, and curl makes its own copy of
                // them.
                curl_mime_data(part, p.data.data(), p.data.size());
                // A file name is what makes the server see a file part; text fields go without
                // name or type.
                if (!p.fileName.empty()) {
                    curl_mime_filename(part, p.fileName.c_str());
                    curl_mime_type(part, p.contentType.c_str());
                }
            }
            // A form without parts is sent as a POST with a body of zero bytes rather than as an
            // empty multipart body.
            if (r.form_.empty()) {
                set(CURLOPT_POSTFIELDS, "");
                set(CURLOPT_POSTFIELDSIZE, 0L);
            } else {
                set(CURLOPT_MIMEPOST, mime);
            }
        } else {
            set(CURLOPT_HTTPGET, 1L);
        }
        if (rc != CURLE_OK) {
            why = std::string("Could not set up the request: ") + curl_easy_strerror(rc);
            return false;
        }
        return true;
    }

    // Turns curl's outcome into the request's result.
    void complete(CURLcode rc) {
        // The order of the tests matters, because the specific causes also arrive as general curl
        // errors. An abort wins over everything, and a body stopped by onWrite comes in as a plain
        // write error, so overLimit is tested before the catch-all branch.
        HttpRequest& r = *req;
        // Stays 0 when the connection ended before any status arrived.
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        char* ct = nullptr;
        // The strings belong to the easy handle and are copied before it is freed. They are set
        // ahead of finish(), since a finished request is taken as final.
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct) r.contentType_ = ct;
        char* eff = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &eff) == CURLE_OK && eff) r.finalUrl_ = eff;

        if (r.aborted_.load()) {
            r.finish(HttpResult::ConnectionError, code, "Request aborted");
        } else if (overLimit || rc == CURLE_FILESIZE_EXCEEDED) {
            r.finish(HttpResult::ConnectionError, code,
                     "Reply larger than the limit of " + std::to_string(r.maxBytes_) + " bytes");
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            r.finish(HttpResult::ConnectionError, code, std::string("Request timed out: ") + message(rc));
        } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
            r.finish(HttpResult::ConnectionError, code,
                     std::string("Refused address (only http and https are allowed): ") + message(rc));
        } else if (rc != CURLE_OK) {
            r.finish(HttpResult::ConnectionError, code, message(rc));
        } else if (code >= 400) {
            // curl counts a 404 as a completed transfer, so HTTP errors are recognised here by
            // status. The reply's body stays in the request.
            std::string status = statusLine;
            // The status line as sent ("HTTP/1.1 404 Not Found"); without one, the code.
            if (status.empty()) status = "HTTP error " + std::to_string(code);
            r.finish(HttpResult::ProtocolError, code, status);
        } else {
            r.finish(HttpResult::Success, code, {});
        }
    }

    std::string message(CURLcode rc) const {
        // errbuf has the detail of this one failure, but curl may leave it empty; the general text
        // for the code then stands in.
        return errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    }
};

struct HttpWorker::Impl {
    CURLM* multi = nullptr;
    // Guards queued and nothing else.
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpRequest>> queued;
    // Keyed by easy handle because that is what curl's completion messages carry.
    std::map<CURL*, std::unique_ptr<HttpTransfer>> active;  // worker thread only
    std::atomic<bool> stop{false};
};

namespace {
std::mutex instanceMutex;
std::unique_ptr<HttpWorker> instancePtr;
}  // namespace

HttpWorker& HttpWorker::instance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!instancePtr) instancePtr.reset(new HttpWorker());
    return *instancePtr;
}

void HttpWorker::shutdown() {
    std::unique_ptr<HttpWorker> w;
    {
        // The worker is only moved out under the lock. Its destructor joins the thread, and doing
        // that outside keeps instance() from blocking meanwhile.
        std::lock_guard<std::mutex> lock(instanceMutex);
        w = std::move(instancePtr);
    }
    w.reset();
}

HttpWorker::HttpWorker() : impl_(std::make_unique<Impl>()) {
    // Workers can be created again after a shutdown, but curl's global setup must run once per
    // process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Has to exist before the thread starts, as run() uses it right away.
    impl_->multi = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    // The flag is set before the wakeup so the thread finds it on leaving the poll. After the join
    // nobody else touches the queue, so it is read without the lock, and the multi handle goes
    // last because run() still detaches its transfers from it.
    impl_->stop.store(true);
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
    if (thread_.joinable()) thread_.join();
    // Requests queued after the thread's last look.
    for (auto& r : impl_->queued)
        r->finish(HttpResult::ConnectionError, 0, "Request aborted: the HTTP client was shut down");
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void HttpWorker::submit(std::shared_ptr<HttpRequest> req) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->queued.push_back(std::move(req));
    }
    wake();
}

void HttpWorker::wake() {
    // A wakeup sent while the thread is not polling makes its next poll return at once, so a
    // request queued between the queue swap and the poll does not wait out the timeout.
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
}

void HttpWorker::run() {
    Impl& m = *impl_;
    // The handle must leave the multi before the erase, which destroys the transfer and its easy
    // handle. The parameter is a copy, so passing a key from the map node being erased works.
    auto drop = [&](CURL* easy) {
        curl_multi_remove_handle(m.multi, easy);
        m.active.erase(easy);
    };
    while (!m.stop.load()) {
        std::vector<std::shared_ptr<HttpRequest>> fresh;
        {
            std::lock_guard<std::mutex> lock(m.mutex);
            // Swapping keeps the lock short: handles are set up without holding up submit().
            fresh.swap(m.queued);
        }
        for (auto& req : fresh) {
            if (req->aborted_.load()) {
                req->finish(HttpResult::ConnectionError, 0, "Request aborted");
                continue;
            }
            auto t = std::make_unique<HttpTransfer>();
            t->req = req;
            std::string why;
            // Evaluated left to right, so the handle is added only after a successful setup. On
            // failure the local transfer frees whatever it had built, and why is empty unless
            // setup() gave a reason.
            if (!m.multi || !t->setup(why) || curl_multi_add_handle(m.multi, t->easy) != CURLM_OK) {
                req->finish(HttpResult::ConnectionError, 0, why.empty() ? "Could not start the transfer" : why);
                continue;
            }
            // Read before the move, which leaves t empty.
            CURL* key = t->easy;
            m.active.emplace(key, std::move(t));
        }
        // Aborts end at once instead of waiting for curl's next progress call.
        for (auto it = m.active.begin(); it != m.active.end();) {
            // Taken before drop() erases the current entry; other map iterators stay valid.
            auto next = std::next(it);
            if (it->second->req->aborted_.load()) {
                it->second->complete(CURLE_ABORTED_BY_CALLBACK);
                drop(it->first);
            }
            it = next;
        }

        int running = 0;
        // Does the work that is possible without waiting; the write, header and progress callbacks
        // run inside it on this thread.
        curl_multi_perform(m.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = m.active.find(msg->easy_handle);
            if (it == m.active.end()) continue;
            it->second->complete(msg->data.result);
            // Comes after the result has been read, because removing the handle invalidates msg.
            drop(msg->easy_handle);
        }
        // Sleeps until a socket is ready, a curl timer is due or someone calls wake(), for one
        // second at most.
        curl_multi_poll(m.multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers still running at shutdown are finished here so that nobody waits on them forever;
    // they are detached before clear() frees them.
    for (auto& [easy, t] : m.active) {
        t->req->finish(HttpResult::ConnectionError, 0, "Request aborted: the HTTP client was shut down");
        curl_multi_remove_handle(m.multi, easy);
    }
    m.active.clear();
}

}  // namespace zt::platform
