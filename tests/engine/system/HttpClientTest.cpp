#include "engine/system/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

using qv::HttpClient;
using qv::HttpRequest;
using qv::HttpResponse;
using qvtest::CannedResponse;
using qvtest::LoopbackHttpServer;
using namespace std::chrono_literals;

namespace {

// Runs frames (drains the main-thread queue) until pred holds or about five seconds pass.
template <typename Pred>
bool runFramesUntil(Pred pred) {
    for (int i = 0; i < 5000 && !pred(); ++i) {
        qv::MainThreadQueue::shared().drain();
        if (!pred()) std::this_thread::sleep_for(1ms);
    }
    return pred();
}

// Waits, without running frames, until pred holds or about five seconds pass.
template <typename Pred>
bool waitUntil(Pred pred) {
    for (int i = 0; i < 5000 && !pred(); ++i) std::this_thread::sleep_for(1ms);
    return pred();
}

// A request whose answer lands in *out, noting the thread the callback ran on.
HttpRequest request(HttpRequest::Type type, std::string url, std::string tag, std::optional<HttpResponse>* out,
                    std::thread::id* ranOn = nullptr) {
    HttpRequest r;
    r.type = type;
    r.url = std::move(url);
    r.tag = std::move(tag);
    r.callback = [out, ranOn](const HttpResponse& resp) {
        *out = resp;
        if (ranOn) *ranOn = std::this_thread::get_id();
    };
    return r;
}

int unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        qv::MainThreadQueue::shared().drain();
    }
    qvtest::LogCapture log;
    LoopbackHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetAnswerArrivesOnTheDrainingThreadOnly) {
    server.respond("/get_info.php", {200, R"({"is_sz":2})", {}, 0ms, false, false});
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    auto r = request(HttpRequest::Type::Get, server.url("/get_info.php?x=1"), "getkNetIp", &got, &ranOn);
    r.headers = {"Content-Type:application/x-www-form-urlencoded"};
    client.send(std::move(r));

    // The answer waits in the queue until a frame drains it.
    ASSERT_TRUE(waitUntil([] { return qv::MainThreadQueue::shared().pending() > 0; }));
    EXPECT_FALSE(got.has_value());
    qv::MainThreadQueue::shared().drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->responseCode, 200);
    EXPECT_EQ(got->body, R"({"is_sz":2})");
    EXPECT_EQ(got->errorText, "");
    EXPECT_EQ(got->tag, "getkNetIp");

    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, "/get_info.php?x=1");
    EXPECT_EQ(reqs[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(reqs[0].body, "");
}

TEST_F(HttpClientTest, PostSendsBodyBytesExactly) {
    std::string body = "game_id=Purrloopapp01&token=";
    body += std::string("\0\x01\xff\xe7\x8c\xab", 6);
    body += std::string(3000, 'z');  // big enough that curl would otherwise wait for 100-continue
    server.respond("/login.php", {200, std::string("{\"code\":0}\0tail", 15), {}, 0ms, false, false});
    std::optional<HttpResponse> got;
    auto r = request(HttpRequest::Type::Post, server.url("/login.php"), "OnOppoInfo", &got);
    r.body = body;
    client.send(std::move(r));
    ASSERT_TRUE(runFramesUntil([&] { return got.has_value(); }));

    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->body, std::string("{\"code\":0}\0tail", 15));
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].body, body);
    EXPECT_EQ(reqs[0].header("Content-Length"), std::to_string(body.size()));
}

