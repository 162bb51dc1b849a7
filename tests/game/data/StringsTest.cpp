// The string catalogue and the choice of language: the shipped catalogue keeps the original's
// Chinese texts exactly, a text fills its places, a key it lacks shows as itself, and each
// locale or setting gets the language it should.
#include "game/data/Strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/data/Language.h"

namespace {

// The catalogue and the chosen language are static state in Strings, shared by the whole test
// program. Loading the shipped JSON before each test and resetting it afterwards, with English put
// back, keeps a test that picks "zh" from changing what the next one sees.
class StringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/config/strings.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        ASSERT_TRUE(Strings::loadFromText(ss.str(), "strings.json"));
    }
    void TearDown() override {
        Strings::reset();
        Strings::setLanguage(Strings::kEnglish);
    }
};

TEST_F(StringsTest, TheOriginalsTextsAreTheChineseEntries) {
    Strings::setLanguage("zh");
    const std::pair<const char*, const char*> originals[] = {
        {"tip.noCoins", "猫币不足!"},
        {"tip.checkNetwork", "请检查你的网络连接!"},
        {"tip.phoneOffline", "您的手机未连接网络"},
        {"tip.tryTomorrow", "请明天再试"},
        {"tip.passOneMore", "请再通过一个关卡"},
        {"tip.onlineTooShort", "在线时间不足"},
        {"tip.onlineAllTaken", "所有在线奖励已收到，请尝试明天再来!"},
        {"tip.rivalAccepted", "对方接受了你的挑战"},
        {"tip.youRefused", "你已经拒绝!"},
        {"tip.rivalRefused", "你被拒绝了!"},
        {"tip.rankUp", "升级成功!"},
        {"achieve.reachKing", "到达王者段位"},
    };
    for (const auto& [key, text] : originals) EXPECT_EQ(Strings::text(key), text) << key;
    EXPECT_EQ(Strings::format("tip.passMore", {"3"}), "请再通过3个关卡");
    // Arguments are put in as text, not as numbers, so the leading zero of "08" survives.
    EXPECT_EQ(Strings::format("match.refuseIn", {"08"}), "(在08秒后拒绝)");
    EXPECT_EQ(Strings::format("achieve.reach", {Strings::text("rank.bronze"), "5"}), "到达黄铜5");
}

TEST_F(StringsTest, EnglishFillsItsPlacesAndAMissingKeyShowsAsItself) {
    // No language is set here: this relies on English being in force at the start, which TearDown
    // restores after each test of the fixture.
    EXPECT_EQ(Strings::language(), "en");
    EXPECT_EQ(Strings::format("tip.passMore", {"3"}), "Win 3 more levels");
    EXPECT_EQ(Strings::format("achieve.reach", {Strings::text("rank.silver"), "2"}), "Reach Silver 2");
    EXPECT_EQ(Strings::text("no.such.key"), "no.such.key");
    // A language the catalogue does not speak is English.
    Strings::setLanguage("fr");
    EXPECT_EQ(Strings::text("tip.noCoins"), "Not enough cat coins!");
}

TEST_F(StringsTest, EveryKeyHasBothLanguages) {
    for (const auto& [key, texts] : Strings::entries()) {
        // The count test comes first because at() throws on a missing language; the || skips it
        // then and the key is reported as a failure instead.
        EXPECT_FALSE(texts.count("en") == 0 || texts.at("en").empty()) << key;
        EXPECT_FALSE(texts.count("zh") == 0 || texts.at("zh").empty()) << key;
    }
}

// A setting that is not empty outranks the locale, even one naming an unknown language: "de" with
// zh_CN gives English. With no setting the locale's language part decides, in either letter case,
// so "ZH-hans" is Chinese while "zhx" is not.
TEST(Language, ALocaleOrASettingChoosesTheLanguage) {
    struct Case {
        const char* setting;
        const char* locale;
        const char* language;
    } const cases[] = {
        {"", "zh_CN.UTF-8", "zh"}, {"", "zh", "zh"},    {"", "zh-TW", "zh"},       {"", "ZH-hans", "zh"},
        {"", "en_US.UTF-8", "en"}, {"", "fr_FR", "en"}, {"", "", "en"},             {"", "C", "en"},
        {"", "zhx", "en"},         {"en", "zh_CN", "en"}, {"zh", "en_US", "zh"},   {"de", "zh_CN", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Language::choose(c.setting, c.locale), c.language) << "'" << c.setting << "' / '" << c.locale << "'";
}

TEST(Language, TheDesktopLocaleFollowsThePosixOrder) {
    setenv("LANG", "en_GB.UTF-8", 1);
    setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    // An empty LC_ALL counts as not set, so the search goes on to LC_MESSAGES and reaches LANG
    // only when both are gone.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Language::desktopLocale(), "zh_CN.UTF-8");
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Language::desktopLocale(), "fr_FR.UTF-8");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(Language::desktopLocale(), "en_GB.UTF-8");
    setenv("LC_ALL", "C.UTF-8", 1);
}

}  // namespace
