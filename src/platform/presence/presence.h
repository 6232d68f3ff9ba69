// Rich-presence client for the chat application's local IPC.
//
// The chat application listens on a Unix domain socket named discord-ipc-0 to
// discord-ipc-9 in $XDG_RUNTIME_DIR, $TMPDIR or /tmp. Messages are frames of a
// little-endian 32-bit opcode, a 32-bit payload length and a JSON payload: a
// handshake with the application id, then commands (SET_ACTIVITY, SUBSCRIBE,
// join answers) and the application's events (READY, ERROR, join requests).
//
// Everything is non-blocking and runs on the caller's thread inside
// runCallbacks(): without a socket the client stays quietly inactive and tries
// again now and then. Only local sockets are ever opened, never a network.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zt::platform::presence {

struct RichPresence {
    std::string largeImageKey;
    std::string largeImageText;
    std::string details;
    std::string state;
    bool operator==(const RichPresence&) const = default;
};

struct User {
    std::string userId;
    std::string username;
    std::string discriminator;
};

struct Handlers {
    std::function<void(const User&)> ready;
    std::function<void(int code, const std::string& message)> disconnected;
    std::function<void(int code, const std::string& message)> errored;
    std::function<void(const std::string& joinSecret)> joinGame;
    std::function<void(const std::string& spectateSecret)> spectateGame;
    std::function<void(const User&)> joinRequest;
};

enum class Reply { No = 0, Yes = 1, Ignore = 2 };

enum class Opcode : uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };

struct Frame {
    Opcode opcode = Opcode::Frame;
    std::string payload;
};

// One frame as bytes on the wire.
std::string encodeFrame(Opcode opcode, const std::string& payload);

// Splits a byte stream into frames; a frame longer than the limit or with an
// unknown opcode breaks the stream (the connection is then dropped).
class FrameReader {
public:
    static constexpr uint32_t kMaxPayload = 1u << 20;
    void feed(const char* data, size_t size) { buf_.append(data, size); }
    std::optional<Frame> next();
    bool broken() const { return broken_; }
    void clear() { buf_.clear(); broken_ = false; }

private:
    std::string buf_;
    bool broken_ = false;
};

struct ClientOptions {
    // Folders searched for the sockets; empty: $XDG_RUNTIME_DIR, $TMPDIR, /tmp.
    std::vector<std::string> searchDirs;
    // Seconds between connection attempts while no socket answers.
    double retrySeconds = 5.0;
    int pid = 0;  // 0: this process
};

class Client {
public:
    Client() = default;
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // `autoRegister` and `optionalSteamId` concern launching the game from the
    // chat application, which this desktop build does not offer; they are kept
    // for the caller's interface only.
    void initialize(const std::string& applicationId, Handlers handlers, bool autoRegister = true,
                    const std::string& optionalSteamId = {}, ClientOptions options = {});
    // Connects when due, reads what arrived, calls the handlers, sends what waits.
    void runCallbacks();
    // Sent at once when connected, else when the connection is ready.
    void updatePresence(const RichPresence& presence);
    void clearPresence();
    void respond(const std::string& userId, Reply reply);
    void shutdown();

    bool initialized() const { return initialized_; }
    bool socketOpen() const { return fd_ >= 0; }
    // The handshake was answered (READY).
    bool ready() const { return ready_; }
    const std::string& socketPath() const { return path_; }

    static std::vector<std::string> socketCandidates(const ClientOptions& options);

private:
    void tryConnect();
    void disconnect(int code, const std::string& message, bool notify);
    void readAvailable();
    void handle(const Frame& f);
    void send(Opcode op, const std::string& payload);
    void flush();
    void sendPresence();
    std::string nonce();

    bool initialized_ = false;
    bool ready_ = false;
    int fd_ = -1;
    std::string path_;
    std::string appId_;
    Handlers handlers_;
    ClientOptions options_;
    double nextAttempt_ = 0;
    std::string out_;
    FrameReader reader_;
    std::optional<RichPresence> pending_;
    bool clearPending_ = false;
    uint64_t nonce_ = 0;
};

}  // namespace zt::platform::presence
