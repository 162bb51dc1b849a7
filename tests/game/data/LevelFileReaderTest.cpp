#include <gtest/gtest.h>

#include <string>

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

}  // namespace
