#include "engine/system/HostMethods.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "support/LogCapture.h"

using qv::HostArgs;
using qv::HostMethods;
using qv::HostValue;

namespace {

const std::string kHost = "org/example/game/AppActivity";

TEST(HostMethods, CallsCarryArgumentsAndResultsOfEveryType) {
    HostMethods host;
    HostArgs seen;
    ASSERT_TRUE(host.registerMethod(kHost, "onClickRewardVideoUnlock", "(II)V", [&](const HostArgs& a) {
        seen = a;
        return HostValue{};
    }));
    ASSERT_TRUE(host.registerMethod(kHost, "hasVideo", "()Z", [](const HostArgs&) { return HostValue{true}; }));
    ASSERT_TRUE(host.registerMethod(kHost, "getNativePlatform", "()Ljava/lang/String;",
                                    [](const HostArgs&) { return HostValue{std::string("VivoNative")}; }));
    ASSERT_TRUE(host.registerMethod(kHost, "mix", "(ZJLjava/lang/String;I)J", [](const HostArgs& a) {
        return HostValue{std::get<long long>(a[1]) + std::get<int>(a[3]) +
                         static_cast<long long>(std::get<std::string>(a[2]).size()) + (std::get<bool>(a[0]) ? 1 : 0)};
    }));

    EXPECT_TRUE(host.callVoid(kHost, "onClickRewardVideoUnlock", "(II)V", {3, 7}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<int>(seen[0]), 3);
    EXPECT_EQ(std::get<int>(seen[1]), 7);
    EXPECT_EQ(host.callBool(kHost, "hasVideo", "()Z"), true);
    EXPECT_EQ(host.callString(kHost, "getNativePlatform", "()Ljava/lang/String;"), "VivoNative");
    const auto mixed = host.call(kHost, "mix", "(ZJLjava/lang/String;I)J", {true, 1LL << 40, std::string("abc"), 2});
    ASSERT_TRUE(mixed);
    EXPECT_EQ(std::get<long long>(*mixed), (1LL << 40) + 2 + 3 + 1);
}

TEST(HostMethods, LookupNeedsClassNameAndExactSignature) {
    HostMethods host;
    host.registerMethod(kHost, "showNative", "(I)V", [](const HostArgs&) { return HostValue{}; });
    host.registerMethod(kHost, "showNative", "()V", [](const HostArgs&) { return HostValue{}; });  // an overload

    EXPECT_TRUE(host.callVoid(kHost, "showNative", "(I)V", {1}));
    EXPECT_TRUE(host.callVoid(kHost, "showNative", "()V"));
    EXPECT_FALSE(host.call(kHost, "showNative", "(Z)V", {true}));
    EXPECT_FALSE(host.call(kHost, "showVideo", "()V"));
    EXPECT_FALSE(host.call("org.example.game.AppActivity", "showNative", "()V"));
    EXPECT_FALSE(host.callBool(kHost, "hasVideo", "()Z"));
    EXPECT_FALSE(host.callString(kHost, "getCountryCode", "()Ljava/lang/String;"));

    host.unregisterMethod(kHost, "showNative", "()V");
    EXPECT_FALSE(host.has(kHost, "showNative", "()V"));
    EXPECT_TRUE(host.has(kHost, "showNative", "(I)V"));
    host.clear();
    EXPECT_FALSE(host.has(kHost, "showNative", "(I)V"));
}

TEST(HostMethods, RejectsSignaturesItCannotCarry) {
    qvtest::LogCapture log;
    HostMethods host;
    auto h = [](const HostArgs&) { return HostValue{}; };
    for (const char* bad : {"", "V", "()", "(II", "(II)", "(V)V", "(X)V", "(I)VV", "([I)V", "(D)V", "(Ljava/lang/String)V",
                            "(Ljava/lang/Object;)V", "()Ljava/lang/String"})
        EXPECT_FALSE(host.registerMethod(kHost, "m", bad, h)) << bad;
    EXPECT_FALSE(host.registerMethod(kHost, "m", "()V", nullptr));
    EXPECT_TRUE(log.contains("unsupported signature"));
}

TEST(HostMethods, BadArgumentsAndResultsGiveSafeOutcomes) {
    qvtest::LogCapture log;
    HostMethods host;
    int calls = 0;
    host.registerMethod(kHost, "invokeLoadVideoID", "(I)V", [&](const HostArgs&) {
        ++calls;
        return HostValue{};
    });
    host.registerMethod(kHost, "getNetType", "()Z", [](const HostArgs&) { return HostValue{std::string("yes")}; });
    host.registerMethod(kHost, "getCountryCode", "()Ljava/lang/String;", [](const HostArgs&) { return HostValue{}; });
    host.registerMethod(kHost, "throws", "()V", [](const HostArgs&) -> HostValue { throw std::runtime_error("x"); });

    // Wrong count or type of arguments: the handler is not run.
    EXPECT_FALSE(host.call(kHost, "invokeLoadVideoID", "(I)V", {}));
    EXPECT_FALSE(host.call(kHost, "invokeLoadVideoID", "(I)V", {1LL}));
    EXPECT_FALSE(host.call(kHost, "invokeLoadVideoID", "(I)V", {1, 2}));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("arguments do not match (I)V"));

    // A result of the wrong type becomes the declared type's neutral value.
    EXPECT_EQ(host.callBool(kHost, "getNetType", "()Z"), false);
    EXPECT_EQ(host.callString(kHost, "getCountryCode", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(host.call(kHost, "throws", "()V"));
}

TEST(HostMethods, RegistrationAndCallsFromManyThreads) {
    HostMethods host;
    std::atomic<bool> go{false};
    std::atomic<int> reentrant{0};
    // A handler that calls back into the registry, as a host answering at once would.
    host.registerMethod(kHost, "outer", "()V", [&](const HostArgs&) {
        if (host.callVoid(kHost, "outer0", "(I)V", {0})) ++reentrant;
        return HostValue{};
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 200; ++i) {
                host.registerMethod(kHost, "outer" + std::to_string(t * 200 + i), "(I)V",
                                    [i](const HostArgs&) { return HostValue{i}; });
                host.callVoid(kHost, "outer", "()V");
            }
        });
    go = true;
    for (auto& th : threads) th.join();
    for (int n = 0; n < 800; ++n) EXPECT_TRUE(host.has(kHost, "outer" + std::to_string(n), "(I)V")) << n;
    EXPECT_GT(reentrant.load(), 0);
}

}  // namespace
