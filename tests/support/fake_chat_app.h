// A stand-in for the chat application: a listening Unix socket that takes one
// connection and reads and writes the rich-presence frames.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/json/json.h"
#include "platform/presence/presence.h"

namespace zt::test {

// Listens from construction on, so a client may connect before the test calls accept(), which must
// succeed before frames can be read or sent. Received bytes collect in `reader`, which frame()
// drains and command() reads through; send() writes straight to the connection.
struct FakeChatApp {
    int listener = -1, conn = -1;
    platform::presence::FrameReader reader;
    explicit FakeChatApp(const std::string& socketPath) {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // Copying one byte less than the array holds leaves the last zero of `a` as the
        // terminator.
        std::strncpy(a.sun_path, socketPath.c_str(), sizeof(a.sun_path) - 1);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        ::listen(listener, 4);
    }
    ~FakeChatApp() {
        if (conn >= 0) ::close(conn);
        ::close(listener);
    }
    // Waits at most two seconds, so a client that never connects gives false instead of a hang.
    bool accept() {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return false;
        conn = ::accept(listener, nullptr, nullptr);
        return conn >= 0;
    }
    std::optional<platform::presence::Frame> frame() {
        for (int i = 0; i < 100; ++i) {
            // Asked before the socket, since one read may have brought several frames, or only
            // part of one.
            if (auto f = reader.next()) return f;
            pollfd p{conn, POLLIN, 0};
            // A silent pass costs 20 ms, so 100 of them give up after about two seconds.
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            reader.feed(buf, size_t(n));
        }
        return std::nullopt;
    }
    // The next command frame whose "cmd" is `cmd`, skipping others.
    platform::json::Value command(const std::string& cmd) {
        // Frames skipped here are consumed, and the tenth mismatch ends the search with a default
        // value.
        for (int i = 0; i < 10; ++i) {
            auto f = frame();
            if (!f) break;
            platform::json::Value v = platform::json::read(f->payload, {.gameNumbers = false}).value;
            if (v["cmd"].asString() == cmd) return v;
        }
        return {};
    }
    void send(platform::presence::Opcode op, const std::string& payload) {
        std::string bytes = platform::presence::encodeFrame(op, payload);
        // MSG_NOSIGNAL turns a closed peer into a failed assertion instead of a SIGPIPE that ends
        // the test process.
        ASSERT_EQ(::send(conn, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    void sendReady() {
        send(platform::presence::Opcode::Frame,
             R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1,"user":{"id":"80351110224678912","username":"nova","discriminator":"0042"}}})");
    }
};

}  // namespace zt::test
