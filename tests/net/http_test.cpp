// The HTTP client against a server inside the test on 127.0.0.1: replies and
// their error flags, refused addresses, size and time bounds, abort, forms, and
// waiting from a routine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/net/http.h"
#include "test_server.h"

using namespace zt::platform;
using nettest::Connection;
using nettest::Request;
using nettest::TinyServer;
using Clock = std::chrono::steady_clock;

namespace {

// Polls like a routine would; the deadline only guards against a broken client.
bool waitDone(const std::shared_ptr<HttpRequest>& r, double seconds = 10.0) {
    // The state is read once more after the loop, so a request that finishes right at the deadline
    // still counts. A hanging request gives false instead of blocking the test run.
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!r->isDone() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return r->isDone();
}

// Each byte depends on its position: a to z, then a again at index 26. The length is exactly `n`,
// which the size limits below rely on.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char('a' + i % 26);
    return s;
}

// Writes slowly for at most `seconds`, stopping when the client goes away.
void trickle(Connection& c, double seconds, bool* clientLeft = nullptr) {
    // The flag is set only when the client has gone. If the time runs out or the server is
    // stopping it is left alone, so the caller must start it as false.
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end && !c.stopping()) {
        if (c.peerClosed(20) || !c.write("x")) {
            if (clientLeft) *clientLeft = true;
            return;
        }
    }
}

// The server's handler and the test body share `last` and `clientLeft`, both guarded by `m`. The
// server is declared last on purpose: it is built after the members its handler uses and destroyed
// before them, so no request can reach a dead mutex.
struct Http : ::testing::Test {
    std::mutex m;
    Request last;
    bool clientLeft = false;
    TinyServer server{[this](const Request& r, Connection& c) { handle(r, c); }};

    void handle(const Request& r, Connection& c) {
        {
            // The lock ends with this block, before any reply. Holding it longer would block
            // `lastRequest` during a slow reply, and "/slow" would deadlock when it locks the same
            // mutex again.
            std::lock_guard<std::mutex> l(m);
            last = r;
        }
        const std::string& p = r.path;
        if (p == "/ok") {
            c.respond(200, "OK", "hello", "Content-Type: text/plain; charset=utf-8\r\nX-Seen-Header: " +
                                              r.header("x-game") + "\r\n");
        } else if (p == "/missing") {
            c.respond(404, "Not Found", "no such level");
        } else if (p == "/fail") {
            c.respond(500, "Internal Server Error", "oops");
        } else if (p == "/redirect") {
            // The client comes back with a second request, so `last` then holds the one for "/ok".
            c.respond(302, "Found", "", "Location: /ok\r\n");
        } else if (p == "/redirect-file") {
            c.respond(302, "Found", "", "Location: file:///etc/passwd\r\n");
        } else if (p.rfind("/sized/", 0) == 0) {
            // The number after the seven characters of "/sized/" is the body's length:
            // "/sized/1001" gives 1001 bytes.
            c.respond(200, "OK", pattern(std::stoul(p.substr(7))));
        } else if (p.rfind("/unsized/", 0) == 0) {
            // No length announced: the body ends when the connection closes.
            c.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + pattern(std::stoul(p.substr(9))));
        } else if (p == "/slow") {
            // Announces a million bytes but sends 2000 and then single ones, so the download has a
            // known size and stays far from its end while a test acts on it.
            c.write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + pattern(2000));
            // A local flag lets the slow writing run without the lock; the result is handed to the
            // test only afterwards.
            bool left = false;
            trickle(c, 5.0, &left);
            std::lock_guard<std::mutex> l(m);
            clientLeft = left;
        } else if (p == "/stall") {
            // Headers never come; wait (bounded) for the client to give up.
            for (int i = 0; i < 250 && !c.stopping() && !c.peerClosed(20); ++i) {
            }
        } else if (p == "/form") {
            // Answers with the number of parts it could read, or with status 400 if there were
            // none or the method was not POST.
            auto parts = nettest::parseMultipart(r.header("content-type"), r.body);
            c.respond(parts.empty() || r.method != "POST" ? 400 : 200, parts.empty() ? "Bad" : "OK",
                      std::to_string(parts.size()));
        } else {
            c.respond(404, "Not Found", "");
        }
    }
    // Returns a copy made under the lock, so the test can look at it while the server takes
    // further requests.
    Request lastRequest() {
        std::lock_guard<std::mutex> l(m);
        return last;
    }
};

TEST_F(Http, GetReturnsBodyCodeTypeAndSendsHeaders) {
    auto r = HttpRequest::get(server.url("/ok"));
    r->setHeader("X-Game", "zentorra");
    r->setHeader("X-Bad", "a\r\nInjected: 1");  // refused: would add a header line
    EXPECT_FALSE(r->isDone()) << "nothing happens before send";
    r->send();
    ASSERT_TRUE(waitDone(r));
    EXPECT_EQ(r->result(), HttpResult::Success);
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->body(), "hello");
    EXPECT_EQ(r->contentType(), "text/plain; charset=utf-8");
    EXPECT_TRUE(r->error().empty());
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
    Request seen = lastRequest();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.header("x-game"), "zentorra");
    EXPECT_EQ(seen.header("injected"), "");
    // The refused header is missing altogether; it is not sent with its value cut at the line
    // break.
    EXPECT_EQ(seen.header("x-bad"), "");
}

