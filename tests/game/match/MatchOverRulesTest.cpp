// When the rival answers a rematch challenge: the countdown value reached t seconds after the
// challenge, t taken to the nearest second with halves up, never below zero.
#include <gtest/gtest.h>

#include "game/match/MatchOver.h"

namespace {

TEST(MatchOverRules, AnswerPointRoundsTheAnswerDelayHalvesUp) {
    struct Case {
        int n;
        float t;
        int point;
    };
    for (const Case& c : {Case{10, 2.f, 8}, Case{10, 2.49f, 8}, Case{10, 2.5f, 7}, Case{10, 3.5f, 6},
                          Case{10, 4.99f, 5}, Case{10, 5.f, 5}, Case{3, 4.f, 0}, Case{0, 2.f, 0}}) {
        EXPECT_EQ(MatchOver::answerPointFor(c.n, c.t), c.point) << c.n << " " << c.t;
    }
}

}  // namespace
