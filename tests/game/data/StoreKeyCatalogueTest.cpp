// The store key catalogue: rows well formed, per-chapter keys found by their pattern, and every
// key the code names literally is a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/data/ConfigDataKeys.h"

using ConfigDataKeys::findKey;
using ConfigDataKeys::KeyType;

TEST(StoreKeyCatalogue, RowsAreUniqueAndPatternsHoldOneChapterNumber) {
    std::set<std::string> names;
    for (const auto& row : ConfigDataKeys::kCatalogue) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        const std::string name = row.name;
        const size_t mark = name.find("%d");
        if (row.perChapter) {
            ASSERT_NE(mark, std::string::npos) << name;
            EXPECT_EQ(name.find('%', mark + 1), std::string::npos) << name;
        } else {
            EXPECT_EQ(name.find('%'), std::string::npos) << name;
        }
        // Every row is found under the key the game writes.
        const std::string key = row.perChapter ? ConfigDataKeys::perChapter(row.name, 12) : name;
        EXPECT_EQ(findKey(key), &row) << key;
    }
}

TEST(StoreKeyCatalogue, FindsKeysByNameOrPattern) {
    const struct {
        const char* key;
        const char* row;  // nullptr: not a key the game keeps
    } cases[] = {
        {"coin_cat_num", "coin_cat_num"},
        {"lastLoginTime", "lastLoginTime"},
        {"skin_index", "skin_index"},
        {"active_match_intro", "active_match_intro"},
        {"UnlockLeve3_Grade", "UnlockLeve%d_Grade"},
        {"evalue_chapter_2", "evalue_chapter_%d"},
        {"evalueSNum_chapter_10", "evalueSNum_chapter_%d"},
        {"evalue_chapter_", nullptr},
        {"evalue_chapter_x", nullptr},
        {"evalue_chapter_-1", nullptr},
        {"UnlockLeveX_Grade", nullptr},
        {"UnlockLeve3_Grade ", nullptr},
        {"coin_cat", nullptr},
        {"", nullptr},
        {"evalue_chapter_%d", nullptr},  // the pattern itself is no key
    };
    for (const auto& c : cases) {
        const auto* row = findKey(c.key);
        if (!c.row) {
            EXPECT_EQ(row, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_STREQ(row->name, c.row);
    }
    EXPECT_EQ(findKey("lastLoginTime")->type, KeyType::Time);
    EXPECT_EQ(findKey("evalue_chapter_4")->type, KeyType::Text);
}

// The named constants are checked when compiled; a key written as a literal at a store call
// must be a row too.
TEST(StoreKeyCatalogue, EveryKeyTheCodeNamesIsARow) {
    const std::regex call(R"re((ForKey|hasKey|deleteKey)\(\s*"([^"]*)")re");
    const std::filesystem::path root = QV_SOURCE_DIR;
    int files = 0;
    for (const char* dir : {"game", "app", "host"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator m(s.begin(), s.end(), call), end; m != end; ++m) {
                const std::string key = (*m)[2];
                EXPECT_NE(findKey(key), nullptr) << key << " in " << entry.path();
            }
        }
    }
    EXPECT_GT(files, 50);  // the sources were found
}
