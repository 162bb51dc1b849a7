/*
 * Checks LevelFileReader::parse in two ways: against fixed offsets for text behind the root
 * object, and against a second reading made from a rapidjson document. byDocument builds that
 * second reading with the same levels, presence flags and notes, and expectSameAsDocument compares
 * the two item by item. The comparison runs over hand-made odd inputs and over the level files in
 * the source tree. Notes come in the order of the file, so a change in the order of reporting
 * fails here too. Trailing text is left out of the comparison, because byDocument does not report
 * it.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/LevelFileReader.h"

namespace {

// Where the reader says text after the root object starts ("" for no such note).
std::string trailingNote(const std::string& text) {
    const auto content = LevelFileReader::parse(text);
    for (const auto& n : content.notes)
        if (n.finding == LevelFileReader::Finding::TrailingText) return n.detail;
    return {};
}

// The place is found without a second parse of the file; it must be where a full parse puts it.
TEST(LevelFileReader, TrailingTextIsFoundWhereAFullParseFindsIt) {
    using namespace std::string_literals;
    // Offsets count bytes from zero. The object {"1":[[0,0]]} takes 13 bytes, so text right behind
    // it starts at 13, and five whitespace bytes move that to 18. With a byte-order mark the count
    // starts after its three bytes: {} and a space put x at 3.
    const struct {
        const char* name;
        std::string text;
        std::string note;
    } cases[] = {
        {"right after the object", R"({"1":[[0,0]]}x)", "at offset 13"},
        {"after whitespace", "{\"1\":[[0,0]]} \t\r\n x", "at offset 18"},
        {"only whitespace", "{\"1\":[[0,0]]} \n\t ", ""},
        {"a NUL ends the text", "{\"1\":[[0,0]]} \0x"s, ""},
        {"a second object", R"({"1":[[0,0]]}{})", "at offset 13"},
        {"counted after a byte-order mark", "\xEF\xBB\xBF{} x", "at offset 3"},
        {"nothing after", R"({"1":[[0,0]]})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trailingNote(c.text), c.note) << c.name;
}

// The cells and findings a document-based reading gives (the reader used to build a document):
// the reader, which reads straight from the parser's events, must give the same.
LevelFileReader::Content byDocument(const std::string& text) {
    using LevelFileReader::Finding;
    LevelFileReader::Content out;
    rapidjson::Document doc;
    // Stopping at the end of the root keeps text behind it from being a parse error, and the
    // iterative parser keeps deep nesting off the call stack.
    doc.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) return out;
    if (!doc.IsObject()) {
        // A root of another kind leaves a note, while a parse error returns above with none; both
        // leave the content unreadable.
        out.notes.push_back({Finding::RootNotObject, 0, -1, {}});
        return out;
    }
    out.readable = true;
    // Strays and duplicates are counted too, so they widen the range of accepted keys.
    const int count = static_cast<int>(doc.MemberCount());
    out.levels.assign(static_cast<size_t>(count), {});
    out.present.assign(static_cast<size_t>(count), false);
    std::vector<bool> taken(static_cast<size_t>(count), false);
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        // Takes the length from the parser, since a name may hold a NUL that would end a plain C
        // string early.
        const std::string name(m->name.GetString(), m->name.GetStringLength());
        int k = 0;
        // At most nine digits keeps the value within int, so stoi cannot throw. A leading zero is
        // refused, so "01" leaves k at 0 and becomes a stray member.
        if (!name.empty() && name.size() <= 9 && name[0] != '0' && name.find_first_not_of("0123456789") == std::string::npos)
            k = std::stoi(name);
        if (k < 1 || k > count) {
            out.notes.push_back({Finding::StrayMember, 0, -1, name});
            continue;
        }
        if (taken[static_cast<size_t>(k - 1)]) {
            out.notes.push_back({Finding::DuplicateKey, k, -1, {}});
            continue;
        }
        // The slot is claimed before the value is looked at. If the first "1" is not an array, a
        // second "1" is still a duplicate and does not fill in for it.
        taken[static_cast<size_t>(k - 1)] = true;
        if (!m->value.IsArray()) {
            out.notes.push_back({Finding::LevelNotArray, k, -1, {}});
            continue;
        }
        // Marks an empty array as present as well, which tells a level without cells apart from a
        // key that is absent.
        out.present[static_cast<size_t>(k - 1)] = true;
        for (rapidjson::SizeType i = 0; i < m->value.Size(); ++i) {
            const auto& c = m->value[i];
            // The size is tested before the elements are indexed. IsInt is false for 0.5 and for
            // 2147483648, so such a cell is noted and not cut to fit.
            if (!c.IsArray() || c.Size() < 2 || !c[0].IsInt() || !c[1].IsInt()) {
                out.notes.push_back({Finding::BadCell, k, static_cast<int>(i), {}});
                continue;
            }
            // A long cell is noted but still used: [1,0,5] gives the point (1,0).
            if (c.Size() > 2) out.notes.push_back({Finding::LongCell, k, static_cast<int>(i), {}});
            out.levels[static_cast<size_t>(k - 1)].push_back({c[0].GetInt(), c[1].GetInt()});
        }
    }
    return out;
}

void expectSameAsDocument(const std::string& text) {
    const auto got = LevelFileReader::parse(text);
    const auto want = byDocument(text);
    EXPECT_EQ(got.readable, want.readable);
    EXPECT_EQ(got.levels, want.levels);
    EXPECT_EQ(got.present, want.present);
    std::vector<LevelFileReader::Note> notes;
    for (const auto& n : got.notes)
        if (n.finding != LevelFileReader::Finding::TrailingText) notes.push_back(n);
    // Stops here when the lengths differ, because the loop below uses one index for both lists.
    ASSERT_EQ(notes.size(), want.notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].finding, want.notes[i].finding) << i;
        EXPECT_EQ(notes[i].level, want.notes[i].level) << i;
        EXPECT_EQ(notes[i].cell, want.notes[i].cell) << i;
        EXPECT_EQ(notes[i].detail, want.notes[i].detail) << i;
    }
}

TEST(LevelFileReader, ReadsOddValuesAsADocumentWould) {
    // In the fifth text the five members make keys up to 5 valid: the first "1" gives five bad
    // cells, the second is a duplicate, "x" and "01" are strays, and "3" is read. In the seventh,
    // 1e2 is a whole number, but the parser delivers it as a double, so the cell is bad.
    const char* const texts[] = {
        R"({"1":[[0,0],[1,0]],"2":[[0,0],[0,1]]})",
        R"({"1":[[0,0],[1],[1,0,5],[1,1]],"2":7,"3":{"a":[[0,0]]}})",  // bad, long, no array, an object
        R"({"1":[[0.5,0],[true,1],[null,2],["3",3],[[4],4],[{"x":5},5],[6,[6]]]})",  // no integers
        R"({"1":[[2147483647,-2147483648],[2147483648,0],[-2147483649,0],[4294967296,1],[0,18446744073709551615]]})",
        R"({"1":[7,"x",null,{},[]],"1":[[0,0]],"x":[[1,1]],"01":[],"3":[[2,2]]})",  // duplicates, strays
        R"({"1":[[0,0,[1,2,[3]],{"a":[4]}],[1,0]],"2":[[[[[0]]]],[0,0]]})",       // deep inside cells
        R"({"1":[[1e2,0],[-0,0],[0,-0]]})",
        R"({})",
        R"([[0,0],[1,0]])",
        "{\"\\u0000\":[[0,0]],\"1\":[[0,0],[1,0]]}",  // a NUL in a name
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string(text));
        expectSameAsDocument(text);
    }
}

TEST(LevelFileReader, ReadsTheShippedFilesAsADocumentWould) {
    const std::filesystem::path config = std::filesystem::path(QV_SOURCE_DIR) / "assets" / "config";
    int files = 0;
    // Walks Level1, Level2 and so on up to the first gap in the numbers, so a newly added file is
    // picked up without a change here.
    for (int f = 1; std::filesystem::exists(config / ("Level" + std::to_string(f) + ".json")); ++f, ++files) {
        std::ifstream in(config / ("Level" + std::to_string(f) + ".json"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(f);
        expectSameAsDocument(text.str());
    }
    // Without this a wrong source directory would end the loop at once and the test would pass
    // with nothing compared.
    EXPECT_GT(files, 0);
}

}  // namespace
