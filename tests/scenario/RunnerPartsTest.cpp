// The runner's own parts: the script language, the command line and the store typing of --set.
#include <gtest/gtest.h>

#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "app/runner/StateDump.h"
#include "app/runner/StoreKeys.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigDataKeys.h"
#include "support/TempDir.h"

namespace {

using runner::Command;

// Checks where the parser puts each part of a line: numbers in numbers, a name or subcommand in
// word, further text in args. The commands come out in script order, so the indexes below follow
// the text.
TEST(RunnerScript, ReadsEveryCommandAndSkipsComments) {
    // Twenty lines, of which the comment and the blank one yield no command. The others also cover
    // a trailing comment, a CRLF ending, fractions and a negative number.
    const char* text =
        "# a comment\n"
        "\n"
        "wait 1.5   # trailing comment\n"
        "down 10 20\r\n"
        "move 11.5 -3\n"
        "up 1 2\n"
        "tap 375 667\n"
        "drag 0 0 100 100 4\n"
        "cell 2 3\n"
        "stroke 0 0 1 0 2 0\n"
        "press btn_home\n"
        "play 1 9\n"
        "key back\n"
        "host video 2 2 1\n"
        "host oppologin tok ss\n"
        "host away 90\n"
        "state\n"
        "shot end-1\n"
        "select 7\n"
        "store evalue_chapter_3=1-3,\n";
    std::vector<Command> cmds;
    std::string error;
    ASSERT_TRUE(runner::parseScript(text, "s.txt", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 18u);
    EXPECT_TRUE(cmds[0].is("wait"));
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_DOUBLE_EQ(cmds[0].numbers[0], 1.5);
    EXPECT_EQ(cmds[2].numbers, (std::vector<double>{11.5, -3}));
    // The fifth number of a drag is a count: the malformed cases below refuse 0 and 2.5 there.
    EXPECT_EQ(cmds[5].numbers, (std::vector<double>{0, 0, 100, 100, 4}));
    // Three cells, two numbers each.
    EXPECT_EQ(cmds[7].numbers.size(), 6u);
    EXPECT_EQ(cmds[8].word, "btn_home");
    EXPECT_EQ(cmds[11].word, "video");
    EXPECT_EQ(cmds[11].numbers, (std::vector<double>{2, 2, 1}));
    // The tokens after this host subcommand are text, so they land in args, while those of `host
    // video` were read as numbers.
    EXPECT_EQ(cmds[12].args, (std::vector<std::string>{"tok", "ss"}));
    EXPECT_TRUE(cmds[15].is("shot"));
    EXPECT_EQ(cmds[15].word, "end-1");
    EXPECT_TRUE(cmds[16].is("select"));
    EXPECT_EQ(cmds[16].numbers, (std::vector<double>{7}));
    EXPECT_TRUE(cmds[17].is("store"));
    // The setting stays in one piece, with its equals sign and the trailing comma that belongs to
    // the value.
    EXPECT_EQ(cmds[17].word, "evalue_chapter_3=1-3,");
}

TEST(RunnerScript, ReadsTheMatchCommands) {
    std::vector<Command> cmds;
    std::string error;
    ASSERT_TRUE(runner::parseScript("match\nsolve\nsolve 4\n", "s.txt", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_TRUE(cmds[0].is("match"));
    EXPECT_TRUE(cmds[1].is("solve"));
    // The number of `solve` is optional. Left out, the list is empty and no default is filled in,
    // so whoever runs the command must check before reading numbers[0].
    EXPECT_TRUE(cmds[1].numbers.empty());
    EXPECT_EQ(cmds[2].numbers, (std::vector<double>{4}));
}

TEST(RunnerScript, MalformedLinesAreNamed) {
    // The cases cover missing and surplus arguments, numbers that are negative, too large, not
    // finite or not whole, an odd count of stroke coordinates, shot names with a slash or a
    // leading dot, and store settings with an unknown key or no value.
    const char* bad[] = {
        "wait",            "wait -1",          "wait 1e9",        "wait nan",        "wait 2 3",
        "tap 1",           "tap a b",          "down 1 inf",      "drag 0 0 1 1 0",  "drag 0 0 1 1 2.5",
        "cell 1.5 2",      "stroke 1 2 3",     "stroke",          "press",           "press a b",
        "play 0 1",        "play 1",           "key home",        "host",            "host dance",
        "host video 1 2",  "host vivovideo 2", "host ads maybe",  "host hold 1",     "host away -5",
        "state now",       "shot",             "shot ../x",       "shot a/b",        "shot .hidden",
        "jump 1 2",        "select",           "select 0",        "select 1.5",      "select 1 2",
        "store",           "store coin_cat_num", "store no_such_key=1", "store a=1 b=2",
        "match 1",         "solve 0",          "solve 1.5",       "solve 2 3",       "solve x",
    };
    for (const char* line : bad) {
        std::vector<Command> cmds;
        std::string error;
        const std::string text = std::string("state\n") + line + "\n";
        EXPECT_FALSE(runner::parseScript(text, "s.txt", cmds, error)) << line;
        // rfind from position 0 matches only at the very start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << line << " -> " << error;
    }
}

TEST(RunnerOptions, ReadsTheRunnersFlags) {
    runner::AppOptions o;
    std::string error;
    // Flags with a value take the next argument, and those without one, such as --quiet, may stand
    // between them.
    ASSERT_TRUE(runner::parseOptions({"--headless", "--script", "s.txt", "--state-out", "o.jsonl", "--shots", "d",
                                      "--data-dir", "data", "--assets", "mods", "--settings", "set.json",
                                      "--start-time", "1700000000", "--frame", "720x1280", "--set", "a=1", "--set",
                                      "b=2", "--quiet", "--peak-rss", "--platform", "VivoNative"},
                                     o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.stateOut, "o.jsonl");
    EXPECT_EQ(o.shotsDir, "d");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.assetsDir, "mods");
    EXPECT_EQ(o.settingsFile, "set.json");
    EXPECT_EQ(o.platform, "VivoNative");
    // Stops here when the time is unset, because the next line dereferences the optional.
    ASSERT_TRUE(o.startTime.has_value());
    EXPECT_EQ(*o.startTime, 1700000000);
    EXPECT_EQ(o.frameWidth, 720);
    EXPECT_EQ(o.frameHeight, 1280);
    // A repeated --set adds to the list in the order given and replaces nothing. Keys are not
    // looked up at this stage: "a" passes here, while applyStoreSetting refuses keys it does not
    // know.
    EXPECT_EQ(o.sets, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_TRUE(o.quiet && o.peakRss);

    runner::AppOptions d;
    // An empty command line is valid and leaves the defaults. The start time stays unset, which
    // can be told apart from a given time of 0.
    ASSERT_TRUE(runner::parseOptions({}, d, error));
    EXPECT_EQ(d.frameWidth, 750);
    EXPECT_EQ(d.frameHeight, 1334);
    EXPECT_FALSE(d.startTime.has_value());
}

TEST(RunnerOptions, RefusesWhatItCannotUse) {
    // Besides the missing script, these are sizes with one part, a zero side or three parts, times
    // that are not a number or are negative, a flag without its value, and an unknown flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},                       // no script
        {"--frame", "750"},  {"--frame", "0x10"},  {"--frame", "750x1334x2"},
        {"--start-time", "soon"}, {"--start-time", "-5"},
        {"--script"},        {"--fly"},
    };
    for (const auto& args : bad) {
        runner::AppOptions o;
        std::string error;
        EXPECT_FALSE(runner::parseOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunnerOptions, HeadlessOptionsWithoutHeadlessAreRefused) {
    // The window would ignore them and play on the player's own save.
    const std::vector<std::vector<std::string>> cases = {
        {"--script", "s.txt"},          {"--state-out", "o.jsonl"}, {"--shots", "d"},
        {"--start-time", "1700000000"}, {"--peak-rss"},             {"--quiet", "--shots", "d", "--data-dir", "x"},
    };
    for (const auto& args : cases) {
        runner::AppOptions o;
        std::string error;
        EXPECT_FALSE(runner::parseOptions(args, o, error)) << args[0];
        // In the last case --quiet and --data-dir are fine for the window, so the message must
        // name --shots, the second argument.
        const std::string& flag = args[0] == "--quiet" ? args[1] : args[0];
        EXPECT_EQ(error, flag + " is an option of the headless runner; add --headless") << error;
        // With --headless, before or after, the same options are taken.
        std::vector<std::string> headless = args;
        headless.push_back("--headless");
        // A headless run needs a script, so one is added unless the case brings its own. flag
        // refers into args and not into this copy, so growing the copy leaves it valid.
        if (flag != "--script") headless.insert(headless.end(), {"--script", "s.txt"});
        error.clear();
        EXPECT_TRUE(runner::parseOptions(headless, o, error)) << args[0] << ": " << error;
    }
    // The window's own options stay the window's.
    runner::AppOptions o;
    std::string error;
    // None of these needs --headless, so they must pass without it.
    EXPECT_TRUE(runner::parseOptions({"--data-dir", "d", "--quiet", "--frame", "400x700", "--set", "a=1"}, o, error))
        << error;
}

TEST(RunnerScript, AnUnknownCommandListsTheCommands) {
    std::vector<Command> cmds;
    std::string error;
    EXPECT_FALSE(runner::parseScript("state\nclick 1 2\n", "s.txt", cmds, error));
    EXPECT_EQ(error.rfind("s.txt:2: unknown command \"click\"; the commands are ", 0), 0u) << error;
    // The leading space makes each word match at the start of a list entry, not in the middle of
    // another word.
    for (const char* word : {"wait", "down", "move", "up", "tap", "drag", "cell", "stroke", "press", "play", "key",
                             "host", "state", "shot"})
        EXPECT_NE(error.find(std::string(" ") + word), std::string::npos) << word;
    // Every command listed is one the parser takes.
    EXPECT_TRUE(runner::parseScript("wait 0\ndown 1 1\nmove 1 1\nup 1 1\ntap 1 1\ndrag 0 0 1 1 1\ncell 0 0\n"
                                    "stroke 0 0\npress a\nplay 1 1\nkey back\nhost deliver\nstate\nshot a\n",
                                    "s.txt", cmds, error))
        << error;
    // One command for each of the 14 lines. The vector was already used for the refused script, so
    // this also shows that its `state` is not left in front.
    EXPECT_EQ(cmds.size(), 14u);
}

TEST(RunnerStore, SetWritesTheTypeTheGameReads) {
    // Declared before the store, so it is destroyed after it and the directory outlives the open
    // file.
    qvtest::TempDir dir;
    auto store = qv::UserDefault::openFile(dir.file("s.sqlite"));
    ASSERT_TRUE(store->isOpen());
    std::string error;
    // An empty value is accepted for a text key, vivoNativeUserName, while the refused list below
    // has the same form for a number. A Bool takes 1 as well as true and false.
    for (const char* ok : {"coin_cat_num=250", "newcome_flag=false", "music_on=1", "unlock_chapter_list=1,2,",
                           "UnlockLeve3_Grade=7", "evalue_chapter_2=1-3,", "skin_index=12", "active_match=true",
                           "vivoNativeUserName=", "coin_fish_num=-4"})
        EXPECT_TRUE(runner::applyStoreSetting(*store, ok, error)) << ok << ": " << error;
    EXPECT_EQ(store->getIntegerForKey("coin_cat_num"), 250);
    // The default passed is true, so a false result can only come from the stored value.
    EXPECT_FALSE(store->getBoolForKey("newcome_flag", true));
    EXPECT_TRUE(store->getBoolForKey("music_on"));
    EXPECT_EQ(store->getStringForKey("unlock_chapter_list"), "1,2,");
    EXPECT_EQ(store->getIntegerForKey("UnlockLeve3_Grade"), 7);
    EXPECT_EQ(store->getStringForKey("evalue_chapter_2"), "1-3,");
    EXPECT_EQ(store->getIntegerForKey("coin_fish_num"), -4);

    // In turn: trailing letters, a number beyond a 32-bit int, an empty number, a word that is no
    // Bool, an unknown key, a chapter that is not a number, an empty key, and no equals sign.
    for (const char* bad : {"coin_cat_num=12x", "coin_cat_num=99999999999", "coin_cat_num=", "music_on=yes",
                            "nosuchkey=1", "UnlockLeveX_Grade=1", "=5", "coin_cat_num"}) {
        error.clear();
        EXPECT_FALSE(runner::applyStoreSetting(*store, bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(store->getIntegerForKey("coin_cat_num"), 250);  // a refused value changes nothing
}

// Whatever the catalogue holds is settable, typed as the game reads it.
TEST(RunnerStore, EveryCatalogueRowIsSettableWithItsType) {
    using ConfigDataKeys::KeyType;
    qvtest::TempDir dir;
    auto store = qv::UserDefault::openFile(dir.file("s.sqlite"));
    ASSERT_TRUE(store->isOpen());
    // Walks the catalogue itself, so a row added there is tested without a change here. A new
    // KeyType needs a case in both switches, or its value is neither chosen nor read back.
    for (const auto& row : ConfigDataKeys::kCatalogue) {
        // A per-chapter row names a family of keys, so one is built for chapter 3; other rows are
        // used by their own name.
        const std::string key = row.perChapter ? ConfigDataKeys::perChapter(row.name, 3) : row.name;
        const char* good = "";
        // Stays null for Text, where no refused value is tried, and the check at the end of the
        // loop is then skipped.
        const char* bad = nullptr;
        switch (row.type) {
            case KeyType::Int: good = "-12345"; bad = "12.5"; break;
            case KeyType::Bool: good = "true"; bad = "yes"; break;
            case KeyType::Text: good = "1-3,2-2,"; break;
            case KeyType::Time: good = "4102444800"; bad = "4102444800s"; break;  // 2100: beyond an int
        }
        std::string error;
        // Stops the test on a refusal, since reading back a value that was not written would tell
        // nothing.
        ASSERT_TRUE(runner::applyStoreSetting(*store, key + "=" + good, error)) << key << ": " << error;
        switch (row.type) {
            case KeyType::Int: EXPECT_EQ(store->getIntegerForKey(key), -12345) << key; break;
            case KeyType::Bool: EXPECT_TRUE(store->getBoolForKey(key)) << key; break;
            case KeyType::Text: EXPECT_EQ(store->getStringForKey(key), good) << key; break;
            case KeyType::Time:
                // Times are read through readTime because 4102444800 is above 2147483647, the
                // largest 32-bit int. The default 0 would show a value that was not stored.
                EXPECT_EQ(ConfigDataKeys::readTime(*store, key.c_str(), 0), 4102444800LL) << key;
                break;
        }
        if (bad) {
            EXPECT_FALSE(runner::applyStoreSetting(*store, key + "=" + bad, error)) << key;
            // The message has to contain the full key, with its chapter where there is one, so the
            // user can find the setting at fault.
            EXPECT_NE(error.find(key), std::string::npos) << error;
        }
    }
}

// A line that is not JSON, or whose event is not a string, gives an empty id and no failure, so
// callers can pass log lines without checking them first.
TEST(RunnerState, ReadsEventIdsOfTheAnalyticsLog) {
    EXPECT_EQ(runner::eventIdOfAnalyticsLine(R"({"t":1700000000.5,"event":"Enter_game"})"), "Enter_game");
    EXPECT_EQ(runner::eventIdOfAnalyticsLine("not json"), "");
    EXPECT_EQ(runner::eventIdOfAnalyticsLine(R"({"t":1,"event":7})"), "");
}

}  // namespace
