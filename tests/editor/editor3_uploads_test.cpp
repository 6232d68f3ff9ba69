// The artist form uploads against a one-request-at-a-time server on the
// loopback address: each sends its form to its path on the web service.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "editor/artist_services.h"
#include "editor_scene_fixture.h"
#include "foundation/kv_constants.h"

namespace zt::test {
namespace {

// Answers "ok" to each request and keeps what it was sent.
class FormServer {
public:
    // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
    // back. Listening starts before the thread and before the constructor returns, so a client
    // that connects at once is queued and not turned away.
    FormServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, then shutdown wakes the thread if it is blocked in
    // accept, and join waits for it. Joining here also keeps the mutex and the request list alive
    // until the thread has ended.
    ~FormServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Gives a copy made under the lock, so the caller can search it while the server thread goes
    // on.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            // The total size is unknown until the blank line after the headers has arrived. From
            // then on it is the header length, the 4 bytes of the blank line and the body length:
            // headers ending at 200 with a length of 50 make 254. "Content-Length: " has 16
            // characters, so the number starts 16 past its position.
            size_t want = std::string::npos;
            while (req.size() < want) {
                const ssize_t got = ::recv(c, buf, sizeof buf, 0);
                if (got <= 0) break;
                req.append(buf, size_t(got));
                const size_t end = req.find("\r\n\r\n");
                const size_t cl = req.find("Content-Length: ");
                if (end != std::string::npos && cl != std::string::npos && want == std::string::npos)
                    want = end + 4 + std::stoul(req.substr(cl + 16));
            }
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(c, reply.data(), reply.size(), 0);
            ::close(c);
            std::lock_guard<std::mutex> l(m_);
            requests_.push_back(req);
        }
    }
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<std::string> requests_;
};

// Waits at most 500 times 10 ms, about 5 s, and leaves it to the caller to fail the test.
bool waitDone(const std::shared_ptr<platform::HttpRequest>& r) {
    for (int i = 0; i < 500 && !r->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return r->isDone();
}

TEST_F(EditorSceneTest, TheThreeArtistUploadsSendTheirFormsToTheWebService) {
    FormServer server;
    KvConstants::data().artistWebServiceUrl = server.address() + "/";
    const fs::path image = dir / "proof.png";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is uploaded. Its first byte is not ASCII, so the form has to carry raw bytes.
    std::ofstream(image, std::ios::binary) << "\x89PNG-bytes";
    EditorWebServices* ws = ed->webServices.get();
    ASSERT_TRUE(ws);
    struct Case {
        std::shared_ptr<platform::HttpRequest> req;
        std::vector<std::string> sent;
    };
    std::vector<Case> cases;
    cases.push_back({ws->PostArtistRequest(), {"POST /api/postArtistRequest ", "name=\"artistName\""}});
    // Each request finishes before the next is sent, which keeps got[i] in step with cases[i]
    // below.
    ASSERT_TRUE(waitDone(cases.back().req));
    cases.push_back({ws->UploadArtist("Aurora Vale", "hello", image.string(), "https://a.example", "https://b.example"),
                     {"POST /api/postArtistUpload ", "Aurora Vale", "name=\"evidence\"; filename=\"proof.png\"",
                      "Content-Type: image/png", "PNG-bytes", "name=\"approvalLevel\"\r\n\r\n2",
                      "name=\"artistId\"\r\n\r\n5", "https://b.example"}});
    ASSERT_TRUE(waitDone(cases.back().req));
    // The demo takes no arguments, yet its form must still hold an e-mail field and PNG data.
    cases.push_back({ws->UploadArtistDemo(), {"POST /api/postArtistUpload ", "name=\"userEmail\"", "\x89PNG"}});
    ASSERT_TRUE(waitDone(cases.back().req));
    const std::vector<std::string> got = server.requests();
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(cases[i].req->failed()) << cases[i].req->error();
        EXPECT_EQ(cases[i].req->body(), "ok");
        for (const std::string& s : cases[i].sent) EXPECT_NE(got[i].find(s), std::string::npos) << i << ": " << s;
    }
    // Drops the shared constants changed above, so the address of this test's server does not stay
    // behind.
    KvConstants::unload();
}

}  // namespace
}  // namespace zt::test
