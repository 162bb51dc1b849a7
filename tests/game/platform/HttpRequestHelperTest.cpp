/*
 * Checks form encoding and answer parsing as plain functions, then whole web requests against a
 * server on the loopback interface. In the second group a CrossSDK call or a host callback starts
 * a request, its handler runs on a later frame, and the handler sets static fields of CrossSDK,
 * dispatches EVN_LOADWAIT_OVER or ends the director. A test has to set the endpoints and the
 * server's answer first, then send, then run frames until a log line or the event counter shows
 * that the handler ran. Only after that are the fields and the requests seen by the server
 * compared.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BridgeFixture.h"
#include "game/platform/HttpRequestHelper.h"
#include "game/platform/NativeCallbacks.h"
#include "support/LoopbackHttpServer.h"

using qvtest::CannedResponse;
using namespace std::chrono_literals;

namespace {

// Builds a response by hand, so the parser can be tested without a server. A failed one has code 0
// but keeps its body, which lets a test show that the body is ignored.
qv::HttpResponse answer(const std::string& body, bool succeeded = true) {
    qv::HttpResponse r;
    r.succeeded = succeeded;
    r.responseCode = succeeded ? 200 : 0;
    r.body = body;
    return r;
}

TEST(UrlEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    struct Case {
        std::string in, out;
    };
    // A space becomes "+", so a real plus sign has to become %2B or the two could not be told
    // apart. The last row gives its length because its first byte is zero, which would otherwise
    // end the text. Its 0xFF must give exactly %FF, also where char is signed and the byte is
    // negative.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a+b"},
        {"&", "%26"},
        {"a=1&b=2+3/4?%", "a%3D1%26b%3D2%2B3%2F4%3F%25"},
        {"\xE4\xBD\xA0", "%E4%BD%A0"},  // one three-byte character
        {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(HttpRequestHelper::UrlEncode(c.in), c.out);
    }
}

TEST(ParseApiResponse, ReadsEachMemberOnlyWhenItHasTheRightType) {
    struct Case {
        const char* name;
        std::string body;
        int code;
        std::string msg, data;
        bool isSz, enabled;
        int interval;
    };
    // An unread member keeps its default: 0, empty, false, or 60 for the interval. The conf values
    // count only as text, so the number 90 leaves 60 while "90" gives 90. Text is converted as
    // atoi does it: " +45s" gives 45, "abc" gives 0 and not 60, and too many digits stop at
    // 2147483647. A limit of "1" enables the ads, while "  -2x", read as -2, does not. Text after
    // the closing brace discards the whole answer, so the code 1 in that row is lost.
    const Case cases[] = {
        {"full", R"({"code":3,"msg":"hi","data":{"a":[1, 2]},"is_sz":2})", 3, "hi", R"({"a":[1,2]})", true, false, 60},
        {"data_text", R"({"data":"plain"})", 0, "", "plain", false, false, 60},
        {"conf_replaces_data",
         R"({"data":"x","conf":{"no_native_ad_limit":"1","native_ad_interval":"90"}})", 0, "",
         R"({"no_native_ad_limit":"1","native_ad_interval":"90"})", false, true, 90},
        {"interval_number", R"({"conf":{"no_native_ad_limit":"1","native_ad_interval":90}})", 0, "",
         R"({"no_native_ad_limit":"1","native_ad_interval":90})", false, true, 60},
        {"atoi_forms", R"({"conf":{"no_native_ad_limit":"  -2x","native_ad_interval":" +45s"}})", 0, "",
         R"({"no_native_ad_limit":"  -2x","native_ad_interval":" +45s"})", false, false, 45},
        {"atoi_no_digits", R"({"conf":{"no_native_ad_limit":"yes","native_ad_interval":"abc"}})", 0, "",
         R"({"no_native_ad_limit":"yes","native_ad_interval":"abc"})", false, false, 0},
        {"atoi_huge", R"({"conf":{"native_ad_interval":"99999999999999"}})", 0, "",
         R"({"native_ad_interval":"99999999999999"})", false, false, 2147483647},
        {"code_text", R"({"code":"1","msg":5,"is_sz":"2"})", 0, "", "", false, false, 60},
        {"code_float", R"({"code":1.0,"is_sz":0})", 0, "", "", false, false, 60},
        {"is_sz_zero", R"({"is_sz":0})", 0, "", "", false, false, 60},
        {"conf_not_object", R"({"conf":"x","data":[1]})", 0, "", "", false, false, 60},
        {"not_json", "<html>busy</html>", 0, "", "", false, false, 60},
        {"empty", "", 0, "", "", false, false, 60},
        {"array_root", "[1,2]", 0, "", "", false, false, 60},
        {"trailing_text", R"({"code":1} x)", 0, "", "", false, false, 60},
        {"truncated", R"({"code":1,"msg":"a)", 0, "", "", false, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = HttpRequestHelper::parseApiResponseData(answer(c.body));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.msg, c.msg);
        // Objects are written back in compact form, so "[1, 2]" in the body is expected as
        // "[1,2]".
        EXPECT_EQ(r.data, c.data);
        EXPECT_EQ(r.isSz, c.isSz);
        EXPECT_EQ(r.nativeAdEnabled, c.enabled);
        EXPECT_EQ(r.nativeAdInterval, c.interval);
    }
}

TEST(ParseApiResponse, FailedResponseIsNotParsedAndDeepNestingIsSafe) {
    // The body is valid and would give code 1, so a 0 can only mean that it was not read.
    const auto failed = HttpRequestHelper::parseApiResponseData(answer(R"({"code":1})", false));
    EXPECT_EQ(failed.code, 0);

    // Far deeper than any call stack would take if parsing or writing recursed per level.
    const std::string deep = R"({"code":2,"conf":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    const auto r = HttpRequestHelper::parseApiResponseData(answer(deep));
    EXPECT_EQ(r.code, 2);
    // This conf is an array, not an object, so it gives no data. The code next to it is still
    // read.
    EXPECT_EQ(r.data, "");
    // The nested value stands before the interval, so the parser has to get through all 100000
    // levels to reach the 30.
    const std::string deepObject = R"({"code":4,"conf":{"a":)" + std::string(100000, '[') +
                                   std::string(100000, ']') + R"(,"native_ad_interval":"30"}})";
    const auto o = HttpRequestHelper::parseApiResponseData(answer(deepObject));
    EXPECT_EQ(o.code, 4);
    EXPECT_EQ(o.nativeAdInterval, 30);
    // The members of this conf are usable, but it is nested too deeply to be written back as text,
    // so data stays empty.
    EXPECT_EQ(o.data, "");
}

// Returns a loopback port on which nothing listens, for a connection that is to be refused.
// Binding with port 0, left by the zeroed address, makes the system choose a free port, and
// getsockname reads back which one it was.
int unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Goes in as the size of the buffer and comes back as the size used, so it must be set before
    // getsockname.
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and has to be turned round before it is put in a
    // URL.
    return ntohs(addr.sin_port);
}

class WebRequestTest : public BridgeFixture {
protected:
    void SetUp() override {
        // Has to come first: it resets the settings that are replaced below and creates the
        // director on which countEvent registers.
        BridgeFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its server.
        ASSERT_TRUE(server.ok());
        PlatformSettings s;
        s.login_endpoint = server.url("");
        s.config_endpoint = server.url("/api/");  // a trailing slash gives no double slash
        s.netinfo_endpoint = server.url("");
        PlatformSettings::setActive(s);
        loadOver = countEvent("EVN_LOADWAIT_OVER");
    }
    void TearDown() override {
        // The client is shared by the whole process, so a short limit set by one test would
        // otherwise stay in force for the next.
        qv::HttpClient::getInstance().setTimeouts(10s, 30s);
        BridgeFixture::TearDown();
    }
    void answerPath(const std::string& path, int status, const std::string& body) {
        CannedResponse r;
        r.status = status;
        r.body = body;
        server.respond(path, r);
    }
    void setEndpoints(const std::string& login, const std::string& config, const std::string& netinfo) {
        // Starts from the active settings, so that values other than the three endpoints are kept.
        PlatformSettings s = PlatformSettings::active();
        s.login_endpoint = login;
        s.config_endpoint = config;
        s.netinfo_endpoint = netinfo;
        PlatformSettings::setActive(s);
    }
    // Sends the configuration request and waits for its handler.
    void configAnswers(const std::string& body) {
        answerPath("/api/conf.php", 200, body);
        // The wait below looks for a log line, and one left by an earlier request would end it
        // before this answer was handled.
        log_.clear();
        CrossSDK::getVivoNativeAdCfg();
        // A fatal check in a helper leaves only the helper. The calling test goes on, and its own
        // checks then run on fields that the handler may not have set.
        ASSERT_TRUE(framesUntil([&] { return loggedStartingWith("=============getVivoNativeAdCfg"); }));
    }

    qvtest::LoopbackHttpServer server;
    int* loadOver = nullptr;
};

TEST_F(WebRequestTest, LoginSendsTheExactFormAndGoesOnForCodeZero) {
    answerPath("/login.php", 200, R"({"code":0,"msg":"ok"})");
    // Mixes characters with a meaning in forms, characters that stay as they are, and multi-byte
    // text, so a wrong encoding shows up in the exact body compared below.
    const std::string token = "a b&c=d+e/f?g%h#i~j.k_l-m 你好 ü";
    const std::string ssoid = "12&34";
    GetTokenAndSsoidCallBack(token.c_str(), ssoid.c_str());
    ASSERT_TRUE(framesUntil([&] { return *loadOver == 1; }));

    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/login.php");
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Fields without a value are still sent with their names. The "&" in the second secret arrives
    // as %26, since a bare one would start a new field.
    EXPECT_EQ(got[0].body,
              "game_id=Purrloopapp01&code=&login_type=oppo&ssoid=12%2634"
              "&token=a+b%26c%3Dd%2Be%2Ff%3Fg%25h%23i~j.k_l-m+%E4%BD%A0%E5%A5%BD+%C3%BC"
              "&mi_uid=&mi_session=&vivo_open_id=&vivo_auth_token=");
    EXPECT_FALSE(director->isEnding());
    // The secrets never reach the log.
    for (const auto& line : log_.lines()) {
        // Both secrets are looked for in encoded and in plain form, because a logged form body
        // would show only the encoded one.
        EXPECT_EQ(line.find("12%2634"), std::string::npos) << line;
        EXPECT_EQ(line.find("12&34"), std::string::npos) << line;
        EXPECT_EQ(line.find("a+b%26c"), std::string::npos) << line;
        EXPECT_EQ(line.find("a b&c"), std::string::npos) << line;
    }
}

TEST_F(WebRequestTest, LoginCodeOneEndsTheGameButTheTextOneDoesNot) {
    answerPath("/login.php", 200, R"({"code":1})");
    GetTokenAndSsoidCallBack("t", "s");
    // Ending takes effect in the main loop, so by the time of the check the director may be about
    // to end or may have ended already.
    ASSERT_TRUE(framesUntil([&] { return director->isEnding() || director->hasEnded(); }));
    EXPECT_EQ(*loadOver, 0);

    // The first director is finished, so the second half needs a new one. The old counter was
    // registered with the old director's dispatcher and has to be replaced too.
    qv::Director::purge();
    director = qv::Director::getInstance();
    scene = qv::Scene::create();
    director->runWithScene(scene);
    loadOver = countEvent("EVN_LOADWAIT_OVER");
    // As text the code is not read and stays 0, so this login counts as accepted.
    answerPath("/login.php", 200, R"({"code":"1"})");
    GetTokenAndSsoidCallBack("t", "s");
    ASSERT_TRUE(framesUntil([&] { return *loadOver == 1; }));
    EXPECT_FALSE(director->isEnding());
    EXPECT_FALSE(director->hasEnded());
}

TEST_F(WebRequestTest, LoginRedirectIsAFailedLoginAndTheFormStaysHome) {
    qvtest::LoopbackHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.ok());
    CannedResponse redirect;
    // Status 307 tells a client to repeat the same method and body at the new place, so following
    // it would send the token there.
    redirect.status = 307;
    redirect.headers = {{"Location", elsewhere.url("/login.php")}};
    server.respond("/login.php", redirect);
    CannedResponse endsTheGame;
    // If the redirect were followed, this answer would end the game, so the check on isEnding()
    // would fail as well.
    endsTheGame.body = R"({"code":1})";
    elsewhere.respond("/login.php", endsTheGame);

    GetTokenAndSsoidCallBack("TOKEN-7f3a", "SSOID-91c2");
    ASSERT_TRUE(framesUntil([&] { return *loadOver == 1; }));
    EXPECT_FALSE(director->isEnding());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty()) << "the token was re-posted where the redirect pointed";
    // The log names the address and the status but nothing from the form, which the loop below
    // confirms.
    EXPECT_TRUE(loggedStartingWith("HttpClient: POST " + server.url("/login.php") + " failed (status 307)"));
    for (const auto& line : log_.lines()) {
        EXPECT_EQ(line.find("TOKEN-7f3a"), std::string::npos) << line;
        EXPECT_EQ(line.find("SSOID-91c2"), std::string::npos) << line;
    }
}

TEST_F(WebRequestTest, FailedLoginsLetLoadingGoOn) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // In the second row the body asks for the game to end, but status 500 makes the whole answer a
    // failure, so its code is not acted on.
    const Case cases[] = {
        {"refused", [&] { setEndpoints("http://127.0.0.1:" + std::to_string(unusedPort()), "", ""); }},
        {"server_error", [&] { answerPath("/login.php", 500, R"({"code":1})"); }},
        {"not_json", [&] { answerPath("/login.php", 200, "{code:1"); }},
        {"empty", [&] { answerPath("/login.php", 200, ""); }},
        {"no_endpoint", [&] { setEndpoints("", "", ""); }},
        {"plain_http_elsewhere", [&] { setEndpoints("http://example.com", "", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the endpoints set by the previous row before this row makes its own change.
        setEndpoints(server.url(""), "", "");
        c.arrange();
        // The counter runs on over all rows, so a row is checked by its increase and not by its
        // value.
        const int before = *loadOver;
        GetTokenAndSsoidCallBack("t", "s");
        ASSERT_TRUE(framesUntil([&] { return *loadOver == before + 1; }));
        EXPECT_FALSE(director->isEnding());
    }
    // Checked after the loop, as the log is not cleared between rows.
    EXPECT_TRUE(loggedStartingWith("http OnOppoInfo: no endpoint is set"));
    EXPECT_TRUE(loggedStartingWith("http OnOppoInfo: endpoint refused"));
    // Neither the empty nor the refused endpoint reached the wire.
    for (const auto& r : server.requests()) EXPECT_EQ(r.path, "/login.php");
}

TEST_F(WebRequestTest, TokenBeforeTheFirstSceneStartsNoLogin) {
    // With no endpoint a login attempt would say so at once; silence means none was made.
    setEndpoints("", "", "");
    qv::Director::purge();
    director = qv::Director::getInstance();
    GetTokenAndSsoidCallBack("t", "s");
    frame();
    EXPECT_EQ(qv::MainThreadQueue::shared().pending(), 0u);
    // This callback is dropped for good: the queue is empty, and no login is kept for the first
    // scene.
    EXPECT_FALSE(loggedStartingWith("http OnOppoInfo"));

    // The counter-check: with a scene running, the same call does log, so the silence above was
    // not caused by something else.
    director->runWithScene(qv::Scene::create());
    GetTokenAndSsoidCallBack("t", "s");
    frame();
    EXPECT_TRUE(loggedStartingWith("http OnOppoInfo: no endpoint is set"));
}

TEST_F(WebRequestTest, ConfigurationAnswersSetTheNativeAdValues) {
    struct Case {
        const char* name;
        std::string body;
        bool enabled;
        int interval;
    };
    // Zero and negative intervals are parsed as given but not taken over: "0" and "-5" both end as
    // 60. In the second row the interval is a number and is not read at all, which also gives 60.
    const Case cases[] = {
        {"text_values", R"({"conf":{"no_native_ad_limit":"1","native_ad_interval":"90"}})", true, 90},
        {"number_interval", R"({"conf":{"no_native_ad_limit":"1","native_ad_interval":90}})", true, 60},
        {"limit_zero", R"({"conf":{"no_native_ad_limit":"0","native_ad_interval":"30"}})", false, 30},
        {"no_conf", R"({"code":0})", false, 60},
        {"not_json", "oops", false, 60},
        {"zero_interval", R"({"conf":{"no_native_ad_limit":"1","native_ad_interval":"0"}})", true, 60},
        {"negative_interval", R"({"conf":{"no_native_ad_limit":"1","native_ad_interval":"-5"}})", true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields start at values that the row does not expect, so the checks pass only if the
        // handler wrote them.
        CrossSDK::_enableNativeAdForVivoNative = !c.enabled;
        CrossSDK::_nativeAdIntervalForVivoNative = 12345;
        configAnswers(c.body);
        EXPECT_EQ(CrossSDK::enableNativeAd(), c.enabled);
        EXPECT_EQ(CrossSDK::getNativeAdInterval(), c.interval);
        EXPECT_TRUE(logged("=============getVivoNativeAdCfg==========values:" + std::to_string(c.interval) + "," +
                           (c.enabled ? "1" : "0")));
    }
    const auto got = server.requests();
    // Fatal, because got[0] is read next. The rows send the same request, so looking at the first
    // is enough.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/api/conf.php");
    EXPECT_EQ(got[0].body, "game_id=com.morsk.tevanor.vivo&version=1");
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The log joins address and form with a "?" for reading. The request itself keeps them apart,
    // as the target and body above show.
    EXPECT_TRUE(logged("======请求http=====http====request===========tag:checkNativeAdCfg url:" +
                       server.url("/api/conf.php") + "?game_id=com.morsk.tevanor.vivo&version=1"));
}

TEST_F(WebRequestTest, TimedOutConfigurationDisablesNativeAds) {
    CannedResponse held;
    // The server takes the request but holds back its answer, so the client's own limit has to end
    // the wait.
    held.hold = true;
    server.respond("/api/conf.php", held);
    qv::HttpClient::getInstance().setTimeouts(2000ms, 200ms);
    // Set to true, so that the false below must come from handling the failure.
    CrossSDK::_enableNativeAdForVivoNative = true;
    CrossSDK::getVivoNativeAdCfg();
    ASSERT_TRUE(framesUntil([&] { return loggedStartingWith("=============getVivoNativeAdCfg"); }));
    // The answer is let go only after the handler has run, so it cannot arrive in time and turn
    // the failure into a success.
    server.release();
    EXPECT_FALSE(CrossSDK::enableNativeAd());
    EXPECT_EQ(CrossSDK::getNativeAdInterval(), 60);
}

TEST_F(WebRequestTest, NetworkInformationSetsTheShenzhenFlag) {
    struct Case {
        std::string body;
        int status;
        bool sz;
    };
    // A number other than 0 sets the flag, so 1 and 2 do the same, while "2" as text does not. The
    // fifth row has a valid body but status 503, and the failure wins.
    const Case cases[] = {
        {R"({"is_sz":2})", 200, true}, {R"({"is_sz":0})", 200, false}, {R"({"is_sz":"2"})", 200, false},
        {R"({"is_sz":1})", 200, true}, {R"({"is_sz":1})", 503, false}, {"[]", 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + " " + std::to_string(c.status));
        answerPath("/get_info.php", c.status, c.body);
        // Starts opposite to the expected value, so a handler that changes nothing is noticed.
        CrossSDK::_isShenzhenIp = !c.sz;
        log_.clear();
        CrossSDK::getkNetIp();
        ASSERT_TRUE(framesUntil([&] { return loggedStartingWith("=============getkNetIp"); }));
        EXPECT_EQ(CrossSDK::isShenzhenIp(), c.sz);
        EXPECT_TRUE(logged(std::string("=============getkNetIp==========values:") + (c.sz ? "1" : "0")));
        EXPECT_TRUE(logged("======请求http=====http====request===========tag:getkNetIp url:" +
                           server.url("/get_info.php")));
    }
    const auto got = server.requests();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].target, "/get_info.php");
    // The form content type is sent with the GET too, although it has no form.
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(WebRequestTest, UnusableEndpointsAnswerAsFailedWithoutSending) {
    setEndpoints("", "", "http://10.0.0.1");
    // Both flags start as true, so the false values below show that the two failures were really
    // delivered.
    CrossSDK::_isShenzhenIp = true;
    CrossSDK::_enableNativeAdForVivoNative = true;
    CrossSDK::getVivoNativeAdCfg();
    CrossSDK::getkNetIp();
    EXPECT_TRUE(CrossSDK::isShenzhenIp()) << "answered on the next frame, not inside the call";
    // One frame is enough, as no socket is involved and the failures are already waiting.
    frame();
    EXPECT_FALSE(CrossSDK::isShenzhenIp());
    EXPECT_FALSE(CrossSDK::enableNativeAd());
    EXPECT_TRUE(server.requests().empty());
    // The request line is logged only when something is sent, so it must be absent for both calls.
    EXPECT_FALSE(loggedStartingWith("======请求http"));
    EXPECT_TRUE(loggedStartingWith("http getkNetIp: endpoint refused"));
}

}  // namespace