struct FailureCase {
    const char* name;
    CannedResponse answer;
    std::string target;  // "" uses a port nobody listens on; "!" prefix: a whole url
    long wantCode;
    const char* wantError;  // part of the error text
    bool followRedirects;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class HttpClientFailure : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpClientFailure, ReportsNoAnswer) {
    const FailureCase& c = GetParam();
    server.respond("/x", c.answer);
    std::string url;
    if (c.target.empty())
        url = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/x";
    else if (c.target[0] == '!')
        url = c.target.substr(1);
    else
        url = server.url(c.target);
    client.setTimeouts(2000ms, 300ms);
    client.setMaxBodyBytes(64);
    std::optional<HttpResponse> got;
    auto r = request(HttpRequest::Type::Get, url, "t", &got);
    r.followRedirects = c.followRedirects;
    client.send(std::move(r));
    ASSERT_TRUE(runFramesUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->responseCode, c.wantCode);
    EXPECT_NE(got->errorText.find(c.wantError), std::string::npos) << got->errorText;
    EXPECT_EQ(got->tag, "t");
    EXPECT_TRUE(log.contains("failed"));
    server.release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientFailure,
    ::testing::Values(
        FailureCase{"Refused", {}, "", 0, "onnect", false},
        FailureCase{"ServerError", {500, "oops", {}, 0ms, false, false}, "/x", 500, "HTTP status 500", false},
        FailureCase{"NotFound", {404, "", {}, 0ms, false, false}, "/x", 404, "HTTP status 404", false},
        FailureCase{"Timeout", {200, "late", {}, 0ms, true, false}, "/x", 0, "imed out", false},
        FailureCase{"HangUp", {200, "", {}, 0ms, false, true}, "/x", 0, "mpty reply", false},
        FailureCase{"TooLarge", {200, std::string(1000, 'b'), {}, 0ms, false, false}, "/x", 200, "larger than 64",
                    false},
        FailureCase{"LocalFile", {}, "!file:///etc/hostname", 0, "not supported", false},
        FailureCase{"RedirectToLocalFile", {302, "", {{"Location", "file:///etc/hostname"}}, 0ms, false, false},
                    "/x", 302, "not supported", true},
        FailureCase{"RedirectNotFollowed", {307, "", {{"Location", "http://127.0.0.1:1/x"}}, 0ms, false, false},
                    "/x", 307, "redirect not followed (HTTP status 307)", false},
        FailureCase{"RedirectWithoutLocation", {302, "", {}, 0ms, false, false}, "/x", 302, "HTTP status 302",
                    true},
        FailureCase{"NotAUrl", {}, "!not a url", 0, "", false},
        FailureCase{"EmptyUrl", {}, "!", 0, "", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HttpClientTest, SlowRequestHoldsUpNeitherTheFrameNorOtherRequests) {
    server.respond("/slow", {200, "slow", {}, 0ms, true, false});
    server.respond("/fast", {200, "fast", {}, 0ms, false, false});
    std::optional<HttpResponse> slow, fast;
    client.send(request(HttpRequest::Type::Get, server.url("/slow"), "slow", &slow));
    ASSERT_TRUE(server.waitForRequests(1));
    client.send(request(HttpRequest::Type::Get, server.url("/fast"), "fast", &fast));

    ASSERT_TRUE(runFramesUntil([&] { return fast.has_value(); }));
    EXPECT_FALSE(slow.has_value());
    EXPECT_EQ(fast->body, "fast");

    server.release();
    ASSERT_TRUE(runFramesUntil([&] { return slow.has_value(); }));
    EXPECT_EQ(slow->body, "slow");
}

TEST_F(HttpClientTest, LogsNeitherBodiesNorQueriesNorCredentials) {
    server.respond("/login.php", {200, "{\"code\":0,\"secret\":\"ANSWERSECRET\"}", {}, 0ms, false, false});
    std::optional<HttpResponse> got;
    const std::string url = "http://user:PASSWORD@127.0.0.1:" + std::to_string(server.port()) + "/login.php?token=QUERYSECRET";
    auto r = request(HttpRequest::Type::Post, url, "OnOppoInfo", &got);
    r.body = "token=BODYSECRET";
    r.headers = {"Content-Type:application/x-www-form-urlencoded", "X-Ok: 1\r\nX-Evil: 1"};
    client.send(std::move(r));
    ASSERT_TRUE(runFramesUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->succeeded) << got->errorText;

    const std::string where = "POST http://127.0.0.1:" + std::to_string(server.port()) + "/login.php";
    EXPECT_TRUE(log.contains(where + " -> 200"));
    for (const auto& line : log.lines())
        for (const char* secret : {"QUERYSECRET", "BODYSECRET", "ANSWERSECRET", "PASSWORD"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;

    // A header carrying a line break is dropped whole rather than smuggling another one in.
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_FALSE(reqs[0].hasHeader("X-Evil"));
    EXPECT_FALSE(reqs[0].hasHeader("X-Ok"));
    EXPECT_TRUE(log.contains("dropping a header"));
}

TEST_F(HttpClientTest, ShutdownDropsWhatIsPendingAndRefusesLaterRequests) {
    server.respond("/slow", {200, "slow", {}, 0ms, true, false});
    std::optional<HttpResponse> slow, later;
    client.send(request(HttpRequest::Type::Get, server.url("/slow"), "slow", &slow));
    ASSERT_TRUE(server.waitForRequests(1));

    client.shutdown();  // must not wait for the held answer
    EXPECT_EQ(server.answered(), 0u);
    qv::MainThreadQueue::shared().drain();
    EXPECT_FALSE(slow.has_value());
    EXPECT_TRUE(log.contains("shut down with 1 request(s) unanswered"));

    client.send(request(HttpRequest::Type::Get, server.url("/slow"), "later", &later));
    qv::MainThreadQueue::shared().drain();
    ASSERT_TRUE(later.has_value());
    EXPECT_FALSE(later->succeeded);
    EXPECT_EQ(later->errorText, "HTTP client is shut down");
    EXPECT_EQ(later->tag, "later");
    server.release();
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenTheRequestAsks) {
    LoopbackHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.ok());
    elsewhere.respond("/login.php", {200, "elsewhere", {}, 0ms, false, false});
    server.respond("/login.php",
                   {307, "", {{"Location", elsewhere.url("/login.php?from=redirect")}}, 0ms, false, false});

    std::optional<HttpResponse> got;
    auto r = request(HttpRequest::Type::Post, server.url("/login.php"), "OnOppoInfo", &got);
    r.body = "token=BODYSECRET";
    client.send(r);
    ASSERT_TRUE(runFramesUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->responseCode, 307);
    EXPECT_EQ(got->errorText, "redirect not followed (HTTP status 307)");
    EXPECT_TRUE(elsewhere.requests().empty()) << "the form went where the redirect pointed";
    EXPECT_TRUE(log.contains("POST http://127.0.0.1:" + std::to_string(server.port()) +
                             "/login.php failed (status 307): redirect not followed"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("BODYSECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find(std::to_string(elsewhere.port())), std::string::npos) << line;
    }

    got.reset();
    r.followRedirects = true;
    client.send(r);
    ASSERT_TRUE(runFramesUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->succeeded) << got->errorText;
    EXPECT_EQ(got->body, "elsewhere");
    const auto reqs = elsewhere.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");  // a 307 keeps the method and the body
    EXPECT_EQ(reqs[0].body, "token=BODYSECRET");
}

TEST_F(HttpClientTest, WaitIdleReturnsOnceEveryAnswerIsPosted) {
    EXPECT_TRUE(client.waitIdle());  // nothing sent: at once

    server.respond("/late", {200, "late", {}, 300ms, false, false});
    server.respond("/held", {200, "held", {}, 0ms, true, false});
    client.setTimeouts(2000ms, 1000ms);
    std::optional<HttpResponse> late, held, none;
    client.send(request(HttpRequest::Type::Get, server.url("/late"), "late", &late));
    client.send(request(HttpRequest::Type::Get, server.url("/held"), "held", &held));
    HttpRequest silent;  // no callback: still waited for
    silent.url = server.url("/late");
    client.send(silent);

    // The held one is bounded by its own timeout, so the wait ends with every answer queued.
    EXPECT_TRUE(client.waitIdle());
    EXPECT_FALSE(late.has_value()) << "callbacks run only when the queue is drained";
    EXPECT_EQ(qv::MainThreadQueue::shared().pending(), 2u);
    qv::MainThreadQueue::shared().drain();
    ASSERT_TRUE(late.has_value());
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(late->body, "late");
    EXPECT_FALSE(held->succeeded);
    EXPECT_NE(held->errorText.find("imed out"), std::string::npos) << held->errorText;
    server.release();
}

TEST_F(HttpClientTest, CancelAllDropsRunningAndAlreadyQueuedAnswers) {
    server.respond("/held", {200, "held", {}, 0ms, true, false});
    server.respond("/fast", {200, "fast", {}, 0ms, false, false});
    std::optional<HttpResponse> held, fast, later;
    client.send(request(HttpRequest::Type::Get, server.url("/held"), "held", &held));
    ASSERT_TRUE(server.waitForRequests(1));
    client.send(request(HttpRequest::Type::Get, server.url("/fast"), "fast", &fast));
    // The fast answer is already waiting for the next frame.
    ASSERT_TRUE(waitUntil([] { return qv::MainThreadQueue::shared().pending() > 0; }));

    client.cancelAll();
    EXPECT_TRUE(log.contains("HttpClient: 1 request(s) cancelled"));
    EXPECT_TRUE(client.waitIdle());  // nothing left to wait for
    server.release();

    // A request sent afterwards is answered as usual; by its answer the held transfer is gone.
    client.send(request(HttpRequest::Type::Get, server.url("/fast"), "later", &later));
    EXPECT_TRUE(client.waitIdle());
    qv::MainThreadQueue::shared().drain();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->body, "fast");
    for (int i = 0; i < 3; ++i) qv::MainThreadQueue::shared().drain();
    EXPECT_FALSE(held.has_value());
    EXPECT_FALSE(fast.has_value());
}

TEST(HttpClientLifetime, DestroyingWithRequestsInFlightIsClean) {
    qvtest::LogCapture log;
    LoopbackHttpServer server;
    server.setDefault({200, "", {}, 0ms, true, false});
    std::optional<HttpResponse> a, b;
    {
        HttpClient client;
        client.send(request(HttpRequest::Type::Get, server.url("/a"), "a", &a));
        client.send(request(HttpRequest::Type::Post, server.url("/b"), "b", &b));
        ASSERT_TRUE(server.waitForRequests(2));
    }
    qv::MainThreadQueue::shared().drain();
    EXPECT_FALSE(a.has_value());
    EXPECT_FALSE(b.has_value());
    HttpClient unused;  // never sent anything: no worker to stop
}

}  // namespace
