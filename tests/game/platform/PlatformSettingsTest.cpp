/*
 * Checks two things: which endpoint addresses are accepted, and how a JSON document becomes a
 * PlatformSettings. The two meet in the second test, where an address of the right JSON type is
 * still refused by the endpoint rule and reported like a member of the wrong type.
 */
#include <gtest/gtest.h>

#include "game/platform/PlatformSettings.h"

namespace {

TEST(Endpoint, HttpsAnywhereButPlainHttpOnlyOnLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"", true},
        {"https://api.example.com", true},
        {"HTTPS://api.example.com:8443/base/", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.255.3.4/x", true},
        {"http://localhost", true},
        {"http://LocalHost:99/a?b", true},
        {"http://[::1]:5000/", true},
        {"http://example.com", false},
        {"http://10.0.0.1", false},
        {"http://128.0.0.1", false},
        {"http://127.0.0.1.example.com", false},
        {"http://127.0.0.256", false},
        {"http://127.0.0", false},
        {"http://127.0.0.1@example.com", false},
        {"http://localhost:abc", false},
        {"http://[::2]", false},
        {"http://", false},
        {"https://", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string why;
        EXPECT_EQ(isAllowedEndpoint(c.url, &why), c.allowed);
        // The reason is filled exactly when the address is refused, so a caller can rely on either
        // answer.
        EXPECT_EQ(why.empty(), c.allowed);
    }
}

TEST(PlatformSettingsJson, ReadsEveryMemberAndNamesTheWrongOnes) {
    rapidjson::Document doc;
    doc.Parse(R"({"login_endpoint":"https://l.example","config_endpoint":"http://127.0.0.1:9",
                  "netinfo_endpoint":"https://n.example/","platform":"VivoNative","country":"CN",
                  "network":false,"oppo_token":"tok","oppo_ssoid":"sso","vivo_user":"v",
                  "video_result":0,"data_dir":"/tmp/x"})");
    PlatformSettings s;
    std::vector<std::string> errors;
    EXPECT_TRUE(PlatformSettings::fromJson(doc, s, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(s.login_endpoint, "https://l.example");
    EXPECT_EQ(s.config_endpoint, "http://127.0.0.1:9");
    EXPECT_EQ(s.netinfo_endpoint, "https://n.example/");
    EXPECT_EQ(s.platform, "VivoNative");
    EXPECT_EQ(s.country, "CN");
    EXPECT_FALSE(s.network);
    EXPECT_EQ(s.oppo_token, "tok");
    EXPECT_EQ(s.oppo_ssoid, "sso");
    EXPECT_EQ(s.vivo_user, "v");
    EXPECT_EQ(s.video_result, 0);

    // Four members are wrong and one is right. 1.5 is a number but not an integer. The wrong ones
    // keep their defaults, while "country" is still taken although the call returns false.
    doc.Parse(R"({"network":"yes","video_result":1.5,"platform":3,"login_endpoint":"http://evil.example",
                  "country":"DE"})");
    PlatformSettings t;
    errors.clear();
    EXPECT_FALSE(PlatformSettings::fromJson(doc, t, errors));
    const PlatformSettings defaults;
    EXPECT_EQ(t.network, defaults.network);
    EXPECT_EQ(t.video_result, defaults.video_result);
    EXPECT_EQ(t.platform, defaults.platform);
    EXPECT_EQ(t.login_endpoint, "");
    EXPECT_EQ(t.country, "DE");
    ASSERT_EQ(errors.size(), 4u);
    // The names are searched with their quotes and in no fixed order, so the test depends on the
    // member being named, not on the wording or order of the messages.
    for (const char* name : {"\"network\"", "\"video_result\"", "\"platform\"", "\"login_endpoint\""}) {
        bool named = false;
        for (const auto& e : errors) named = named || e.find(name) != std::string::npos;
        EXPECT_TRUE(named) << name;
    }

    // A root that is not an object gives one error for the whole document.
    doc.Parse("[1]");
    errors.clear();
    EXPECT_FALSE(PlatformSettings::fromJson(doc, t, errors));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
