#include "game/data/LevelFileReader.h"

#include <rapidjson/reader.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace LevelFileReader {

namespace {

// Stop at the end of the root value: text after a complete object does not spoil the object.
// Iterative, so a file of a million "[" is a parse error rather than a stack overflow.
constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;

// The level number of a member name written as "%d" (no sign, no leading zero), or 0.
int levelKey(const char* s, rapidjson::SizeType len, int max) {
    if (len == 0 || len > 9 || s[0] == '0') return 0;
    int k = 0;
    for (rapidjson::SizeType i = 0; i < len; ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        k = k * 10 + (s[i] - '0');
    }
    return k <= max ? k : 0;
}

// One member of the root object as the reader met it: the cells of an array of cells, and in
// element order the elements that were no good cell or more than one.
struct Member {
    std::string name;
    bool isArray = false;
    std::vector<Cell> cells;
    std::vector<std::pair<int, Finding>> odd;  // element index, BadCell or LongCell
};

// Builds the members straight from the parser's events, with no document in between: a level
// file is read at every start. What counts as an integer is what a document's IsInt() says:
// a value that fits an int, however it was written.
class Collector : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Collector> {
public:
    bool rootIsObject = false;
    std::vector<Member> members;

    bool Null() { return scalar(false, 0); }
    bool Bool(bool) { return scalar(false, 0); }
    bool Int(int v) { return scalar(true, v); }
    bool Uint(unsigned v) { return v <= static_cast<unsigned>(INT_MAX) ? scalar(true, static_cast<int>(v)) : scalar(false, 0); }
    bool Int64(int64_t v) {
        return v >= INT_MIN && v <= INT_MAX ? scalar(true, static_cast<int>(v)) : scalar(false, 0);
    }
    bool Uint64(uint64_t v) {
        return v <= static_cast<uint64_t>(INT_MAX) ? scalar(true, static_cast<int>(v)) : scalar(false, 0);
    }
    bool Double(double) { return scalar(false, 0); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return scalar(false, 0); }
    bool String(const char*, rapidjson::SizeType, bool) { return scalar(false, 0); }
    bool Key(const char* s, rapidjson::SizeType len, bool) {
        if (depth_ == 1 && rootIsObject) members.emplace_back().name.assign(s, len);
        return true;
    }
    bool StartObject() {
        open(false);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() {
        open(true);
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // Depth 0 is the root, 1 a member's value, 2 an element of a level, 3 an element of a cell.
    bool inLevel() const { return depth_ >= 2 && rootIsObject && members.back().isArray; }
    bool inCell() const { return depth_ == 3 && inLevel() && cellOpen_; }

    void element(bool isInt, int v) {
        if (depth_ == 2 && inLevel()) {
            // Not an array: not a cell.
            Member& m = members.back();
            m.odd.emplace_back(index_++, Finding::BadCell);
        } else if (inCell()) {
            if (cellIndex_ == 0) x_ = v;
            if (cellIndex_ == 1) y_ = v;
            if (cellIndex_ < 2 && !isInt) cellBad_ = true;
            ++cellIndex_;
        }
    }
    bool scalar(bool isInt, int v) {
        element(isInt, v);
        return true;
    }
    void open(bool array) {
        if (depth_ == 0) {
            rootIsObject = !array;
        } else if (depth_ == 1) {
            if (rootIsObject) members.back().isArray = array;
            index_ = 0;
        } else if (depth_ == 2 && inLevel() && array) {
            cellOpen_ = true;
            cellIndex_ = 0;
            cellBad_ = false;
        } else {
            element(false, 0);
        }
        ++depth_;
    }
    bool close() {
        --depth_;
        if (depth_ == 2 && cellOpen_ && inLevel()) {
            cellOpen_ = false;
            Member& m = members.back();
            const int at = index_++;
            if (cellBad_ || cellIndex_ < 2) {
                m.odd.emplace_back(at, Finding::BadCell);
            } else {
                if (cellIndex_ > 2) m.odd.emplace_back(at, Finding::LongCell);
                m.cells.push_back({x_, y_});
            }
        }
        return true;
    }

    int depth_ = 0;
    int index_ = 0;  // next element of the level being read
    bool cellOpen_ = false;
    int cellIndex_ = 0;
    bool cellBad_ = false;
    int x_ = 0;
    int y_ = 0;
};

void readLevel(Member& m, int key, Content& out) {
    const size_t slot = static_cast<size_t>(key - 1);
    if (!m.isArray) {
        out.notes.push_back({Finding::LevelNotArray, key, -1, {}});
        return;
    }
    out.present[slot] = true;
    for (const auto& [at, finding] : m.odd) out.notes.push_back({finding, key, at, {}});
    out.levels[slot] = std::move(m.cells);
}

// Where text after the root value starts, or npos, given where the parse of the root stopped.
// As a parse to the end would find it: past whitespace, at the first byte that is not NUL (a NUL
// ends the text for the parser).
size_t trailingTextOffset(std::string_view text, size_t rootEnd) {
    size_t at = rootEnd;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    return at < text.size() && text[at] != '\0' ? at : std::string_view::npos;
}

}  // namespace

Content parse(std::string_view text) {
    Content out;
    // Editors on some systems save UTF-8 with a byte-order mark; it is not part of the JSON.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
    Collector found;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(in, found);
    if (result.IsError()) {
        out.notes.push_back({Finding::NotJson, 0, -1,
                             std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " +
                                 std::to_string(result.Offset())});
        return out;
    }
    if (!found.rootIsObject) {
        out.notes.push_back({Finding::RootNotObject, 0, -1, {}});
        return out;
    }
    out.readable = true;
    if (const size_t at = trailingTextOffset(text, in.Tell()); at != std::string_view::npos)
        out.notes.push_back({Finding::TrailingText, 0, -1, "at offset " + std::to_string(at)});
    const int count = static_cast<int>(found.members.size());
    out.levels.assign(static_cast<size_t>(count), {});
    out.present.assign(static_cast<size_t>(count), false);
    std::vector<bool> taken(static_cast<size_t>(count), false);
    // With repeated names the first member wins, as a look-up by name would find it.
    for (Member& m : found.members) {
        const int k = levelKey(m.name.data(), static_cast<rapidjson::SizeType>(m.name.size()), count);
        if (k == 0) {
            out.notes.push_back({Finding::StrayMember, 0, -1, m.name});
            continue;
        }
        if (taken[static_cast<size_t>(k - 1)]) {
            out.notes.push_back({Finding::DuplicateKey, k, -1, {}});
            continue;
        }
        taken[static_cast<size_t>(k - 1)] = true;
        readLevel(m, k, out);
    }
    return out;
}

std::string boardLimitProblem(const std::vector<Cell>& cells) {
    if (cells.size() > static_cast<size_t>(kMaxCells))
        return std::to_string(cells.size()) + " cells; a board holds at most " + std::to_string(kMaxCells);
    for (const Cell& c : cells) {
        if (c.x < 0 || c.y < 0 || c.x >= kMaxColumns || c.y >= kMaxRows)
            return "cell (" + std::to_string(c.x) + "," + std::to_string(c.y) + ") lies outside columns 0.." +
                   std::to_string(kMaxColumns - 1) + " and rows 0.." + std::to_string(kMaxRows - 1);
    }
    return {};
}

}  // namespace LevelFileReader
