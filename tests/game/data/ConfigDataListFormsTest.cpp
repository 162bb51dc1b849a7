#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/ListForms.h"

namespace {

struct ListCase {
    const char* text;
    std::vector<int> expected;
};

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override { qv::log::setQuiet(true); }
    void TearDown() override { qv::log::setQuiet(false); }
};

using NumberListForm = QuietLog;
using EntryListForm = QuietLog;

TEST_F(NumberListForm, ReadsWrittenAndDamagedTexts) {
    const ListCase cases[] = {
        {"1,2,5,", {1, 2, 5}},
        {"1,2,5", {1, 2, 5}},           // no last comma
        {"1;2 5x", {1, 2, 5}},          // other separators
        {"", {}},
        {"abc,,", {}},
        {"-5,3", {5, 3}},               // '-' is just a separator
        {"007,", {7}},
        {"2,2,", {2, 2}},               // duplicates stay
        {"99999999999,4,", {4}},        // too large for an int: dropped
        {"2147483647,", {2147483647}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListForms::parseNumberList(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(NumberListForm, WritesEachNumberWithItsComma) {
    EXPECT_EQ(ListForms::formatNumberList({1, 2, 5}), "1,2,5,");
    EXPECT_EQ(ListForms::formatNumberList({}), "");
    EXPECT_EQ(ListForms::parseNumberList(ListForms::formatNumberList({3, 45})),
              (std::vector<int>{3, 45}));
}

TEST_F(EntryListForm, PairListKeepsTheGrades) {
    const ListCase cases[] = {
        {"1-3,2-1,", {3, 1}},
        {"1-3,2-2,3-3", {3, 2, 3}},     // last entry without its comma
        {"1-,2-3,", {0, 3}},            // missing grade
        {"1,2-3,", {0, 3}},             // missing '-'
        {"1-3,,2-2,", {3, 2}},          // empty entry skipped
        {"1--3,", {0}},
        {"1-99999999999,2-2,", {0, 2}}, // out of range reads 0, positions kept
        {"", {}},
        {"--,", {}},                    // no digit at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListForms::parsePairList(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(EntryListForm, TripleListKeepsThePoints) {
    const ListCase cases[] = {
        {"1-1-3,2-0-2,", {3, 2}},
        {"1-0-2", {2}},
        {"1-0,2-1-3,", {0, 3}},         // entry with two parts: no points
        {"1-1-3-9,", {3}},              // extra parts ignored
        {"1-0-1 2-0-2\n", {1, 2}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListForms::parseTripleList(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(ListForms::pairEntry(2, 3), "2-3,");
    EXPECT_EQ(ListForms::tripleEntry(1, 0, 2), "1-0-2,");
}

// Each entry counts for the level it names, so a level without an entry is a gap, not a shift.
TEST_F(EntryListForm, EntriesCountForTheLevelTheyName) {
    const ListCase pairs[] = {
        {"1-3,3-2,", {3, 0, 2}},        // level 2 has no entry
        {"2-1,", {0, 1}},
        {"3-2,1-3,", {3, 0, 2}},        // out of order
        {"1-3,1-1,", {1}},              // listed twice: the last entry
        {"0-3,2-2,", {0, 2}},           // no level 0
        {"151-3,1-2,", {2}},            // beyond any chapter
        {"99999999999-3,1-2,", {2}},
        {"-3,", {}},                    // no level number at all
    };
    for (const auto& c : pairs) {
        EXPECT_EQ(ListForms::parsePairList(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(ListForms::parseTripleList("1-1-3,4-0-1,"), (std::vector<int>{3, 0, 0, 1}));
    EXPECT_EQ(ListForms::parseLevelEntries("5-2,2-3,", 1), (std::map<int, int>{{2, 3}, {5, 2}}));
}

}  // namespace
