// Web requests off the main thread. send() queues a request and returns at once; a worker
// thread runs every queued request through libcurl, several at a time, and the completion
// callback is posted to the main-thread queue, so the game sees answers only at the start of a
// frame. A refused connection, a timeout or an HTTP error status all arrive as an answer with
// succeeded == false and a line saying why; nothing blocks the frame and nothing is thrown.
// Logs carry the method, the address without its query and the status, never a body.
//
// Redirects are not followed unless a request asks for it: a form re-posted to wherever a 3xx
// points would carry its secrets there. A scripted run holds each frame with waitIdle() so
// answers arrive at the same frame every time; closing a game session drops its requests with
// cancelAll() so no answer reaches the next one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"

namespace qv {

struct HttpResponse {
    bool succeeded = false;  // transfer completed with a 2xx status
    long responseCode = 0;   // the HTTP status, 0 when no answer came
    std::string body;        // the answer's bytes, as received
    std::string errorText;   // why it failed; "" on success
    std::string tag;         // the request's tag
};

struct HttpRequest {
    enum class Type { Get, Post };
    Type type = Type::Get;
    std::string url;
    std::string tag;
    std::vector<std::string> headers;  // whole lines, "Name:value"
    std::string body;                  // sent with Post
    // Off: a 3xx answer is a failed request ("redirect not followed") and nothing is sent where
    // it points. On: up to five hops, and none from https down to plain http.
    bool followRedirects = false;
    std::function<void(const HttpResponse&)> callback;  // runs on the main thread; may be empty
};

class HttpClient {
public:
    // The process-wide client, answering through MainThreadQueue::shared().
    static HttpClient& getInstance();

    explicit HttpClient(MainThreadQueue& answers = MainThreadQueue::shared());
    // Shuts down: see shutdown().
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any thread. After shutdown the request is answered at once as failed.
    void send(HttpRequest request);

    // For requests sent from now on. Defaults: 10 s to connect, 30 s in all.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    // An answer longer than this fails instead of filling memory. Default 8 MiB.
    void setMaxBodyBytes(size_t bytes);

    // Blocks until every request sent so far is answered (its callback posted to the queue),
    // failed, cancelled or dropped. Each request is bounded by its own timeouts, so this ends:
    // false when it gave up a little after the last of those limits passed.
    bool waitIdle();

    // Any thread. No request sent so far gets its callback: queued and running ones are
    // dropped (their transfers aborted), and answers already waiting in the main-thread queue
    // do nothing when it runs them. Requests sent afterwards are not affected.
    void cancelAll();

    // Stops the worker and waits for it. Requests still queued or under way are dropped: their
    // callbacks never run (the objects they would touch may already be gone at exit).
    void shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
