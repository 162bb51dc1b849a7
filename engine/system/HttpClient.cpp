// One worker thread drives a curl multi handle: new requests are picked up from a queue each
// time round, curl_multi_poll sleeps until a socket is ready or send()/shutdown() wakes it, and
// finished transfers are turned into responses posted to the main thread. Shutting down only
// has to wake the worker; removing a transfer from the multi handle aborts it.
//
// Every request carries the generation it was sent in; cancelAll() starts a new one. The worker
// aborts transfers of an old generation, and a posted answer checks the generation before its
// callback runs, so an answer already in the queue is dropped too. `pending` counts requests
// whose answer is not posted yet; waitIdle() sleeps on it.
//
// libcurl (and its TLS and directory libraries) is loaded with dlopen on the first request, not
// at program start: most runs send none.
#include "engine/system/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/system/Url.h"

namespace qv {
namespace {

// The libcurl functions used, found at run time. They carry curl's own names, so the calls
// below read as plain curl calls (and curl's type checks still apply to them).
decltype(&::curl_global_init) curl_global_init = nullptr;
decltype(&::curl_easy_init) curl_easy_init = nullptr;
decltype(&::curl_easy_setopt) curl_easy_setopt = nullptr;
decltype(&::curl_easy_getinfo) curl_easy_getinfo = nullptr;
decltype(&::curl_easy_strerror) curl_easy_strerror = nullptr;
decltype(&::curl_easy_cleanup) curl_easy_cleanup = nullptr;
decltype(&::curl_slist_append) curl_slist_append = nullptr;
decltype(&::curl_slist_free_all) curl_slist_free_all = nullptr;
decltype(&::curl_strnequal) curl_strnequal = nullptr;
decltype(&::curl_multi_init) curl_multi_init = nullptr;
decltype(&::curl_multi_add_handle) curl_multi_add_handle = nullptr;
decltype(&::curl_multi_remove_handle) curl_multi_remove_handle = nullptr;
decltype(&::curl_multi_perform) curl_multi_perform = nullptr;
decltype(&::curl_multi_poll) curl_multi_poll = nullptr;
decltype(&::curl_multi_info_read) curl_multi_info_read = nullptr;
decltype(&::curl_multi_wakeup) curl_multi_wakeup = nullptr;
decltype(&::curl_multi_cleanup) curl_multi_cleanup = nullptr;

// Loads libcurl and every function above, once; false (logged) when any is missing.
bool loadCurl() {
    static const bool loaded = [] {
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            QV_LOG("HttpClient: libcurl cannot be loaded: %s", why ? why : "not found");
            return false;
        }
        bool all = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            if (!fn) {
                QV_LOG("HttpClient: libcurl has no %s", name);
                all = false;
            }
        };
        find(curl_global_init, "curl_global_init");
        find(curl_easy_init, "curl_easy_init");
        find(curl_easy_setopt, "curl_easy_setopt");
        find(curl_easy_getinfo, "curl_easy_getinfo");
        find(curl_easy_strerror, "curl_easy_strerror");
        find(curl_easy_cleanup, "curl_easy_cleanup");
        find(curl_slist_append, "curl_slist_append");
        find(curl_slist_free_all, "curl_slist_free_all");
        find(curl_strnequal, "curl_strnequal");
        find(curl_multi_init, "curl_multi_init");
        find(curl_multi_add_handle, "curl_multi_add_handle");
        find(curl_multi_remove_handle, "curl_multi_remove_handle");
        find(curl_multi_perform, "curl_multi_perform");
        find(curl_multi_poll, "curl_multi_poll");
        find(curl_multi_info_read, "curl_multi_info_read");
        find(curl_multi_wakeup, "curl_multi_wakeup");
        find(curl_multi_cleanup, "curl_multi_cleanup");
        return all;  // the library stays loaded for the rest of the run
    }();
    return loaded;
}

const char* methodName(HttpRequest::Type t) { return t == HttpRequest::Type::Post ? "POST" : "GET"; }

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) QV_LOG("HttpClient: curl_global_init failed");
    });
}

// Curl's own timeouts end every transfer; this much more is allowed before waitIdle() gives up.
constexpr auto kIdleSlack = std::chrono::seconds(2);

using SteadyClock = std::chrono::steady_clock;

struct Queued {
    HttpRequest request;
    uint64_t generation = 0;
};

struct Transfer {
    HttpRequest request;
    uint64_t generation = 0;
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

    // Read by posted answers, which may run after the client is gone.
    const std::shared_ptr<std::atomic<uint64_t>> generation = std::make_shared<std::atomic<uint64_t>>(0);

    std::mutex mutex;  // guards everything below
    std::condition_variable idle;
    size_t pending = 0;                    // sent, answer not posted yet
    SteadyClock::time_point lastDeadline;  // by when every pending request must have ended
    std::deque<Queued> queued;
    std::thread worker;
    bool stopping = false;
    bool curlTried = false;
    long connectMs = 10000;
    long totalMs = 30000;
    size_t maxBody = 8u << 20;

    explicit Impl(MainThreadQueue& q) : answers(q) {}

    // On the first request, with the mutex held: curl and the multi handle.
    void prepareCurl() {
        if (curlTried) return;
        curlTried = true;
        if (!loadCurl()) return;
        globalInit();
        multi = curl_multi_init();
        if (!multi) QV_LOG("HttpClient: curl_multi_init failed; every request will fail");
    }

    ~Impl() {
        if (multi) curl_multi_cleanup(multi);
    }

    void answer(const HttpRequest& req, uint64_t sentIn, HttpResponse resp) {
        if (!req.callback) return;
        answers.post([cb = req.callback, resp = std::move(resp), sentIn, current = generation] {
            if (current->load() == sentIn) cb(resp);
        });
    }