TEST_F(Http, StatusDecidesTheErrorFlag) {
    // The redirect is followed before the result is set, so its row expects the code and body of
    // "/ok", not 302.
    struct Case {
        const char* path;
        long code;
        HttpResult result;
        const char* body;
        const char* errorHas;
    } cases[] = {
        {"/missing", 404, HttpResult::ProtocolError, "no such level", "404 Not Found"},
        {"/fail", 500, HttpResult::ProtocolError, "oops", "500"},
        {"/redirect", 200, HttpResult::Success, "hello", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = HttpRequest::get(server.url(c.path));
        r->send();
        ASSERT_TRUE(waitDone(r));
        EXPECT_EQ(r->result(), c.result);
        EXPECT_EQ(r->isHttpError(), c.result == HttpResult::ProtocolError);
        // A reply with an error status is still a reply: the network flag stands for requests that
        // brought back no usable one.
        EXPECT_FALSE(r->isNetworkError());
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->body(), c.body) << "an error reply keeps its body for the message";
        EXPECT_NE(r->error().find(c.errorHas), std::string::npos) << r->error();
    }
}

TEST_F(Http, OnlyHttpAddressesAreContacted) {
    const std::string refused[] = {
        "file:///etc/passwd", "ftp://127.0.0.1/level.zip", "FILE:///etc/hosts", "gopher://127.0.0.1/",
        "127.0.0.1/ok", "", "http://", "http://127.0.0.1/a b", "javascript:alert(1)",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        std::string why;
        EXPECT_FALSE(isAllowedHttpUrl(url, &why));
        EXPECT_FALSE(why.empty());
        auto r = HttpRequest::get(url);
        r->send();
        // Checked straight after `send`, without waiting.
        EXPECT_TRUE(r->isDone()) << "refused at once, not on the transfer thread";
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_FALSE(r->error().empty());
    }
    EXPECT_TRUE(isAllowedHttpUrl("https://example.org/qorvan_dump/qorvan_artists.json"));
    EXPECT_TRUE(isAllowedHttpUrl("HTTP://127.0.0.1:8080/x?a=b"));
    // Must stay above the redirect request, which does connect to the server and would raise the
    // count.
    EXPECT_EQ(server.connections(), 0);

    // The first address is allowed and only the target in the reply is not, so the check has to
    // hold for later hops as well.
    auto r = HttpRequest::get(server.url("/redirect-file"));
    r->send();
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r->isNetworkError()) << "a redirect may not leave http(s)";
    EXPECT_TRUE(r->body().empty());
}

TEST_F(Http, ReplySizeIsBounded) {
    struct Case {
        std::string path;
        int64_t limit;
        bool ok;
    } cases[] = {
        {"/sized/1000", 1000, true},  // exactly at the limit
        {"/sized/1001", 1000, false},  // announced too big: refused before the body
        {"/unsized/1000", 1000, true},
        {"/unsized/70000", 1000, false},  // found out while reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = HttpRequest::get(server.url(c.path));
        r->setMaxBytes(c.limit);
        r->send();
        ASSERT_TRUE(waitDone(r));
        EXPECT_EQ(r->isNetworkError(), !c.ok) << r->error();
        if (c.ok) {
            // Works because each accepted case has a body of exactly its limit. A new case with a
            // smaller body would need its size listed separately.
            EXPECT_EQ(r->body().size(), size_t(c.limit));
        } else {
            EXPECT_TRUE(r->body().empty()) << "no partial reply is handed on";
            EXPECT_NE(r->error().find("limit"), std::string::npos) << r->error();
        }
    }
}

TEST_F(Http, AbortStopsADownloadMidway) {
    auto r = HttpRequest::get(server.url("/slow"));
    r->send();
    auto end = Clock::now() + std::chrono::seconds(5);
    // Waits for the first 2000 bytes so that the abort meets a running transfer. It also stops
    // when the request ends early, and the assertions after it then report that.
    while (r->downloadedBytes() < 2000 && !r->isDone() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(r->downloadedBytes(), 2000);
    EXPECT_GT(r->downloadProgress(), 0.0f);
    // 2000 of 1000000 bytes are a progress of 0.002, and the slow single bytes add little to it.
    EXPECT_LT(r->downloadProgress(), 0.1f);
    ASSERT_FALSE(r->isDone());
    auto t0 = Clock::now();
    r->abort();
    ASSERT_TRUE(waitDone(r, 2.0));
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500)) << "abort wakes the transfer thread";
    EXPECT_TRUE(r->wasAborted());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_TRUE(r->body().empty());
    r->abort();  // again: no effect
    EXPECT_EQ(r->error(), "Request aborted");

    // The server notices the closed connection in its own time, so the flag is polled for up to
    // 200 times 10 milliseconds, 2 seconds. The lock is released before each sleep, or the handler
    // could not set it.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard<std::mutex> l(m);
            if (clientLeft) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> l(m);
    EXPECT_TRUE(clientLeft) << "the connection is closed, not left open";
}

