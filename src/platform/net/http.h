// HTTP client: GET and multipart-form POST over libcurl.
//
//   auto req = HttpRequest::get(url);
//   req->send();
//   co_await waitFor(req);                 // from a routine
//   if (req->failed()) Log::warning(req->error());
//   else use(req->body());
//
// Transfers run on one background thread; the game only ever reads a request's
// state, and everything it reads after isDone() is final. Only http and https
// addresses are accepted (redirects included), TLS is always verified, and every
// request is bounded in size and time.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zt::platform {

enum class HttpResult {
    InProgress,       // not sent yet, or still running
    Success,          // a reply with a status below 400
    ConnectionError,  // no usable reply: refused address, DNS, TLS, timeout, abort, size limit
    ProtocolError,    // the server answered with a status of 400 or more
};

// A multipart form: text fields and file parts, sent in the order added.
class HttpForm {
public:
    struct Part {
        std::string name;
        std::string data;
        std::string fileName;     // empty for a text field
        std::string contentType;  // empty for a text field
    };
    HttpForm& addField(std::string name, std::string value);
    HttpForm& addFile(std::string name, std::string bytes, std::string fileName,
                      std::string contentType = "application/octet-stream");
    const std::vector<Part>& parts() const { return parts_; }
    bool empty() const { return parts_.empty(); }

private:
    std::vector<Part> parts_;
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    enum class Method { Get, Post };

    // Requests are made here and used through shared_ptr (routines wait on them).
    static std::shared_ptr<HttpRequest> get(std::string url);
    static std::shared_ptr<HttpRequest> post(std::string url, HttpForm form);

    // Settings; they apply only before send().
    static constexpr int64_t kDefaultMaxBytes = int64_t(256) << 20;
    void setMaxBytes(int64_t n) { maxBytes_ = n > 0 ? n : kDefaultMaxBytes; }
    void setTimeout(double seconds) { timeout_ = seconds; }           // whole transfer
    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    void setHeader(std::string name, std::string value);
    int64_t maxBytes() const { return maxBytes_; }

    // Starts the transfer. A refused address finishes the request at once with a
    // connection error. Sending twice does nothing.
    void send();
    // Stops a running transfer; it finishes as a connection error "Request aborted".
    // Also safe before send (the request is then done) and after the end (no effect).
    void abort();

    const std::string& url() const { return url_; }
    Method method() const { return method_; }
    bool isSent() const { return sent_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    HttpResult result() const;
    bool isNetworkError() const { return result() == HttpResult::ConnectionError; }
    bool isHttpError() const { return result() == HttpResult::ProtocolError; }
    bool failed() const { return isNetworkError() || isHttpError(); }
    bool wasAborted() const { return aborted_.load(); }

    // Progress, readable any time: bytes so far and the fraction of the announced
    // size (0 while the size is unknown, 1 once done).
    int64_t downloadedBytes() const { return downloaded_.load(); }
    float downloadProgress() const;
    float uploadProgress() const;

    // Valid once done.
    long responseCode() const { return isDone() ? code_ : 0; }
    const std::string& body() const;
    const std::string& error() const;     // empty on success
    std::string contentType() const;      // as the server sent it, or empty
    std::string finalUrl() const;         // after redirects

    HttpRequest(Method m, std::string url, HttpForm form);  // use get()/post()
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

private:
    friend class HttpWorker;
    friend struct HttpTransfer;
    void finish(HttpResult r, long code, std::string error);

    // Fixed before send.
    Method method_;
    std::string url_;
    HttpForm form_;
    std::vector<std::pair<std::string, std::string>> headers_;
    int64_t maxBytes_ = kDefaultMaxBytes;
    double timeout_ = 120.0;
    double connectTimeout_ = 20.0;
    bool sent_ = false;

    // Written by the transfer thread; read by the game after done_.
    std::string body_;
    std::string error_;
    std::string contentType_;
    std::string finalUrl_;
    long code_ = 0;
    HttpResult result_ = HttpResult::InProgress;

    std::atomic<bool> done_{false};
    std::atomic<bool> aborted_{false};
    std::atomic<int64_t> downloaded_{0}, downloadTotal_{0}, uploaded_{0}, uploadTotal_{0};
    mutable std::mutex finishMutex_;  // the end is set once, by whichever side gets there first
};

// Checks an address before any transfer: true for http:// and https:// with a host.
bool isAllowedHttpUrl(const std::string& url, std::string* why = nullptr);

// Stops the transfer thread, aborting what still runs (engine shutdown, tests).
// A later send() starts it again.
void shutdownHttp();

}  // namespace zt::platform
