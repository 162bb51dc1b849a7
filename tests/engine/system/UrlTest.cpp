#include "engine/system/Url.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::url;

TEST(Url, WebSchemeInAnyCaseAndNothingElse) {
    struct Case {
        const char* url;
        std::size_t length;
        bool secure;
    };
    const Case cases[] = {
        {"https://a.example", 8, true}, {"HTTPS://a", 8, true},  {"http://a", 7, false},
        {"hTtP://", 7, false},          {"ftp://a", 0, false},   {"https:/a", 0, false},
        {"http", 0, false},             {"", 0, false},          {" https://a", 0, false},
        {"httpsx://a", 0, false},       {"http\x1a//a", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const WebScheme s = webScheme(c.url);
        EXPECT_EQ(s.length, c.length);
        EXPECT_EQ(s.secure, c.secure);
    }
    EXPECT_TRUE(startsWithNoCase("LocalHost", "localhost"));
    EXPECT_FALSE(startsWithNoCase("local", "localhost"));
}

TEST(Url, BlanksControlsAndDelAreFound) {
    for (const char* bad : {"a b", "a\tb", "a\nb", "a\x7f", "\x01"}) EXPECT_TRUE(hasBlankOrControl(bad)) << bad;
    for (const char* good : {"", "https://a.example/p?q=1#f", "\xc3\xa9"}) EXPECT_FALSE(hasBlankOrControl(good)) << good;
}

TEST(Url, LoopbackAuthorities) {
    struct Case {
        const char* authority;
        bool loopback;
    };
    const Case cases[] = {
        {"localhost", true},       {"LOCALHOST:8080", true},   {"127.0.0.1", true},
        {"127.255.3.4:1", true},   {"[::1]", true},            {"[::1]:5000", true},
        {"localhost:", false},     {"localhost:8o", false},    {"127.0.0", false},
        {"127.0.0.256", false},    {"127.0.0.1.5", false},     {"0127.0.0.1", false},
        {"128.0.0.1", false},      {"127..0.1", false},        {"[::2]", false},
        {"[::1", false},           {"[::1]x", false},          {"[::1]:", false},
        {"", false},               {"example.com", false},     {"localhost.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isLoopbackAuthority(c.authority), c.loopback) << c.authority;
}

TEST(Url, LoggableUrlDropsUserInfoQueryAndFragment) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://a.example/p", "https://a.example/p"},
        {"https://a.example/p?token=s3cret", "https://a.example/p"},
        {"https://a.example/p#access_token=x", "https://a.example/p"},
        {"https://user:pw@a.example/p", "https://a.example/p"},
        {"https://user@a.example", "https://a.example"},
        {"https://a.example/p@q", "https://a.example/p@q"},  // an @ in the path is no user part
        {"https://u@a.example?x=@", "https://a.example"},
        {"a.example/x?y", "a.example/x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loggableUrl(c.url), c.logged) << c.url;
}

}  // namespace
