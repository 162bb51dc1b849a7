// The settings file: every member read, wrong ones named with their file, relative directories
// taken from the file's place.
#include "game/shell/GameSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace {

// Matches by substring, so an expectation can stop before a part that varies, such as the number
// after "not JSON (at offset". An empty list gives false, which makes a missing error fail the
// check as well.
bool anyContains(const std::vector<std::string>& errors, const std::string& part) {
    for (const auto& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

TEST(GameSettings, ReadsEveryMember) {
    GameSettings s;
    std::vector<std::string> errors;
    const char* text = R"({
        "_comment": "notes are allowed",
        "login_endpoint": "https://login.example.org", "config_endpoint": "http://127.0.0.1:8080",
        "netinfo_endpoint": "", "platform": "VivoNative", "country": "DE", "network": false,
        "vivo_user": "tester", "video_result": 0,
        "pages": {"eula": "https://example.org/eula", "privacy": "https://example.org/privacy",
                  "children_privacy": "https://example.org/children", "permissions": "http://example.org/p"},
        "data_dir": "/tmp/qv-data", "assets_dir": "mods", "renderer": "software"})";
    // The JSON comes from the first argument. The path supplies the directory that "assets_dir" is
    // resolved against: "mods" beside /etc/quorvel/settings.json becomes /etc/quorvel/mods, while
    // the absolute "data_dir" stays as written.
    ASSERT_TRUE(GameSettings::fromText(text, "/etc/quorvel/settings.json", s, errors)) << errors[0];
    EXPECT_EQ(s.platform.login_endpoint, "https://login.example.org");
    EXPECT_EQ(s.platform.config_endpoint, "http://127.0.0.1:8080");
    EXPECT_EQ(s.platform.platform, "VivoNative");
    EXPECT_EQ(s.platform.country, "DE");
    EXPECT_FALSE(s.platform.network);
    EXPECT_EQ(s.platform.vivo_user, "tester");
    EXPECT_EQ(s.platform.video_result, 0);
    EXPECT_EQ(s.eulaUrl, "https://example.org/eula");
    EXPECT_EQ(s.privacyUrl, "https://example.org/privacy");
    EXPECT_EQ(s.childrenPrivacyUrl, "https://example.org/children");
    EXPECT_EQ(s.permissionsUrl, "http://example.org/p");
    EXPECT_EQ(s.dataDir, "/tmp/qv-data");
    EXPECT_EQ(s.assetsDir, "/etc/quorvel/mods");  // relative to the file
    EXPECT_EQ(s.renderer, "software");
}

TEST(GameSettings, EmptyObjectKeepsTheDefaults) {
    GameSettings s;
    std::vector<std::string> errors;
    ASSERT_TRUE(GameSettings::fromText("{}", "s.json", s, errors));
    EXPECT_TRUE(s.platform.login_endpoint.empty());
    EXPECT_EQ(s.platform.platform, "Desktop");
    EXPECT_TRUE(s.eulaUrl.empty());
    EXPECT_TRUE(s.dataDir.empty());
    EXPECT_EQ(s.renderer, "auto");
}

TEST(GameSettings, WrongMembersAreNamedWithTheFile) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each row holds one fault and the start of its message. Members inside "pages" are reported
    // by dotted name, as in "pages.eula". The misspelt "login_endpont" is deliberate: an unknown
    // key has to be reported, not skipped.
    const Case cases[] = {
        {"{\"network\": \"yes\"}", "s.json: \"network\" must be true or false"},
        {"{\"login_endpoint\": \"http://example.org\"}", "s.json: \"login_endpoint\" is refused"},
        {"{\"video_result\": 1.5}", "s.json: \"video_result\" must be an integer"},
        {"{\"pages\": {\"eula\": 3}}", "s.json: \"pages.eula\" must be a text"},
        {"{\"pages\": {\"privacy\": \"file:///etc/passwd\"}}", "s.json: \"pages.privacy\" must be an http or https"},
        {"{\"pages\": {\"imprint\": \"https://x\"}}", "s.json: \"pages.imprint\" is not a setting"},
        {"{\"pages\": []}", "s.json: \"pages\" must be an object"},
        {"{\"data_dir\": 7}", "s.json: \"data_dir\" must be a text"},
        {"{\"renderer\": \"opengl\"}", "s.json: \"renderer\" must be \"auto\", \"software\" or \"accelerated\""},
        {"{\"login_endpont\": \"https://x\"}", "s.json: \"login_endpont\" is not a setting"},
        {"[1, 2]", "s.json: the settings must be one JSON object"},
        {"{\"platform\": ", "s.json: not JSON (at offset"},
    };
    for (const Case& c : cases) {
        // Fresh objects for each row, so an error left by an earlier row cannot satisfy a later
        // one.
        GameSettings s;
        std::vector<std::string> errors;
        EXPECT_FALSE(GameSettings::fromText(c.text, "s.json", s, errors)) << c.text;
        // The emptiness test guards errors[0], which is undefined on an empty vector.
        EXPECT_TRUE(anyContains(errors, c.expected)) << c.text << " gave " << (errors.empty() ? "" : errors[0]);
    }
}

