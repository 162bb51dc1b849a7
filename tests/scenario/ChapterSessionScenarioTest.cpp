// A newcomer's first session through the buttons a player taps, on the shipped levels: the
// tutorial, then every level of chapters 1, 2 and 3 in a row (39 levels), each result left by
// another way (Collect then Next, x2, Restart, Home then Play, Home then the level select, the
// match introduction's "later", the chapter's end through the level select's coin unlock). No
// level is opened with `play`: a result button that stops working after its first use ends the
// run with "no visible, touchable widget".
#include <algorithm>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/shell/RegisterLayerName.h"

namespace {

enum class Way { Next, Double, Restart, Home, Select, Later };

struct Level {
    int chapter;
    int level;
    Way way;
    const char* box;  // the result's box opens by itself: the button that closes it, or null
};

constexpr int kChapterSize[] = {0, 9, 15, 15};

// The ways through the chapters. Some results are fixed by the session itself: the box opens
// on the 4th win (a skin) and the 10th, 20th and 30th (coins or hints); the 5th opens one too
// (hints) and the match mode, whose introduction then lies over everything.
std::vector<Level> session() {
    const Way cycle[] = {Way::Next, Way::Double, Way::Restart, Way::Home, Way::Select, Way::Next};
    const Way first[] = {Way::Next, Way::Next, Way::Double, Way::Next, Way::Later, Way::Restart, Way::Next, Way::Home};
    std::vector<Level> out;
    int k = 0;
    for (int c = 1; c <= 3; ++c) {
        for (int l = 1; l <= kChapterSize[c]; ++l, ++k) {
            Way way = Way::Next;  // the chapter's last level: on to the next chapter's lock
            if (l < kChapterSize[c]) way = k < 8 ? first[k] : cycle[(k - 9) % 6];
            const int win = k + 1;
            const char* box = win == 4 ? "btn_use" : win % 10 == 0 ? "btn_sure" : nullptr;
            out.push_back({c, l, way, box});
        }
    }
    return out;
}

// Every level of the run and what the state lines must show around it.
struct Expect {
    enum Kind { Playing, Result, LockedSelect } kind;
    int chapter = 0;
    int level = 0;
};

std::string script(const std::vector<Level>& levels, std::vector<Expect>& expect) {
    std::string s = "wait 3\nstate\n";  // the newcomer lands in the tutorial level
    expect.push_back({Expect::Playing, 1, 1});
    const auto result = [&](const Level& v) {
        // The result's interstitial, the box's flight and the buttons' entrance all end in 6 s.
        s += "solve\nwait 1\nstate\nwait 6\n";
        expect.push_back({Expect::Result, v.chapter, v.level});
    };
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& v = levels[i];
        const bool last = v.level == kChapterSize[v.chapter];
        const int nextChapter = last ? v.chapter + 1 : v.chapter;
        const int nextLevel = last ? 1 : v.level + 1;
        result(v);
        if (v.box) s += "wait 3\npress " + std::string(v.box) + "\nwait 0.5\n";
        switch (v.way) {
            case Way::Next: s += "press btn_get\nwait 0.6\npress btn_next\n"; break;
            case Way::Double: s += "press btn_double\nwait 3\npress btn_next\n"; break;
            case Way::Restart:
                s += "press btn_get\nwait 0.6\npress btn_restart\nwait 1\nstate\n";
                expect.push_back({Expect::Playing, v.chapter, v.level});
                result(v);
                s += "press btn_get\nwait 0.6\npress btn_next\n";
                break;
            case Way::Home: s += "press btn_get\nwait 0.6\npress btn_home\nwait 1\npress btn_play\n"; break;
            case Way::Select:
                s += "press btn_get\nwait 0.6\npress btn_home\nwait 1\npress btn_level\nwait 1\npress btn_lv_" +
                     std::to_string(nextLevel) + "\n";
                break;
            case Way::Later: s += "press btn_mnext\n"; break;
        }
        if (last) {
            s += "wait 1\nstate\npress btn_unlock_coin\nwait 0.5\npress btn_lv_1\n";
            expect.push_back({Expect::LockedSelect, nextChapter, 0});
        }
        s += "wait 1\nstate\n";
        expect.push_back({Expect::Playing, nextChapter, nextLevel});
    }
    return s;
}

std::string allSkinsBut45() {
    std::string list;
    for (int i = 1; i <= 44; ++i) list += std::to_string(i) + ",";
    return "unlock_skin_list=" + list;
}

class ChapterSession : public ScenarioTest {};

TEST_F(ChapterSession, ThreeChaptersInOneSessionThroughTheButtonsAPlayerTaps) {
    const std::vector<Level> levels = session();
    ASSERT_GE(levels.size(), 30u);
    std::vector<Expect> expect;
    const std::string text = script(levels, expect);
    // Every skin but the last is owned, so that the boxes after the first hold coins or hints
    // (closed with "btn_sure") and never a drawn skin.
    ScenarioRun r = run(text, options({allSkinsBut45()}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), expect.size());

    int results = 0;
    for (size_t i = 0; i < expect.size(); ++i) {
        const Expect& e = expect[i];
        const auto& s = r.state(i);
        SCOPED_TRACE("state " + std::to_string(i) + " (" + std::to_string(e.chapter) + "-" + std::to_string(e.level) + ")");
        switch (e.kind) {
            case Expect::Playing:
                ASSERT_EQ(s["screen"].GetInt(), kLayerGame);
                EXPECT_EQ(s["chapter"].GetInt(), e.chapter);
                EXPECT_EQ(s["level"].GetInt(), e.level);
                EXPECT_EQ(s["playState"].GetInt(), 1);
                EXPECT_EQ(s["path"].Size(), 1u);  // a fresh board: the cat on its start cell
                break;
            case Expect::Result: {
                ASSERT_EQ(s["screen"].GetInt(), kLayerOverOne);
                ++results;
                // The level won is unlocked past: the next one is open in its chapter.
                const std::string key = "UnlockLeve" + std::to_string(e.chapter) + "_Grade";
                EXPECT_GE(storeInt(r, i, key.c_str()), std::min(e.level + 1, kChapterSize[e.chapter]));
                break;
            }
            case Expect::LockedSelect:
                ASSERT_EQ(s["screen"].GetInt(), kLayerChapter);
                EXPECT_EQ(s["levelSelect"]["chapter"].GetInt(), e.chapter);
                EXPECT_TRUE(s["levelSelect"]["locked"].GetBool());
                break;
        }
    }
    EXPECT_GE(results, 39);

    // The coins of each result: chapter * 20 + 80 for a quick win, twice that after x2 and for a
    // restarted level (two results); boxes and unlocks pay and cost besides, so those levels
    // are left out.
    size_t at = 1;
    for (const Level& v : levels) {
        const size_t result = at;
        at += v.way == Way::Restart ? 3 : 1;  // result, (replay, result)
        const bool last = v.level == kChapterSize[v.chapter];
        if (last) ++at;
        const size_t next = at++;
        if (v.box || last || v.way == Way::Later) continue;
        const int reward = v.chapter * 20 + 80;
        const int paid = v.way == Way::Double || v.way == Way::Restart ? 2 * reward : reward;
        EXPECT_EQ(r.state(next)["coins"].GetInt() - r.state(result)["coins"].GetInt(), paid)
            << v.chapter << "-" << v.level;
    }
    EXPECT_EQ(at, expect.size());
}

}  // namespace