    void failNow(const HttpRequest& req, uint64_t sentIn, const std::string& why) {
        QV_LOG("HttpClient: %s %s failed: %s", methodName(req.type), url::loggableUrl(req.url).c_str(), why.c_str());
        HttpResponse resp;
        resp.errorText = why;
        resp.tag = req.tag;
        answer(req, sentIn, std::move(resp));
    }

    // One request of generation sentIn is answered or dropped. Those of an older generation
    // were taken off the count when it was cancelled.
    void settled(uint64_t sentIn) {
        std::lock_guard<std::mutex> lock(mutex);
        if (sentIn != generation->load() || pending == 0) return;
        if (--pending == 0) idle.notify_all();
    }

    // Builds the easy handle; null (with the request answered) when curl refuses the setup.
    std::unique_ptr<Transfer> start(Queued q, long connect, long total, size_t max) {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(q.request);
        t->generation = q.generation;
        t->maxBody = max;
        const HttpRequest& r = t->request;
        auto fail = [&](const char* why) {
            failNow(r, t->generation, why);
            return nullptr;
        };
        t->easy = curl_easy_init();
        if (!t->easy) return fail("cannot create a transfer");
        CURL* e = t->easy;
        bool ok = true;
        auto set = [&](CURLcode c) { ok = ok && c == CURLE_OK; };
        set(curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()));
        set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        // Only web addresses: a setting or a redirect must not make us read local files.
        set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
        if (r.followRedirects) {
            // A hop from https to plain http would send the request in the clear.
            const bool secure = r.url.size() >= 8 && curl_strnequal(r.url.c_str(), "https://", 8);
            set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https"));
            set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
            set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L));
        } else {
            set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
        }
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
        if (!ok) return fail("cannot set up the transfer");
        if (curl_multi_add_handle(multi, e) != CURLM_OK) return fail("cannot start the transfer");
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
        } else if (resp.responseCode >= 300 && resp.responseCode < 400 && !r.followRedirects) {
            // Where it points is not logged: the address may carry a query.
            resp.errorText = "redirect not followed (HTTP status " + std::to_string(resp.responseCode) + ")";
        } else if (resp.responseCode < 200 || resp.responseCode >= 300) {
            resp.errorText = "HTTP status " + std::to_string(resp.responseCode);
        } else {
            resp.succeeded = true;
        }
        const std::string where = url::loggableUrl(r.url);
        if (resp.succeeded)
            QV_LOG("HttpClient: %s %s -> %ld", methodName(r.type), where.c_str(), resp.responseCode);
        else
            QV_LOG("HttpClient: %s %s failed (status %ld): %s", methodName(r.type), where.c_str(), resp.responseCode,
                   resp.errorText.c_str());
        answer(r, t.generation, std::move(resp));
    }

    void run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::deque<Queued> fresh;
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
            for (auto& q : fresh) {
                const uint64_t sentIn = q.generation;
                if (auto t = start(std::move(q), connect, total, max)) active.push_back(std::move(t));
                else settled(sentIn);
            }
            // Transfers of a cancelled generation stop here; cancelAll() already counted them.
            const uint64_t current = generation->load();
            std::erase_if(active, [&](const std::unique_ptr<Transfer>& t) {
                if (t->generation == current) return false;
                curl_multi_remove_handle(multi, t->easy);
                return true;
            });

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
                const uint64_t sentIn = (*it)->generation;
                if (sentIn == generation->load()) finish(**it, result);
                active.erase(it);
                settled(sentIn);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        size_t dropped = active.size();
        for (auto& t : active) curl_multi_remove_handle(multi, t->easy);
        active.clear();
        std::lock_guard<std::mutex> lock(mutex);
        dropped += queued.size();
        queued.clear();
        pending = 0;
        idle.notify_all();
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
        if (!m.stopping) m.prepareCurl();
        if (!m.stopping && m.multi) {
            if (!m.worker.joinable()) {
                try {
                    m.worker = std::thread([&m] { m.run(); });
                } catch (...) {
                    QV_LOG("HttpClient: cannot start the worker thread");
                }
            }
            if (m.worker.joinable()) {
                QV_LOG("HttpClient: %s %s (tag %s)", methodName(request.type), url::loggableUrl(request.url).c_str(),
                       request.tag.c_str());
                m.lastDeadline = std::max(m.lastDeadline, SteadyClock::now() + std::chrono::milliseconds(m.totalMs));
                ++m.pending;
                m.queued.push_back(Queued{std::move(request), m.generation->load()});
                curl_multi_wakeup(m.multi);
                return;
            }
        }
    }
    m.failNow(request, m.generation->load(), stopped ? "HTTP client is shut down" : "HTTP client unavailable");
}

bool HttpClient::waitIdle() {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    while (m.pending > 0) {
        // Read again each time round: a request sent meanwhile moves the limit.
        const auto limit = m.lastDeadline + kIdleSlack;
        if (SteadyClock::now() >= limit) {
            QV_LOG("HttpClient: gave up waiting for %zu request(s)", m.pending);
            return false;
        }
        m.idle.wait_until(lock, limit);
    }
    return true;
}

void HttpClient::cancelAll() {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    m.generation->fetch_add(1);
    if (m.pending > 0) QV_LOG("HttpClient: %zu request(s) cancelled", m.pending);
    // The queued ones never start; the worker drops the running ones when it next wakes.
    m.queued.clear();
    m.pending = 0;
    m.idle.notify_all();
    if (m.multi) curl_multi_wakeup(m.multi);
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