TEST(GameSettings, WrongMemberKeepsItsValueAndTheRestIsRead) {
    GameSettings s;
    std::vector<std::string> errors;
    // A false return does not mean the settings are untouched: "network" keeps the value it had
    // before the call, "country" is still taken over, and only the one wrong member adds an error.
    EXPECT_FALSE(GameSettings::fromText(R"({"network": 1, "country": "FR"})", "s.json", s, errors));
    EXPECT_TRUE(s.platform.network);
    EXPECT_EQ(s.platform.country, "FR");
    EXPECT_EQ(errors.size(), 1u);
}

TEST(GameSettings, FilesAndTheShippedExample) {
    qvtest::TempDir dir;
    GameSettings s;
    std::vector<std::string> errors;
    EXPECT_FALSE(GameSettings::loadFile(dir.file("missing.json"), s, errors));
    // Has to be an ASSERT, because the next check indexes errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing.json: cannot be read"), std::string::npos);

    // The documented example is a valid settings file.
    errors.clear();
    // The errors were cleared first, so a failure prints what this load reported and not the
    // message about the missing file.
    EXPECT_TRUE(GameSettings::loadFile(std::string(QV_SOURCE_DIR) + "/settings.example.json", s, errors))
        << (errors.empty() ? "" : errors[0]);
}

TEST(GameSettings, DeeplyNestedButClosedFilesAreNamedErrors) {
    // Far deeper than a stack holds frames for, and well formed: each is read to its end and
    // refused for what it holds. (An unclosed one: DeeplyNestedFileIsAnErrorNotAStackOverflow.)
    constexpr size_t kDepth = 200000;
    // Declarators are initialised left to right, so closed can be built from open: 200000 opening
    // brackets followed by 200000 closing ones, 400000 characters in all.
    const std::string open(kDepth, '['), closed = open + std::string(kDepth, ']');
    struct Case {
        // Owns its text, unlike the literal pointers in the other table: these strings are
        // concatenated at run time, and a pointer into the temporary would dangle.
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {closed, "s.json: the settings must be one JSON object"},
        {"{\"pages\": " + closed + "}", "s.json: \"pages\" must be an object"},
        {"{\"network\": " + closed + "}", "s.json: \"network\" must be true or false"},
    };
    for (const Case& c : cases) {
        GameSettings s;
        std::vector<std::string> errors;
        // Prints the expected message instead of the text, which would put some 400000 characters
        // into the log.
        EXPECT_FALSE(GameSettings::fromText(c.text, "s.json", s, errors)) << c.expected;
        EXPECT_TRUE(anyContains(errors, c.expected)) << c.expected << " gave " << (errors.empty() ? "" : errors[0]);
    }

    // The same through the file reader.
    qvtest::TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFile opens it. Only the opening brackets are written, so the expected error
    // is "not JSON" and not a wrong type.
    std::ofstream(dir.file("deep.json"), std::ios::binary) << open;
    GameSettings s;
    std::vector<std::string> errors;
    EXPECT_FALSE(GameSettings::loadFile(dir.file("deep.json"), s, errors));
    EXPECT_TRUE(anyContains(errors, "deep.json: not JSON"));
}

TEST(GameSettings, DefaultDataDirFollowsXdg) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, which may invalidate the pointer from getenv. Afterwards old
    // serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(GameSettings::defaultDataDir(), "/srv/data/quorvel");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    // Rules out the relative path only; no particular fallback is expected, since that may depend
    // on the machine.
    EXPECT_NE(GameSettings::defaultDataDir(), "relative/quorvel");
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was unset is removed again, because an empty value is not the same as none.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace

// Found by the settings fuzz target: the recursive parser ran out of stack.
TEST(GameSettings, DeeplyNestedFileIsAnErrorNotAStackOverflow) {
    // Covers nesting at the top level and inside a member's value. The braced list lives for the
    // whole loop, so the reference to each string stays valid.
    for (const std::string& text : {std::string(200000, '['), "{\"dataDir\":" + std::string(200000, '[')}) {
        GameSettings s;
        std::vector<std::string> errors;
        EXPECT_FALSE(GameSettings::fromText(text, "deep.json", s, errors));
        EXPECT_TRUE(anyContains(errors, "deep.json: not JSON"));
    }
}
