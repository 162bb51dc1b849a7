// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of code that makes web
// requests. It records each request (request line, headers, body) and answers with a canned
// response chosen by path: a status and body, optionally after a delay, held until release(),
// or a hang-up with no answer at all. One thread per connection; every answer closes it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qvtest {

// Serves canned answers to real socket clients and keeps what they sent. An accept thread starts
// one thread per connection, which reads the request, records it, picks the answer by path, waits
// if the answer asks for it, then sends and closes. One mutex guards the routes, the recorded
// requests, the open sockets and the flags, and one condition variable announces changes to them.
// Set an answer before the request arrives, because it is chosen as soon as the request is read.
struct RecordedRequest {
    std::string method;  // "GET"
    std::string target;  // "/get_info.php?a=1"
    std::string path;    // target without the query
    std::vector<std::pair<std::string, std::string>> headers;  // names as sent, values trimmed
    std::string body;

    // The value of the first header called name (any case), or "" when absent.
    std::string header(const std::string& name) const {
        for (const auto& [k, v] : headers)
            if (sameName(k, name)) return v;
        return {};
    }
    bool hasHeader(const std::string& name) const {
        for (const auto& kv : headers)
            if (sameName(kv.first, name)) return true;
        return false;
    }
    static bool sameName(const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values, which a plain char can hold, hence
                   // the casts.
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }
};

// The waits add up: a held answer first waits for release, then for its delay. A hang-up goes
// through the same waits and is still recorded; only the sending is left out.
struct CannedResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};
    bool hold = false;    // answer only after release() (or when the server stops)
    bool hangUp = false;  // close the connection without answering
};

class LoopbackHttpServer {
public:
    // Any failure leaves port_ at 0 and starts no thread, so callers must check ok() before using
    // url().
    LoopbackHttpServer() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0) return;
        const int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, and getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(listenFd_);
            listenFd_ = -1;
            return;
        }
        port_ = ntohs(addr.sin_port);
        // The thread starts last, when the socket is already listening, so a client can connect as
        // soon as the constructor returns.
        acceptThread_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer() { stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool ok() const { return port_ != 0; }
    int port() const { return port_; }
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }

    // The answer for requests whose path (without query) is path; others get the default.
    void respond(const std::string& path, CannedResponse r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(r);
    }
    void setDefault(CannedResponse r) {
        std::lock_guard<std::mutex> lock(mutex_);
        default_ = std::move(r);
    }
    // Lets every held answer go, now and from now on.
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Answers fully written so far (hang-ups not counted).
    size_t answered() const { return answered_; }

    // Requests are counted when they are read, not when they are answered, so this also returns
    // for an answer still on hold. False means the timeout passed first.
    bool waitForRequests(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
    }

    // The order matters: set the flag and wake everyone, end the accept thread, close its socket,
    // then join the connection threads. A second call returns at once, so the destructor may
    // follow an explicit stop().
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
            // Shutdown makes a blocked recv or send return but keeps the descriptor. Closing it
            // stays with serve(), so it is closed once.
            for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
            cv_.notify_all();
        }
        if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
        if (acceptThread_.joinable()) acceptThread_.join();
        // Closed only after the join, since the accept thread would otherwise use a descriptor
        // number that may already belong to something else.
        if (listenFd_ >= 0) ::close(listenFd_);
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // With the accept thread gone, no more threads can be added. They are joined outside
            // the lock because serve() needs the mutex to finish.
            threads.swap(connections_);
        }
        for (auto& t : threads) t.join();
    }