TEST_F(Http, TimeoutEndsAStalledRequest) {
    auto r = HttpRequest::get(server.url("/stall"));
    // The bound checked below is ten times this limit, which leaves room for a slow machine and
    // still shows that the timeout ended the request.
    r->setTimeout(0.3);
    auto t0 = Clock::now();
    r->send();
    ASSERT_TRUE(waitDone(r, 5.0));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST_F(Http, AbortBeforeSendAndNobodyListening) {
    auto a = HttpRequest::get(server.url("/ok"));
    // Nothing is running yet, so the request is finished at once, with no wait needed.
    a->abort();
    EXPECT_TRUE(a->isDone());
    EXPECT_TRUE(a->isNetworkError());
    a->send();  // a finished request is not sent again
    EXPECT_EQ(server.connections(), 0);

    int freePort;
    {
        // Borrows a port number from a server that is gone by the end of the block, so the
        // connection that follows should find nobody listening.
        TinyServer gone{[](const Request&, Connection&) {}};
        freePort = gone.port();
    }
    auto r = HttpRequest::get("http://127.0.0.1:" + std::to_string(freePort) + "/x");
    r->send();
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r->isNetworkError());
    // Zero means that no status line was received at all.
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_FALSE(r->error().empty());
}

TEST_F(Http, MultipartPostCarriesFieldsAndFilesInOrder) {
    // The length is given because the data contains zero bytes: without it the string would end at
    // the first one, after 8 bytes. The dashes and line breaks resemble a form's separators, which
    // must not split the file.
    std::string image("\x89PNG\r\n\x1a\n\0\0--boundary-like\r\n--", 27);
    HttpForm form;
    form.addField("platform", "Linux")
        .addField("output_name", "Kopfhörer \"Pro\"")
        .addField("input_offset", "-12")
        .addField("empty", "")
        .addFile("evidence", image, "proof.png", "image/png");
    auto r = HttpRequest::post(server.url("/form"), form);
    r->send();
    ASSERT_TRUE(waitDone(r));
    ASSERT_FALSE(r->failed()) << r->error() << " " << r->body();
    EXPECT_EQ(r->body(), "5");

    Request seen = lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("expect"), "") << "no 100-continue round trip";
    auto parts = nettest::parseMultipart(seen.header("content-type"), seen.body);
    // Fatal, because the checks below index five parts.
    ASSERT_EQ(parts.size(), 5u);
    const char* names[] = {"platform", "output_name", "input_offset", "empty", "evidence"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(parts[i].name, names[i]);
    EXPECT_EQ(parts[0].data, "Linux");
    EXPECT_EQ(parts[2].data, "-12");
    EXPECT_EQ(parts[3].data, "");
    EXPECT_TRUE(parts[0].fileName.empty());
    EXPECT_EQ(parts[4].fileName, "proof.png");
    EXPECT_EQ(parts[4].contentType, "image/png");
    EXPECT_EQ(parts[4].data, image) << "file bytes arrive unchanged";
    EXPECT_FLOAT_EQ(r->uploadProgress(), 1.0f);
}

// The request is taken by value, so the routine's own copy of the pointer keeps it alive while it
// is suspended. `out` is a plain pointer, and its target must outlive the routine.
Routine fetch(std::shared_ptr<HttpRequest> r, std::string* out) {
    r->send();
    co_await waitFor(r);
    *out = r->failed() ? "error: " + r->error() : r->body();
}

TEST_F(Http, ARoutineWaitsForTheRequest) {
    Engine::reset();
    std::string got;
    auto r = HttpRequest::get(server.url("/ok"));
    Routines::start(fetch(r, &got));
    auto end = Clock::now() + std::chrono::seconds(10);
    // The routine moves on only when the engine steps. Each round advances game time by 0.016
    // seconds, while the short sleep gives the transfer real time to finish.
    while (Routines::count() > 0 && Clock::now() < end) {
        Engine::step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, "hello");
    Engine::reset();
}

TEST_F(Http, ShutdownFinishesWhatStillRuns) {
    auto r = HttpRequest::get(server.url("/slow"));
    r->send();
    // Waits for the first bytes, so that the shutdown happens in the middle of a transfer.
    auto end = Clock::now() + std::chrono::seconds(5);
    while (r->downloadedBytes() == 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    shutdownHttp();
    // No wait here: by the time `shutdownHttp` returns, the running request must already be
    // finished, with an error.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    auto again = HttpRequest::get(server.url("/ok"));
    again->send();  // the client starts again on demand
    ASSERT_TRUE(waitDone(again));
    EXPECT_EQ(again->body(), "hello");
}

}  // namespace
