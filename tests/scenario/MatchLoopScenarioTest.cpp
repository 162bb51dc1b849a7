// A ranked match end to end on the real screens only: the menu's match entry, matchmaking, every
// match level solved, and the result that moves the rank and pays once.
#include <string>

#include "ScenarioFixture.h"
#include "game/shell/RegisterLayerName.h"

namespace {

TEST_F(ScenarioTest, AMatchFromTheMenuToItsResult) {
    std::string script = "wait 3\nstate\npress match_entry\nwait 9\nstate\n";
    for (int level = 0; level < 3; ++level) script += "solve\nwait 1.5\n";
    script += "wait 4\nstate\nwait 4\nstate\n";
    ScenarioRun r = run(script, options({"UnlockLeve1_Grade=5", "pass_levels=10", "coin_cat_num=500"}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.state(0)["screen"].GetInt(), kLayerMain);
    const std::string rankBefore = r.state(0)["store"]["rankvalue"].GetString();
    const int cost = r.state(1)["match"]["cost"].GetInt();
    ASSERT_GT(cost, 0);
    EXPECT_EQ(r.state(1)["screen"].GetInt(), kLayerMatchPlay);
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 500 - cost);

    // Won: the result screen, the rank moved and stored, the win paid once.
    EXPECT_EQ(r.state(2)["screen"].GetInt(), kLayerMatchOver);
    EXPECT_NE(std::string(r.state(2)["store"]["rankvalue"].GetString()), rankBefore);
    const int paid = r.state(2)["coins"].GetInt() - (500 - cost);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(r.state(3)["coins"].GetInt(), r.state(2)["coins"].GetInt());
    EXPECT_EQ(r.state(3)["store"]["rankvalue"], r.state(2)["store"]["rankvalue"]);
    EXPECT_FALSE(r.logHas("transitionView wrong"));
}

}  // namespace