private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            std::lock_guard<std::mutex> lock(mutex_);
            if (fd < 0 || stopping_) {
                // A connection accepted after stop() walked open_ would miss its shutdown, so it
                // is closed here and gets no thread.
                if (fd >= 0) ::close(fd);
                if (stopping_ || (errno != EINTR && errno != ECONNABORTED)) return;
                continue;
            }
            timeval tv{5, 0};  // a silent client cannot pin a connection thread forever
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            // Registered under the same lock that starts the thread, so serve() cannot erase the
            // descriptor before it has been inserted.
            open_.insert(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static bool sendAll(int fd, const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed connection into an error instead of a signal that would end the test process.
            const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    static std::string trim(const std::string& s) {
        size_t a = 0, b = s.size();
        while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
        while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
        return s.substr(a, b - a);
    }

    // Reads one request; false when the client went away or sent something unreadable.
    static bool readRequest(int fd, RecordedRequest& req) {
        std::string data;
        char buf[4096];
        size_t headEnd;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (data.size() > 65536) return false;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<size_t>(n));
        }
        const std::string head = data.substr(0, headEnd);
        // One recv can bring the end of the headers and the start of the body together, so the
        // bytes after the blank line are kept.
        std::string rest = data.substr(headEnd + 4);

        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t sp1 = requestLine.find(' ');
        const size_t sp2 = requestLine.find(' ', sp1 + 1);
        // With no space at all, sp1 + 1 wraps to 0 and the second search fails too, so checking
        // both afterwards is enough.
        if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
        req.method = requestLine.substr(0, sp1);
        // For "GET /get_info.php?a=1 HTTP/1.1" the spaces are at 3 and 21, which gives a target of
        // 17 characters.
        req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        req.path = req.target.substr(0, req.target.find('?'));

        size_t contentLength = 0;
        bool expectContinue = false;
        // lineEnd is the end of the line just handled, and the next one starts two characters on,
        // past the CRLF. A request with no headers skips the loop.
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            req.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
            const auto& [name, value] = req.headers.back();
            // Text that is not a number gives 0, which means an empty body.
            if (RecordedRequest::sameName(name, "Content-Length")) contentLength = std::strtoul(value.c_str(), nullptr, 10);
            if (RecordedRequest::sameName(name, "Expect")) expectContinue = true;
        }
        if (contentLength > (64u << 20)) return false;
        // A client that sent Expect may hold its body back until it gets this interim reply. It is
        // not sent when the whole body has already arrived.
        if (expectContinue && rest.size() < contentLength && !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
            return false;
        while (rest.size() < contentLength) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            rest.append(buf, static_cast<size_t>(n));
        }
        // Bytes past the declared length are dropped, since each connection serves one request.
        req.body = rest.substr(0, contentLength);
        return true;
    }

    void serve(int fd) {
        RecordedRequest req;
        const bool readOk = readRequest(fd, req);
        CannedResponse r;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (readOk) {
                // Recorded before any waiting, so a test can see the request while its answer is
                // held.
                requests_.push_back(req);
                const auto it = routes_.find(req.path);
                // The answer is copied, so a later respond() for the same path does not change one
                // already chosen.
                r = it != routes_.end() ? it->second : default_;
                cv_.notify_all();
                // Waiting gives up the lock, so other connections and release() can go on. After
                // ten seconds the answer goes out even without a release.
                if (r.hold) cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_ || stopping_; });
                // The predicate is true only when the server stops, so a delay runs its full time
                // unless stop() cuts it short.
                if (r.delay.count() > 0) cv_.wait_for(lock, r.delay, [&] { return stopping_; });
            }
        }
        if (readOk && !r.hangUp) {
            std::string out = "HTTP/1.1 " + std::to_string(r.status) + (r.status == 200 ? " OK" : " Status") +
                              "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(r.body.size()) +
                              "\r\nConnection: close\r\n";
            for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
            out += "\r\n" + r.body;
            if (sendAll(fd, out)) ++answered_;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Erased and closed under one lock, so stop() never shuts down a number that has been
        // closed and handed out again.
        open_.erase(fd);
        ::close(fd);
    }

    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool stopping_ = false;
    bool released_ = false;
    std::map<std::string, CannedResponse> routes_;
    CannedResponse default_;
    std::vector<RecordedRequest> requests_;
    std::set<int> open_;
    // Finished threads stay here until stop() joins them.
    std::vector<std::thread> connections_;
    // Atomic because it is raised and read without the mutex.
    std::atomic<size_t> answered_{0};
};

}  // namespace qvtest
