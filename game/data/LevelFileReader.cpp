#include "game/data/LevelFileReader.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <string>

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

void readLevel(const rapidjson::Value& value, int key, Content& out) {
    const size_t slot = static_cast<size_t>(key - 1);
    if (!value.IsArray()) {
        out.notes.push_back({Finding::LevelNotArray, key, -1, {}});
        return;
    }
    out.present[slot] = true;
    auto& cells = out.levels[slot];
    cells.reserve(value.Size());
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        const rapidjson::Value& c = value[i];
        if (!c.IsArray() || c.Size() < 2 || !c[0].IsInt() || !c[1].IsInt()) {
            out.notes.push_back({Finding::BadCell, key, static_cast<int>(i), {}});
            continue;
        }
        if (c.Size() > 2) out.notes.push_back({Finding::LongCell, key, static_cast<int>(i), {}});
        cells.push_back({c[0].GetInt(), c[1].GetInt()});
    }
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
    rapidjson::Document doc;
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
    doc.ParseStream<kParseFlags, rapidjson::UTF8<>>(in);
    if (doc.HasParseError()) {
        out.notes.push_back({Finding::NotJson, 0, -1,
                             std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                                 std::to_string(doc.GetErrorOffset())});
        return out;
    }
    if (!doc.IsObject()) {
        out.notes.push_back({Finding::RootNotObject, 0, -1, {}});
        return out;
    }
    out.readable = true;
    if (const size_t at = trailingTextOffset(text, in.Tell()); at != std::string_view::npos)
        out.notes.push_back({Finding::TrailingText, 0, -1, "at offset " + std::to_string(at)});
    const int count = static_cast<int>(doc.MemberCount());
    out.levels.assign(static_cast<size_t>(count), {});
    out.present.assign(static_cast<size_t>(count), false);
    std::vector<bool> taken(static_cast<size_t>(count), false);
    // With repeated names the first member wins, as a look-up by name would find it.
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        const int k = levelKey(m->name.GetString(), m->name.GetStringLength(), count);
        if (k == 0) {
            out.notes.push_back({Finding::StrayMember, 0, -1, std::string(m->name.GetString(), m->name.GetStringLength())});
            continue;
        }
        if (taken[static_cast<size_t>(k - 1)]) {
            out.notes.push_back({Finding::DuplicateKey, k, -1, {}});
            continue;
        }
        taken[static_cast<size_t>(k - 1)] = true;
        readLevel(m->value, k, out);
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
