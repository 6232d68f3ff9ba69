/*
 * Builds HTTP requests and holds the state a caller polls while they run. A request is made by get
 * or post, given headers, then sent once; send checks the address and hands the request to the
 * shared HttpWorker. finish records the outcome once, and until then the getters return neutral
 * values such as InProgress or an empty text.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/net/http_worker.h"

namespace zt::platform {

// File name and content type stay empty here, while addFile fills in defaults for both, which
// keeps the two kinds of part distinguishable.
HttpForm& HttpForm::addField(std::string name, std::string value) {
    parts_.push_back({std::move(name), std::move(value), {}, {}});
    return *this;
}

HttpForm& HttpForm::addFile(std::string name, std::string bytes, std::string fileName, std::string contentType) {
    if (fileName.empty()) fileName = "file";
    if (contentType.empty()) contentType = "application/octet-stream";
    parts_.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)});
    return *this;
}

// On refusal the reason goes to why, which may be null; on success why is left untouched.
bool isAllowedHttpUrl(const std::string& url, std::string* why) {
    auto refuse = [&](std::string msg) {
        if (why) *why = std::move(msg);
        return false;
    };
    // Control characters and blanks would be sent as typed; curl's parser catches most,
    // but the message should say what is wrong with the address itself.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse("Invalid address: it contains blanks or control characters");
    if (url.empty()) return refuse("Invalid address: empty");

    CURLU* u = curl_url();
    if (!u) return refuse("Out of memory");
    // No default scheme: an address without one is refused rather than guessed.
    CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        curl_url_cleanup(u);
        return refuse(std::string("Invalid address: ") + curl_url_strerror(rc));
    }
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    // Scheme and host are curl's own allocations, so what is needed from them is taken before they
    // are freed. Either stays null if curl could not supply it.
    std::string s = scheme ? scheme : "";
    bool hasHost = host && *host;
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The flag given to curl_url_set lets schemes curl does not support parse too, so they are
    // refused here with a message that names the scheme.
    if (s != "http" && s != "https")
        return refuse("Refused address: only http and https are allowed, not \"" + s + "\"");
    if (!hasHost) return refuse("Invalid address: no host");
    return true;
}

// Requests must be owned by a shared_ptr, because send calls shared_from_this, which throws
// without one.
std::shared_ptr<HttpRequest> HttpRequest::get(std::string url) {
    return std::make_shared<HttpRequest>(Method::Get, std::move(url), HttpForm{});
}

std::shared_ptr<HttpRequest> HttpRequest::post(std::string url, HttpForm form) {
    return std::make_shared<HttpRequest>(Method::Post, std::move(url), std::move(form));
}

HttpRequest::HttpRequest(Method m, std::string url, HttpForm form)
    : method_(m), url_(std::move(url)), form_(std::move(form)) {}

HttpRequest::~HttpRequest() = default;

// Headers are fixed once the request is sent. A late or malformed one is dropped without notice;
// an empty value is accepted.
void HttpRequest::setHeader(std::string name, std::string value) {
    if (sent_) return;
    // A header line is built from these: a line break would smuggle another header in.
    auto clean = [](const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; };
    if (name.empty() || !clean(name) || !clean(value) || name.find(':') != std::string::npos) return;
    headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::send() {
    if (sent_ || isDone()) return;
    // Set before the address check, so a refused request is used up as well and cannot be sent
    // again.
    sent_ = true;
    std::string why;
    if (!isAllowedHttpUrl(url_, &why)) {
        finish(HttpResult::ConnectionError, 0, why);
        return;
    }
    HttpWorker::instance().submit(shared_from_this());
}

// An unsent request is finished right here, as no worker knows of it. For a sent one this only
// raises the flag and wakes the worker, so it may still be in progress on return.
void HttpRequest::abort() {
    if (isDone()) return;
    aborted_.store(true);
    if (!sent_) {
        sent_ = true;
        finish(HttpResult::ConnectionError, 0, "Request aborted");
        return;
    }
    HttpWorker::instance().wake();
}

// The first outcome wins: under the lock, a later call finds done_ set and changes nothing.
void HttpRequest::finish(HttpResult r, long code, std::string error) {
    std::lock_guard<std::mutex> lock(finishMutex_);
    if (done_.load()) return;
    result_ = r;
    code_ = code;
    error_ = std::move(error);
    if (r == HttpResult::ConnectionError) body_.clear();  // a cut-off reply is no reply
    // Stored last with release order, so a thread that reads true with acquire order also sees the
    // result, code, error and body written before it.
    done_.store(true, std::memory_order_release);
}

HttpResult HttpRequest::result() const { return isDone() ? result_ : HttpResult::InProgress; }

namespace {
// A static text, so that body and error can return a reference before the request is done.
const std::string& emptyString() {
    static const std::string e;
    return e;
}
// An unknown or zero total gives 0. 50 of 200 gives 0.25, and a count beyond the total is held at
// 1.
float fraction(int64_t now, int64_t total) {
    if (total <= 0) return 0.0f;
    return std::clamp(float(double(now) / double(total)), 0.0f, 1.0f);
}
}  // namespace

const std::string& HttpRequest::body() const { return isDone() ? body_ : emptyString(); }
const std::string& HttpRequest::error() const { return isDone() ? error_ : emptyString(); }
std::string HttpRequest::contentType() const { return isDone() ? contentType_ : std::string(); }
std::string HttpRequest::finalUrl() const { return isDone() ? finalUrl_ : std::string(); }

// A finished request reports 1 even if it failed or was aborted, so success must be read from
// result.
float HttpRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    return fraction(downloaded_.load(), downloadTotal_.load());
}

float HttpRequest::uploadProgress() const {
    if (isDone()) return 1.0f;
    return fraction(uploaded_.load(), uploadTotal_.load());
}

void shutdownHttp() { HttpWorker::shutdown(); }

}  // namespace zt::platform
