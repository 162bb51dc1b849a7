// One worker thread drives a curl multi handle: new requests are picked up from a queue each
// time round, curl_multi_poll sleeps until a socket is ready or send()/shutdown() wakes it, and
// finished transfers are turned into responses posted to the main thread. Shutting down only
// has to wake the worker; removing a transfer from the multi handle aborts it.
#include "engine/system/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace qv {
namespace {

const char* methodName(HttpRequest::Type t) { return t == HttpRequest::Type::Post ? "POST" : "GET"; }

// The address as it may appear in a log: no user info, query or fragment (they can carry
// tokens).
std::string loggableUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = out.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = out.find('/', hostStart);
    const size_t at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) QV_LOG("HttpClient: curl_global_init failed");
    });
}

struct Transfer {
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->received.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->received.append(data, n);
    return n;
}

}  // namespace

struct HttpClient::Impl {
    MainThreadQueue& answers;
    CURLM* multi = nullptr;

    std::mutex mutex;  // guards everything below
    std::deque<HttpRequest> queued;
    std::thread worker;
    bool stopping = false;
    long connectMs = 10000;
    long totalMs = 30000;
    size_t maxBody = 8u << 20;

    explicit Impl(MainThreadQueue& q) : answers(q) {
        globalInit();
        multi = curl_multi_init();
        if (!multi) QV_LOG("HttpClient: curl_multi_init failed; every request will fail");
    }

    ~Impl() {
        if (multi) curl_multi_cleanup(multi);
    }

    void answer(const HttpRequest& req, HttpResponse resp) {
        if (!req.callback) return;
        auto cb = req.callback;
        answers.post([cb = std::move(cb), resp = std::move(resp)] { cb(resp); });
    }

    void failNow(const HttpRequest& req, const std::string& why) {
        QV_LOG("HttpClient: %s %s failed: %s", methodName(req.type), loggableUrl(req.url).c_str(), why.c_str());
        HttpResponse resp;
        resp.errorText = why;
        resp.tag = req.tag;
        answer(req, std::move(resp));
    }

    // Builds the easy handle; null (with the request answered) when curl refuses the setup.
    std::unique_ptr<Transfer> start(HttpRequest req, long connect, long total, size_t max) {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(req);
        t->maxBody = max;
        const HttpRequest& r = t->request;
        t->easy = curl_easy_init();
        if (!t->easy) {
            failNow(r, "cannot create a transfer");
            return nullptr;
        }
        CURL* e = t->easy;
        bool ok = true;
        auto set = [&](CURLcode c) { ok = ok && c == CURLE_OK; };
        set(curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()));
        set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        // Only web addresses: a setting or a redirect must not make us read local files.
        set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
        set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
        set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L));
        set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connect));
        set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, total));
        set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData));
        set(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
        set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error));
        set(curl_easy_setopt(e, CURLOPT_PRIVATE, t.get()));

        bool hasExpect = false;
        for (const std::string& h : r.headers) {
            // A line break would let one header smuggle others (or a second request) in.
            if (h.find_first_of("\r\n") != std::string::npos || h.find('\0') != std::string::npos) {
                QV_LOG("HttpClient: dropping a header with a line break (tag %s)", r.tag.c_str());
                continue;
            }
            hasExpect = hasExpect || h.rfind("Expect:", 0) == 0;
            if (curl_slist* next = curl_slist_append(t->headers, h.c_str())) t->headers = next;
        }
        // Without this curl holds larger bodies back waiting for "100 Continue".
        if (!hasExpect)
            if (curl_slist* next = curl_slist_append(t->headers, "Expect:")) t->headers = next;
        set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers));

        if (r.type == HttpRequest::Type::Post) {
            set(curl_easy_setopt(e, CURLOPT_POST, 1L));
            set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size())));
            set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data()));
        } else {
            set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
        }
        if (!ok) {
            failNow(r, "cannot set up the transfer");
            return nullptr;
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            failNow(r, "cannot start the transfer");
            return nullptr;
        }
        return t;
    }

    void finish(Transfer& t, CURLcode result) {
        const HttpRequest& r = t.request;
        HttpResponse resp;
        resp.tag = r.tag;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &resp.responseCode);
        resp.body = std::move(t.received);
        if (t.tooLarge) {
            resp.errorText = "answer larger than " + std::to_string(t.maxBody) + " bytes";
        } else if (result != CURLE_OK) {
            resp.errorText = t.error[0] ? t.error : curl_easy_strerror(result);
        } else if (resp.responseCode < 200 || resp.responseCode >= 300) {
            resp.errorText = "HTTP status " + std::to_string(resp.responseCode);
        } else {
            resp.succeeded = true;
        }
        const std::string where = loggableUrl(r.url);
        if (resp.succeeded)
            QV_LOG("HttpClient: %s %s -> %ld", methodName(r.type), where.c_str(), resp.responseCode);
        else
            QV_LOG("HttpClient: %s %s failed (status %ld): %s", methodName(r.type), where.c_str(), resp.responseCode,
                   resp.errorText.c_str());
        answer(r, std::move(resp));
    }

    void run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::deque<HttpRequest> fresh;
            long connect, total;
            size_t max;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                fresh.swap(queued);
                connect = connectMs;
                total = totalMs;
                max = maxBody;
            }
            for (auto& req : fresh)
                if (auto t = start(std::move(req), connect, total, max)) active.push_back(std::move(t));

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                const CURLcode result = msg->data.result;
                curl_multi_remove_handle(multi, easy);
                const auto it = std::find_if(active.begin(), active.end(),
                                             [&](const auto& t) { return t->easy == easy; });
                if (it == active.end()) continue;
                finish(**it, result);
                active.erase(it);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        size_t dropped = active.size();
        for (auto& t : active) curl_multi_remove_handle(multi, t->easy);
        active.clear();
        std::lock_guard<std::mutex> lock(mutex);
        dropped += queued.size();
        queued.clear();
        if (dropped) QV_LOG("HttpClient: shut down with %zu request(s) unanswered", dropped);
    }
};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(MainThreadQueue& answers) : impl_(std::make_unique<Impl>(answers)) {}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest request) {
    Impl& m = *impl_;
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        stopped = m.stopping;
        if (!m.stopping && m.multi) {
            if (!m.worker.joinable()) {
                try {
                    m.worker = std::thread([&m] { m.run(); });
                } catch (...) {
                    QV_LOG("HttpClient: cannot start the worker thread");
                }
            }
            if (m.worker.joinable()) {
                QV_LOG("HttpClient: %s %s (tag %s)", methodName(request.type), loggableUrl(request.url).c_str(),
                       request.tag.c_str());
                m.queued.push_back(std::move(request));
                curl_multi_wakeup(m.multi);
                return;
            }
        }
    }
    m.failNow(request, stopped ? "HTTP client is shut down" : "HTTP client unavailable");
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->connectMs = std::max<long>(1, static_cast<long>(connect.count()));
    impl_->totalMs = std::max<long>(1, static_cast<long>(total.count()));
}

void HttpClient::setMaxBodyBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->maxBody = bytes;
}

void HttpClient::shutdown() {
    Impl& m = *impl_;
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        m.stopping = true;
        if (m.multi) curl_multi_wakeup(m.multi);
        if (m.worker.get_id() != std::this_thread::get_id()) worker = std::move(m.worker);
    }
    if (worker.joinable()) worker.join();
}

}  // namespace qv
