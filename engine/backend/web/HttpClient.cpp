// Web requests in a page go through the browser's fetch: send() starts one at once and the
// answer is posted to the main-thread queue when fetch settles, so the game still sees answers
// only at the start of a frame. The desktop's rules hold: http and https only, header lines
// with a line break dropped, redirects refused unless asked for (then the browser follows, and
// a page served over https cannot be sent down to http), the same timeouts and body limit, logs
// without queries or bodies, cancelAll() and shutdown() dropping what is under way.
// There is no thread to block on: waitIdle() reports whether nothing is under way.
#include "engine/system/HttpClient.h"

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/system/Url.h"

namespace qv {
namespace {

const char* methodName(HttpRequest::Type t) { return t == HttpRequest::Type::Post ? "POST" : "GET"; }

// clang-format off
// Starts one fetch; its end calls qv_web_http_done(id, status, body, bodyLength, error).
EM_JS(void, qv_web_fetch, (int id, int post, const char* url, const char* headers, const char* body,
                           int bodyLength, int follow, int totalMs, double maxBody), {
    const lines = UTF8ToString(headers).split("\n").filter(l => l.length);
    const h = new Headers();
    for (const l of lines) {
        const colon = l.indexOf(":");
        if (colon <= 0) continue;
        try { h.append(l.slice(0, colon).trim(), l.slice(colon + 1).trim()); } catch (e) {}
    }
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), totalMs);
    const init = { method: post ? "POST" : "GET", headers: h, redirect: follow ? "follow" : "manual",
                   signal: abort.signal, credentials: "omit" };
    if (post) init.body = HEAPU8.slice(body, body + bodyLength);
    const done = (status, bytes, why) => {
        clearTimeout(timer);
        const n = bytes ? bytes.length : 0;
        const p = n ? _malloc(n) : 0;
        if (n) HEAPU8.set(bytes, p);
        const wl = lengthBytesUTF8(why) + 1;
        const w = _malloc(wl);
        stringToUTF8(why, w, wl);
        Module.ccall("qv_web_http_done", null, ["number", "number", "number", "number", "number"],
                     [id, status, p, n, w]);
        if (p) _free(p);
        _free(w);
    };
    fetch(UTF8ToString(url), init).then(async r => {
        if (r.type === "opaqueredirect") { done(-3, null, ""); return; }
        const b = new Uint8Array(await r.arrayBuffer());
        if (b.length > maxBody) { done(-2, null, ""); return; }
        done(r.status, b, "");
    }).catch(e => done(-1, null, abort.signal.aborted ? "timed out" : String(e && e.message || e)));
});
// clang-format on

struct Pending {
    HttpRequest request;
    uint64_t generation = 0;
};

}  // namespace

namespace webhttp {
struct Client {
    MainThreadQueue& answers;
    std::map<int, Pending> pending;
    int nextId = 1;
    uint64_t generation = 0;
    bool down = false;
    long connectMs = 10000, totalMs = 30000;
    size_t maxBody = 8u << 20;

    explicit Client(MainThreadQueue& q) : answers(q) {}

    void answer(const HttpRequest& r, HttpResponse resp) {
        if (!r.callback) return;
        answers.post([cb = r.callback, resp = std::move(resp)] { cb(resp); });
    }
    void failNow(const HttpRequest& r, const std::string& why) {
        QV_LOG("HttpClient: %s %s failed: %s", methodName(r.type), url::loggableUrl(r.url).c_str(), why.c_str());
        HttpResponse resp;
        resp.errorText = why;
        resp.tag = r.tag;
        answer(r, std::move(resp));
    }
};

Client* gLive = nullptr;  // the client whose fetches are under way
}  // namespace webhttp

struct HttpClient::Impl : webhttp::Client {
    using Client::Client;
};

}  // namespace qv

extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_http_done(int id, int status, const char* body, int length,
                                                      const char* why) {
    using namespace qv;
    webhttp::Client* m = webhttp::gLive;
    if (!m) return;
    auto it = m->pending.find(id);
    if (it == m->pending.end()) return;  // cancelled meanwhile
    Pending p = std::move(it->second);
    m->pending.erase(it);
    if (p.generation != m->generation || m->down) return;
    const HttpRequest& r = p.request;
    HttpResponse resp;
    resp.tag = r.tag;
    const std::string where = url::loggableUrl(r.url);
    if (status == -1) {
        resp.errorText = why && why[0] ? why : "request failed";
    } else if (status == -2) {
        resp.errorText = "answer larger than " + std::to_string(m->maxBody) + " bytes";
    } else if (status == -3) {
        resp.errorText = "redirect not followed";
    } else {
        resp.responseCode = status;
        if (body && length > 0) resp.body.assign(body, static_cast<size_t>(length));
        resp.succeeded = status >= 200 && status < 300;
        if (!resp.succeeded) resp.errorText = "HTTP status " + std::to_string(status);
    }
    if (resp.succeeded) QV_LOG("HttpClient: %s %s -> %ld", methodName(r.type), where.c_str(), resp.responseCode);
    else
        QV_LOG("HttpClient: %s %s failed (status %ld): %s", methodName(r.type), where.c_str(), resp.responseCode,
               resp.errorText.c_str());
    m->answer(r, std::move(resp));
}

namespace qv {

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(MainThreadQueue& answers) : impl_(std::make_unique<Impl>(answers)) { webhttp::gLive = impl_.get(); }

HttpClient::~HttpClient() {
    shutdown();
    if (webhttp::gLive == impl_.get()) webhttp::gLive = nullptr;
}

void HttpClient::send(HttpRequest request) {
    Impl& m = *impl_;
    if (m.down) {
        m.failNow(request, "client shut down");
        return;
    }
    if (url::webScheme(request.url).length == 0) {
        m.failNow(request, "only http and https addresses are fetched");
        return;
    }
    std::string headers;
    for (const std::string& h : request.headers) {
        // A line break would let one header smuggle others in.
        if (h.find_first_of("\r\n") != std::string::npos || h.find('\0') != std::string::npos) {
            QV_LOG("HttpClient: dropping a header with a line break (tag %s)", request.tag.c_str());
            continue;
        }
        headers += h + "\n";
    }
    webhttp::gLive = &m;
    const int id = m.nextId++;
    QV_LOG("HttpClient: %s %s (tag %s)", methodName(request.type), url::loggableUrl(request.url).c_str(),
           request.tag.c_str());
    const bool post = request.type == HttpRequest::Type::Post;
    const std::string url = request.url, body = request.body;
    const bool follow = request.followRedirects;
    m.pending.emplace(id, Pending{std::move(request), m.generation});
    qv_web_fetch(id, post ? 1 : 0, url.c_str(), headers.c_str(), body.data(), static_cast<int>(body.size()),
                 follow ? 1 : 0, static_cast<int>(m.totalMs), static_cast<double>(m.maxBody));
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    // fetch has no separate connect phase: the total bounds both.
    impl_->connectMs = static_cast<long>(connect.count());
    impl_->totalMs = static_cast<long>(total.count());
}

void HttpClient::setMaxBodyBytes(size_t bytes) { impl_->maxBody = bytes; }

bool HttpClient::waitIdle() { return impl_->pending.empty(); }

void HttpClient::cancelAll() {
    Impl& m = *impl_;
    if (!m.pending.empty()) QV_LOG("HttpClient: %zu request(s) cancelled", m.pending.size());
    m.pending.clear();
    ++m.generation;
}

void HttpClient::shutdown() {
    Impl& m = *impl_;
    if (m.down) return;
    m.down = true;
    if (!m.pending.empty()) QV_LOG("HttpClient: shut down with %zu request(s) unanswered", m.pending.size());
    m.pending.clear();
}

}  // namespace qv
