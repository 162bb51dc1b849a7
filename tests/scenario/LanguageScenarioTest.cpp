// The language a player gets, through the runner as a start would choose it: the system's
// locale, overridden by "--set language=..."; a "language" line starts the game over in another.
#include "ScenarioFixture.h"

namespace {

// Both tests seed this stored value and add their own pass_levels, which decides the number in the
// toast.
const std::string kReturning = "UnlockLeve1_Grade=5";

TEST_F(ScenarioTest, TheLocaleOrTheSettingChoosesTheWordsOnScreen) {
    // The first two rows vary only the locale; the last two set a language that contradicts it, so
    // they pass only if the setting wins.
    struct Case {
        std::vector<std::string> sets;
        const char* locale;
        const char* toast;
    } const cases[] = {
        {{kReturning, "pass_levels=3"}, "zh_CN.UTF-8", "请再通过3个关卡"},
        {{kReturning, "pass_levels=3"}, "fr_FR.UTF-8", "Win 3 more levels"},
        {{kReturning, "pass_levels=3", "language=en"}, "zh_CN.UTF-8", "Win 3 more levels"},
        {{kReturning, "pass_levels=3", "language=zh"}, "en_US.UTF-8", "请再通过3个关卡"},
    };
    for (const Case& c : cases) {
        runner::AppOptions o = options(c.sets);
        o.systemLocale = c.locale;
        ScenarioRun r = run("wait 3\npress match_entry\nstate\n", o);
        ASSERT_EQ(r.code, 0) << r.err;
        // Element 0 may be read only once one toast is known to exist; a failed ASSERT also ends
        // the test, skipping the remaining cases.
        ASSERT_EQ(r.state(0)["toasts"].Size(), 1u) << c.locale;
        EXPECT_STREQ(r.state(0)["toasts"][0].GetString(), c.toast) << c.locale;
    }
}

TEST_F(ScenarioTest, ALanguageLineStartsTheGameOverInIt) {
    // Each language line restarts the game, so the wait and the press are repeated before the next
    // state is taken.
    ScenarioRun r = run("wait 3\npress match_entry\nstate\nwait 2\nlanguage zh\nwait 3\npress match_entry\nstate\n"
                        "wait 2\nlanguage en\nwait 3\npress match_entry\nstate\n",
                        options({kReturning, "pass_levels=5"}));
    ASSERT_EQ(r.code, 0) << r.err;
    // The toast counts up to six passed levels: 6 - 5 = 1 here, which takes the singular wording,
    // against 6 - 3 = 3 above.
    EXPECT_STREQ(r.state(0)["toasts"][0].GetString(), "Win 1 more level");
    EXPECT_STREQ(r.state(1)["toasts"][0].GetString(), "请再通过一个关卡");
    EXPECT_STREQ(r.state(2)["toasts"][0].GetString(), "Win 1 more level");
}

}  // namespace
