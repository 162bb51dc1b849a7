// Every outcome of the game, played headless in a child process that ends after the N-th write
// statement of the store, for N = 1, 2, ... until the outcome runs to its end. On the store as
// the next start finds it, each of the outcome's transactions is stored whole or not at all, in
// the order they commit, and a win is never stored without its path file.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/scene/Director.h"
#include "engine/system/UserDefault.h"

namespace {

namespace fs = std::filesystem;
using Store = std::map<std::string, std::string>;

constexpr int kEnded = 42;  // the child's exit code when the hook ended it

Store readStore(const std::string& file) {
    Store out;
    auto store = qv::UserDefault::openFile(file);
    for (auto& e : store->allEntries()) out[e.key] = e.text;
    return out;
}

std::string valueOf(const Store& s, const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? "<unset>" : it->second;
}

// One transaction of an outcome: the keys it may write. Those the whole run changes must all
// be changed, or none.
struct Step {
    const char* name;
    std::vector<std::string> keys;
};

struct Outcome {
    const char* name;
    std::vector<std::string> sets;  // the record before it
    std::string script;
    double armAt;  // virtual second from which statements are counted: the start is not the outcome
    std::vector<Step> steps;  // in the order they commit
    const char* pathFile = nullptr;  // written before the first step is stored
};

void copyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace

class OutcomeCrash : public ScenarioTest {
protected:
    std::string storeFile() const { return data_.path() + "/" + qv::UserDefault::kDefaultFileName; }

    // Runs the outcome in a child; n = 0 lets it run to its end. The child's exit code.
    int runChild(const Outcome& o, int n) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int count = 0;
            qv::UserDefault::setStatementHook([&] {
                if (qv::Director::getInstance()->getTotalTime() < o.armAt) return;
                if (++count == n) ::_exit(kEnded);
            });
            const ScenarioRun r = run(o.script, options());
            ::_exit(r.code == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void check(const Outcome& o) {
        SCOPED_TRACE(o.name);
        // The record before the outcome, kept aside; every run starts again from it.
        ASSERT_EQ(run("wait 0.1\n", options(o.sets)).code, 0);
        qvtest::TempDir pristine;
        copyTree(data_.path(), pristine.path());
        const Store before = readStore(storeFile());
        const bool hadPath = o.pathFile && fs::exists(data_.path() + "/" + o.pathFile);

        ASSERT_EQ(runChild(o, 0), 0);
        const Store after = readStore(storeFile());
        std::vector<std::vector<std::string>> changed;
        for (const Step& s : o.steps) {
            changed.emplace_back();
            for (const auto& k : s.keys)
                if (valueOf(before, k) != valueOf(after, k)) changed.back().push_back(k);
            ASSERT_FALSE(changed.back().empty()) << s.name << " changed nothing";
        }

        int ends = 0;
        for (int n = 1;; ++n) {
            copyTree(pristine.path(), data_.path());
            const int code = runChild(o, n);
            ASSERT_TRUE(code == kEnded || code == 0) << "statement " << n << ": exit " << code;
            const Store now = readStore(storeFile());
            bool earlierStored = true;
            for (size_t i = 0; i < o.steps.size(); ++i) {
                size_t stored = 0;
                for (const auto& k : changed[i]) stored += valueOf(now, k) == valueOf(after, k);
                std::string keys;
                for (const auto& k : changed[i]) keys += " " + k + "=" + valueOf(now, k);
                EXPECT_TRUE(stored == 0 || stored == changed[i].size())
                    << o.steps[i].name << " torn after statement " << n << ":" << keys;
                EXPECT_TRUE(earlierStored || stored == 0)
                    << o.steps[i].name << " stored before the step ahead of it, after statement " << n;
                earlierStored = stored == changed[i].size();
                if (i == 0 && o.pathFile && stored > 0 && !hadPath) {
                    EXPECT_TRUE(fs::exists(data_.path() + "/" + o.pathFile))
                        << "the win is stored without its path file after statement " << n;
                }
            }
            if (code == 0) break;
            ++ends;
        }
        EXPECT_GT(ends, static_cast<int>(o.steps.size()));
    }
};

TEST_F(OutcomeCrash, ALevelWonAndItsCoinsCollected) {
    check({"level won",
           {"newcome_flag=false", "UnlockLeve1_Grade=3"},
           "wait 2.5\nplay 1 3\nwait 1\nsolve\nwait 6\npress btn_get\nwait 0.5\n",
           2.0,
           {{"win", {"pass_levels", "UnlockLeve1_Grade", "pass_newLv_times"}},
            {"points", {"evalueSNum_chapter_1", "gainEvalue_S_Num"}},
            {"collected", {"coin_cat_num", "evalue_chapter_1"}}},
           "write1.json"});
}

TEST_F(OutcomeCrash, TheResultBoxOpened) {
    check({"result box",
           {"newcome_flag=false", "UnlockLeve1_Grade=4", "gainEvalue_S_Num=8"},
           "wait 2.5\nplay 1 1\nwait 1\nsolve\nwait 9\n",
           2.0,
           {{"points", {"evalueSNum_chapter_1", "gainEvalue_S_Num"}},
            {"box", {"used_click_times", "unlock_skin_list", "coin_cat_num", "left_tip_times"}}}});
}

TEST_F(OutcomeCrash, TheRewardBoxOpenedByVideo) {
    check({"reward box",
           {"newcome_flag=false", "UnlockLeve1_Grade=2"},
           "wait 2.5\nplay 1 2\nwait 1\npress reward_gift\nwait 0.5\npress btn_open_1\nwait 4\n",
           2.0,
           {{"opening", {"surprise_times", "coin_cat_num", "unlock_skin_list"}}}});
}

TEST_F(OutcomeCrash, AMatchWon) {
    check({"match won",
           {"active_match=true", "coin_cat_num=0"},
           "wait 4\nmatchover 0\nwait 1\n",
           3.5,
           {{"decided", {"rankvalue", "reach_index_v", "coin_cat_num"}}}});
}

TEST_F(OutcomeCrash, AChapterBoughtWithCoins) {
    check({"chapter bought",
           {"unlock_chapter_list=1,2,3,4,", "UnlockLevel=4", "coin_cat_num=3000"},
           "wait 4\nselect 5\npress btn_unlock_coin\nwait 0.3\n",
           3.5,
           {{"purchase", {"coin_cat_num", "unlock_chapter_list"}}}});
}

TEST_F(OutcomeCrash, AnOnlineRewardCollected) {
    // "bg" is the online box's icon on the menu.
    check({"online reward",
           {"UnlockLeve1_Grade=7", "oneline_time=400", "coin_cat_num=0"},
           "wait 4\npress bg\nwait 2\npress btn_sure\nwait 0.5\n",
           3.5,
           {{"present", {"coin_cat_num", "oneline_index", "left_tip_times", "unlock_skin_list"}}}});
}
