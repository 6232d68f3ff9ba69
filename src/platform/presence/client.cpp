/*
 * Exchanges length-prefixed JSON frames with a local chat application over a Unix socket, without
 * blocking the game. runCallbacks() has to be called regularly: it connects when a retry is due,
 * sends queued bytes, reads and handles what has arrived, then sends the answers. send() only
 * appends to an output buffer, which flush() empties as far as the socket allows. A connection
 * starts with a handshake and becomes usable at the READY event; a presence set earlier waits
 * until then. Handlers run on the calling thread, inside these calls.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/json/json.h"
#include "platform/presence/presence.h"

namespace zt::platform::presence {

namespace {

double nowSeconds() {
    using namespace std::chrono;
    // A steady clock keeps retry times right when the system time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void putU32(std::string& s, uint32_t v) {
    // Lowest byte first on any machine: 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
uint32_t getU32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // The cast through uint8_t stops bytes of 0x80 and above from being sign-extended over the
    // others. The caller makes sure four bytes are there.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + size_t(i)])) << (8 * i);
    return v;
}

User userOf(const json::Value& u) {
    return {u["id"].asString(), u["username"].asString(), u["discriminator"].asString()};
}

}  // namespace

std::string encodeFrame(Opcode opcode, const std::string& payload) {
    // The header is the opcode and the payload's length without the header itself, so a payload of
    // 2 bytes makes a frame of 10.
    std::string s;
    s.reserve(8 + payload.size());
    putU32(s, uint32_t(opcode));
    putU32(s, uint32_t(payload.size()));
    s += payload;
    return s;
}

std::optional<Frame> FrameReader::next() {
    // Eight bytes are needed before the header can be read; until then the data just waits.
    if (broken_ || buf_.size() < 8) return std::nullopt;
    uint32_t op = getU32(buf_, 0), len = getU32(buf_, 4);
    // Checked before waiting for the payload, so a nonsense length can't make the buffer grow.
    // After a bad header the start of the next frame can't be found, hence broken_ stays set and
    // the rest is discarded.
    if (op > uint32_t(Opcode::Pong) || len > kMaxPayload) {
        broken_ = true;
        buf_.clear();
        return std::nullopt;
    }
    if (buf_.size() < 8 + size_t(len)) return std::nullopt;
    Frame f{Opcode(op), buf_.substr(8, len)};
    buf_.erase(0, 8 + size_t(len));
    return f;
}

Client::~Client() { shutdown(); }

std::vector<std::string> Client::socketCandidates(const ClientOptions& o) {
    // Given directories replace the environment's instead of adding to them.
    std::vector<std::string> dirs = o.searchDirs;
    if (dirs.empty()) {
        for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
            if (const char* v = std::getenv(var); v && *v) dirs.emplace_back(v);
        dirs.emplace_back("/tmp");
    }
    std::vector<std::string> out;
    for (auto& d : dirs) {
        std::string base = d;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        // Each directory is tried with the suffixes 0 to 9 before the next directory gets its
        // turn.
        for (int i = 0; i < 10; ++i) out.push_back(base + "/discord-ipc-" + std::to_string(i));
    }
    return out;
}

void Client::initialize(const std::string& applicationId, Handlers handlers, bool, const std::string&,
                        ClientOptions options) {
    // Initializing again first drops the old connection and any presence still waiting.
    shutdown();
    appId_ = applicationId;
    handlers_ = std::move(handlers);
    options_ = std::move(options);
    if (options_.pid == 0) options_.pid = int(::getpid());
    // With an empty id the client stays off and runCallbacks() does nothing.
    initialized_ = !appId_.empty();
    // Makes the first runCallbacks() try at once.
    nextAttempt_ = 0;
}

// Closes without telling the disconnected handler and discards output that was not sent yet.
// Calling it again does no harm.
void Client::shutdown() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ready_ = false;
    initialized_ = false;
    out_.clear();
    reader_.clear();
    pending_.reset();
    clearPending_ = false;
    path_.clear();
}

void Client::tryConnect() {
    for (const std::string& p : socketCandidates(options_)) {
        sockaddr_un addr{};
        // The path and its terminating zero must fit the fixed array; longer candidates are passed
        // over.
        if (p.size() >= sizeof(addr.sun_path)) continue;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Failing to create a socket has nothing to do with the path, so the other candidates are
        // left for the next retry.
        if (fd < 0) return;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            fd_ = fd;
            path_ = p;
            json::Value hello = json::Value::object();
            hello["v"] = 1;
            hello["client_id"] = appId_;
            // Only queued here; the flush in runCallbacks() sends it. ready_ stays false until the
            // application answers.
            send(Opcode::Handshake, json::write(hello));
            return;
        }
        ::close(fd);
    }
}

void Client::disconnect(int code, const std::string& message, bool notify) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Remembered before the reset: the handler hears only of connections that had become ready,
    // not of failed handshakes. It is called last, when the client is already in its disconnected
    // state, so it may call back into it.
    bool wasReady = ready_;
    ready_ = false;
    out_.clear();
    reader_.clear();
    path_.clear();
    nextAttempt_ = nowSeconds() + options_.retrySeconds;
    if (notify && wasReady && handlers_.disconnected) handlers_.disconnected(code, message);
}

void Client::runCallbacks() {
    if (!initialized_) return;
    if (fd_ < 0) {
        double now = nowSeconds();
        if (now < nextAttempt_) return;
        // Set before the attempt, so a failed one also waits the full retry time.
        nextAttempt_ = now + options_.retrySeconds;
        tryConnect();
        if (fd_ < 0) return;
    }
    // Each step can close the connection, so fd_ is tested again before the next. The second flush
    // sends answers produced while reading in the same call.
    flush();
    if (fd_ >= 0) readAvailable();
    if (fd_ >= 0) flush();
}

void Client::readAvailable() {
    char buf[4096];
    for (;;) {
        // Reads until the socket has nothing more; frames are cut from the collected bytes
        // afterwards, as one may span several reads.
        ssize_t n = ::recv(fd_, buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0) {
            reader_.feed(buf, size_t(n));
            continue;
        }
        if (n == 0) {
            disconnect(0, "the chat application closed the connection", true);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            disconnect(errno, std::strerror(errno), true);
            return;
        }
        break;
    }
    // Handling a frame can disconnect, or a handler can shut the client down, which ends the loop.
    while (fd_ >= 0) {
        std::optional<Frame> f = reader_.next();
        if (!f) break;
        handle(*f);
    }
    // Tested after the loop, so complete frames ahead of the malformed one are still handled.
    if (fd_ >= 0 && reader_.broken()) disconnect(-1, "malformed frame from the chat application", true);
}

void Client::handle(const Frame& f) {
    switch (f.opcode) {
        // The answer to a ping repeats its payload.
        case Opcode::Ping: send(Opcode::Pong, f.payload); return;
        case Opcode::Pong: case Opcode::Handshake: return;
        case Opcode::Close: {
            json::Value v = json::read(f.payload, {.gameNumbers = false}).value;
            disconnect(int(v["code"].asInt()), v["message"].asString(), true);
            return;
        }
        case Opcode::Frame: break;
    }
    json::Value v = json::read(f.payload, {.gameNumbers = false}).value;
    if (!v.isObject()) return;
    const std::string& evt = v["evt"].asString();
    const json::Value& data = v["data"];
    if (evt == "READY") {
        // Set before sendPresence() and the ready handler, so a presence set inside that handler
        // goes out directly.
        ready_ = true;
        // Join and spectate events come only to those who asked for them.
        for (auto [name, wanted] : {std::pair{"ACTIVITY_JOIN", bool(handlers_.joinGame)},
                                    {"ACTIVITY_SPECTATE", bool(handlers_.spectateGame)},
                                    {"ACTIVITY_JOIN_REQUEST", bool(handlers_.joinRequest)}}) {
            if (!wanted) continue;
            json::Value sub = json::Value::object();
            sub["cmd"] = "SUBSCRIBE";
            sub["evt"] = name;
            sub["nonce"] = nonce();
            send(Opcode::Frame, json::write(sub));
        }
        // Sends what was set or cleared before the connection was ready; does nothing if there was
        // neither.
        sendPresence();
        if (handlers_.ready) handlers_.ready(userOf(data["user"]));
    } else if (evt == "ERROR") {
        if (handlers_.errored) handlers_.errored(int(data["code"].asInt()), data["message"].asString());
    } else if (evt == "ACTIVITY_JOIN") {
        if (handlers_.joinGame) handlers_.joinGame(data["secret"].asString());
    } else if (evt == "ACTIVITY_SPECTATE") {
        if (handlers_.spectateGame) handlers_.spectateGame(data["secret"].asString());
    } else if (evt == "ACTIVITY_JOIN_REQUEST") {
        if (handlers_.joinRequest) handlers_.joinRequest(userOf(data["user"]));
    }
}

void Client::updatePresence(const RichPresence& p) {
    // Only the latest presence is kept: two updates before READY send just the second.
    pending_ = p;
    clearPending_ = false;
    if (ready_) sendPresence();
}

void Client::clearPresence() {
    pending_.reset();
    // Needs its own flag, because an empty pending_ alone means there is nothing to send.
    clearPending_ = true;
    if (ready_) sendPresence();
}

void Client::sendPresence() {
    if (!pending_ && !clearPending_) return;
    json::Value cmd = json::Value::object();
    cmd["cmd"] = "SET_ACTIVITY";
    json::Value& args = cmd["args"];
    args["pid"] = options_.pid;
    // To clear the presence, the command carries the pid and no activity.
    if (pending_) {
        json::Value& a = args["activity"];
        // The application refuses empty texts: absent fields are simply left out.
        if (!pending_->state.empty()) a["state"] = pending_->state;
        if (!pending_->details.empty()) a["details"] = pending_->details;
        if (!pending_->largeImageKey.empty()) a["assets"]["large_image"] = pending_->largeImageKey;
        if (!pending_->largeImageText.empty()) a["assets"]["large_text"] = pending_->largeImageText;
        a["instance"] = false;
    }
    cmd["nonce"] = nonce();
    send(Opcode::Frame, json::write(cmd));
    pending_.reset();
    clearPending_ = false;
}

void Client::respond(const std::string& userId, Reply reply) {
    // Ignoring a request sends nothing at all.
    if (!ready_ || reply == Reply::Ignore) return;
    json::Value cmd = json::Value::object();
    cmd["cmd"] = reply == Reply::Yes ? "SEND_ACTIVITY_JOIN_INVITE" : "CLOSE_ACTIVITY_REQUEST";
    cmd["args"]["user_id"] = userId;
    cmd["nonce"] = nonce();
    send(Opcode::Frame, json::write(cmd));
}

void Client::send(Opcode op, const std::string& payload) {
    if (fd_ < 0) return;
    // An application that stopped reading gets dropped rather than buffered forever.
    if (out_.size() > FrameReader::kMaxPayload) {
        disconnect(-1, "the chat application does not read", true);
        return;
    }
    out_ += encodeFrame(op, payload);
}

void Client::flush() {
    while (fd_ >= 0 && !out_.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise the signal
        // would end the process by default.
        ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            // The socket may take only part of the data; the remainder stays in front for the next
            // round.
            out_.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest goes next frame
        disconnect(errno, std::strerror(errno), true);
        return;
    }
}

// The count goes on across reconnects, so commands of one client don't share a nonce.
std::string Client::nonce() { return std::to_string(++nonce_); }

}  // namespace zt::platform::presence
