// A tiny HTTP/1.1 server on 127.0.0.1 for the client tests: one thread accepts,
// one thread per connection runs the test's handler. Every socket has a receive
// timeout and every loop checks the stop flag, so a test never hangs on it.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// Plays the server side of an HTTP exchange on a local port, so that a client can be tested
// against scripted replies. The accept thread polls the listening socket and starts a worker for
// each connection; the worker parses one request, hands it to the handler with a writer for the
// socket, then closes the socket. The threads share a stop flag, a connection counter and a worker
// list guarded by a mutex. A separate parser takes multipart bodies apart so that a test can
// compare the parts.
struct Request {
    std::string method, path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    // The lookup is exact, so the name must already be in lower case. An absent header and an
    // empty one both give an empty string.
    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

class Connection {
public:
    // Borrows both arguments: the worker in serve closes the descriptor, and the flag lives in the
    // server, so a handler must not keep the connection after it returns.
    Connection(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}
    // False once the peer has gone (or the server stops).
    bool write(const std::string& bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            if (stop_.load()) return false;
            // send may take only part of the bytes, so off moves on by what was accepted. Without
            // MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and end the whole test
            // process.
            ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += size_t(n);
        }
        return true;
    }
    // Each line in extraHeaders must end in CRLF, because the Connection header is appended
    // straight after it. The result of write is dropped; a handler that needs to know about a lost
    // peer calls write itself.
    void respond(int code, const std::string& reason, const std::string& body,
                 const std::string& extraHeaders = "Content-Type: text/plain\r\n") {
        write("HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body);
    }
    // True when the client closed its side (checked without blocking for long).
    bool peerClosed(int waitMs = 10) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        char c;
        // MSG_PEEK leaves any request bytes in place. A result of 0 is an orderly close, while a
        // waiting byte counts as open unless poll also reported a hang-up or error.
        return ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0 || (p.revents & (POLLHUP | POLLERR));
    }
    // A handler that loops or waits should check this, since the destructor joins its thread.
    bool stopping() const { return stop_.load(); }

private:
    int fd_;
    const std::atomic<bool>& stop_;
};

using Handler = std::function<void(const Request&, Connection&)>;

class TinyServer {
public:
    explicit TinyServer(Handler h) : handler_(std::move(h)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so parallel tests don't collide; getsockname
        // reads the choice back below.
        a.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because the loop uses the listening socket at once.
        acceptThread_ = std::thread([this] { acceptLoop(); });
    }
    ~TinyServer() {
        // The order matters: once the accept thread is joined, no new worker can appear, so the
        // swapped list is complete. The socket is closed only after its last user has ended.
        stop_.store(true);
        acceptThread_.join();
        std::vector<std::thread> ts;
        {
            std::lock_guard<std::mutex> l(m_);
            ts.swap(workers_);
        }
        for (auto& t : ts) t.join();
        ::close(listen_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts accepted connections, including those that never send a valid request.
    int connections() const { return connections_.load(); }
    int port() const { return port_; }

private:
    void acceptLoop() {
        while (!stop_.load()) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms timeout bounds how long the loop takes to notice the stop flag.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            ++connections_;
            std::lock_guard<std::mutex> l(m_);
            // Finished threads stay in the list until the destructor joins them.
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }
    static std::string lower(std::string s) {
        // The cast keeps bytes above 127 from reaching tolower as negative values, which is
        // undefined.
        for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    bool readRequest(int fd, Request& r) {
        // Two seconds limit each recv, not the whole request.
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string buf;
        char tmp[4096];
        size_t headEnd;
        // Searches the whole buffer again after each read, so a blank line split between two reads
        // is still found.
        while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
            if (n <= 0 || buf.size() > (1u << 20)) return false;
            buf.append(tmp, size_t(n));
        }
        std::string head = buf.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        // For "GET /a HTTP/1.1", s1 is 3 and s2 is 6, so the path is the two characters from index
        // 4.
        size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
        if (s1 == std::string::npos || s2 == std::string::npos) return false;
        r.method = first.substr(0, s1);
        r.path = first.substr(s1 + 1, s2 - s1 - 1);
        // A request line without headers has no CRLF inside head; starting at the end then skips
        // the header loop.
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t e = head.find("\r\n", pos);
            if (e == std::string::npos) e = head.size();
            std::string line = head.substr(pos, e - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t v = line.find_first_not_of(' ', colon + 1);
                // A repeated header keeps its last value, and a line without a colon is ignored.
                r.headers[lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
            }
            pos = e + 2;
        }
        // The reads above may already have taken in part of the body, so the loop below fetches
        // only what is lacking.
        r.body = buf.substr(headEnd + 4);
        size_t want = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
        while (r.body.size() < want) {
            ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
            if (n <= 0) return false;
            r.body.append(tmp, size_t(n));
        }
        return true;
    }
    // Owns fd from here on. If the request can't be read, the handler doesn't run and the client
    // sees the connection close without a reply.
    void serve(int fd) {
        Request r;
        if (readRequest(fd, r)) {
            Connection c(fd, stop_);
            handler_(r, c);
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex m_;
    std::vector<std::thread> workers_;
    std::thread acceptThread_;
};

// One part of a multipart/form-data body.
struct FormPart {
    // fileName and contentType stay empty when the part doesn't give them.
    std::string name, fileName, contentType, data;
};

// Splits a multipart body by the boundary named in its Content-Type; empty on
// anything malformed, so a broken body fails the comparison in the test.
inline std::vector<FormPart> parseMultipart(const std::string& contentType, const std::string& body) {
    std::vector<FormPart> out;
    size_t b = contentType.find("boundary=");
    if (contentType.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return {};
    // Takes everything after "boundary=", so the boundary must be the last parameter.
    std::string boundary = contentType.substr(b + 9);
    if (!boundary.empty() && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delim = "--" + boundary;
    size_t pos = body.find(delim);
    if (pos != 0) return {};
    pos += delim.size();
    for (;;) {
        if (body.compare(pos, 2, "--") == 0) return out;  // closing delimiter
        if (body.compare(pos, 2, "\r\n") != 0) return {};
        pos += 2;
        size_t headEnd = body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos) return {};
        std::string head = body.substr(pos, headEnd - pos);
        // The CRLF before a delimiter belongs to the delimiter, so it is left out of the data,
        // while line breaks within the data are kept.
        size_t next = body.find("\r\n" + delim, headEnd + 4);
        if (next == std::string::npos) return {};
        FormPart p;
        p.data = body.substr(headEnd + 4, next - headEnd - 4);
        auto quoted = [&](const std::string& key) {
            // The leading "; " stops a search for name from matching inside filename. The 4 added
            // below covers that prefix plus the equals sign and opening quote.
            size_t k = head.find("; " + key + "=\"");
            if (k == std::string::npos) return std::string();
            size_t s = k + key.size() + 4;
            return head.substr(s, head.find('"', s) - s);
        };
        p.name = quoted("name");
        p.fileName = quoted("filename");
        size_t ct = head.find("Content-Type: ");
        // When this is the last header, find gives npos and the huge count is cut by substr to the
        // end of head.
        if (ct != std::string::npos) p.contentType = head.substr(ct + 14, head.find("\r\n", ct) - ct - 14);
        out.push_back(std::move(p));
        // Lands just past the next delimiter, the same place the first pass began.
        pos = next + 2 + delim.size();
    }
}

}  // namespace nettest
