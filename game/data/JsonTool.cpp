#include "game/data/JsonTool.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "game/data/JsonMaker.h"
#include "game/data/LevelFileReader.h"

namespace {

// Path-file keys above this are not ours (no level file is that long) and would only make a
// hostile file allocate a huge table.
constexpr int kMaxPathKey = 10000;

// Stop at the end of the root value: text after a complete object does not spoil the object.
// Iterative, so a file of a million "[" is a parse error rather than a stack overflow.
constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;

enum class ReadResult { Missing, Unreadable, Ok };

// Path files live in the writable directory, never on the search paths, so they are read by
// their own full name.
ReadResult readWhole(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return ReadResult::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Unreadable;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return ReadResult::Unreadable;
    out = ss.str();
    return ReadResult::Ok;
}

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

bool readCell(const rapidjson::Value& cell, qv::Vec2& out) {
    if (!cell.IsArray() || cell.Size() < 2) return false;
    const rapidjson::Value& x = cell[0];
    const rapidjson::Value& y = cell[1];
    if (!x.IsInt() || !y.IsInt()) return false;
    out = qv::Vec2(static_cast<float>(x.GetInt()), static_cast<float>(y.GetInt()));
    return true;
}

void fillSlot(const rapidjson::Value& level, int key, const std::string& file, JsonTool::PointList& slot) {
    if (!level.IsArray()) {
        QV_LOG("error: level \"%d\" of %s is not an array, skipped", key, file.c_str());
        return;
    }
    slot.reserve(level.Size());
    for (rapidjson::SizeType i = 0; i < level.Size(); ++i) {
        qv::Vec2 p;
        if (readCell(level[i], p))
            slot.push_back(p);
        else
            QV_LOG("error: cell %u of level \"%d\" of %s is not a pair of integers, skipped", i, key, file.c_str());
    }
}

// Fills table slot k-1 from the member named k, for every k in 1 .. table size. With repeated
// names the first member wins, as a look-up by name would find it.
void fillTable(const rapidjson::Value& root, const std::string& file, std::vector<JsonTool::PointList>& table) {
    const int slots = static_cast<int>(table.size());
    std::vector<bool> taken(table.size(), false);
    for (auto m = root.MemberBegin(); m != root.MemberEnd(); ++m) {
        if (!m->name.IsString()) continue;
        const int k = levelKey(m->name.GetString(), m->name.GetStringLength(), slots);
        if (k == 0 || taken[static_cast<size_t>(k - 1)]) continue;
        taken[static_cast<size_t>(k - 1)] = true;
        fillSlot(m->value, k, file, table[static_cast<size_t>(k - 1)]);
    }
}

// Grid points hold whole numbers; anything else is cut toward zero, and values no int can hold
// are pinned instead of overflowing.
int cutToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

std::string JsonTool::levelFileName(int file) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "config/Level%d.json", file);
    return buf;
}

std::string JsonTool::pathFileFullName(int file) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "write%d.json", file);
    return qv::FileUtils::getInstance().getWritablePath() + buf;
}

bool JsonTool::readConfigJsonDataInfo(const int& file) {
    const std::string name = levelFileName(file);
    auto& fu = qv::FileUtils::getInstance();
    if (!fu.isFileExist(name)) {
        QV_LOG("error: config json file is not exit");
        return false;
    }
    std::string data;
    if (!fu.readFile(name, data)) {
        QV_LOG("error: can not parse config json file data");
        return false;
    }
    // The level tool reads through the same parse, so the two never disagree on a file.
    LevelFileReader::Content content = LevelFileReader::parse(data);
    // A root that is not an object holds no levels; counting it with the previous file's
    // levels would hand this file another file's boards.
    if (!content.readable) {
        QV_LOG("error: can not parse config json file data");
        return false;
    }
    for (const auto& note : content.notes) {
        if (note.finding == LevelFileReader::Finding::LevelNotArray)
            QV_LOG("error: level \"%d\" of %s is not an array, skipped", note.level, name.c_str());
        else if (note.finding == LevelFileReader::Finding::BadCell)
            QV_LOG("error: cell %d of level \"%d\" of %s is not a pair of integers, skipped", note.cell, note.level,
                   name.c_str());
    }
    levelCount_ = static_cast<int>(content.levels.size());
    // A path file holds 150 levels: a level past them could be won but its path never kept.
    // The first 150 play; the rest are refused, as the level tool refuses the file.
    if (levelCount_ > LevelFileReader::kPathFileLevels) {
        QV_LOG("error: %s holds %d levels, more than the %d a path file is made for; levels %d .. %d refused",
               name.c_str(), levelCount_, LevelFileReader::kPathFileLevels, LevelFileReader::kPathFileLevels + 1,
               levelCount_);
        levelCount_ = LevelFileReader::kPathFileLevels;
    }
    table_.assign(static_cast<size_t>(levelCount_), PointList{});
    hasTable_ = true;
    for (int k = 1; k <= levelCount_; ++k) {
        const auto& cells = content.levels[static_cast<size_t>(k - 1)];
        // A board the screen cannot show would only stall the game (every cell is a node with
        // actions); it is refused like any other bad level and plays as an empty one.
        if (const std::string why = LevelFileReader::boardLimitProblem(cells); !why.empty()) {
            QV_LOG("error: level \"%d\" of %s is outside the board limits (%s), skipped", k, name.c_str(), why.c_str());
            continue;
        }
        PointList& slot = table_[static_cast<size_t>(k - 1)];
        slot.reserve(cells.size());
        for (const auto& c : cells) slot.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
    }
    levelsPerFile_[file] = levelCount_;
    return levelCount_ > 0;
}

int JsonTool::getLevelNums(const int& file) const {
    auto it = levelsPerFile_.find(file);
    return it == levelsPerFile_.end() ? 0 : it->second;
}

bool JsonTool::canReadConfigJsonInfo(const int& file) const { return getLevelNums(file) > 0; }

JsonTool::PointList JsonTool::copyLevelPoints(const int& index) const {
    if (!hasTable_ || index < 0 || static_cast<size_t>(index) >= table_.size()) return {};
    return table_[static_cast<size_t>(index)];
}

bool JsonTool::readWriteJsonDataInfo(const int& file) {
    const std::string path = pathFileFullName(file);
    std::string data;
    const ReadResult r = readWhole(path, data);
    if (r == ReadResult::Missing) {
        QV_LOG("json file is not find");
        return false;
    }
    rapidjson::Document doc;
    if (r == ReadResult::Ok) doc.ParseInsitu<kParseFlags>(data.data());
    // An unreadable file or a root that is not an object must not leave the previous read's
    // table in place: the caller would take it for this file's paths.
    if (r != ReadResult::Ok || doc.HasParseError() || !doc.IsObject()) {
        QV_LOG("get json data err!");
        damagedPathFiles_.insert(file);
        return false;
    }
    damagedPathFiles_.erase(file);
    // Keys 1 .. 150 always have a slot. A longer level file can give paths under higher keys;
    // they get slots too, so rewriting the file after a win never drops them.
    int slots = kPathFileSlots;
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        if (!m->name.IsString()) continue;
        const int k = levelKey(m->name.GetString(), m->name.GetStringLength(), std::numeric_limits<int>::max());
        if (k > kMaxPathKey)
            QV_LOG("error: path key \"%s\" of %s is out of range, skipped", m->name.GetString(), path.c_str());
        else
            slots = std::max(slots, k);
    }
    levelCount_ = static_cast<int>(doc.MemberCount());
    table_.assign(static_cast<size_t>(slots), PointList{});
    hasTable_ = true;
    fillTable(doc, path, table_);
    return levelCount_ > 0;
}

int JsonTool::getWriteLevelNums() const { return hasTable_ ? levelCount_ : 0; }

void JsonTool::writeDrawPathToJson(const int& file, const std::map<int, PointList>& paths) {
    if (paths.empty()) {
        QV_LOG("error: orignal data is empty now!");
        return;
    }
    JsonMaker maker;
    std::vector<int> xs;
    std::vector<int> ys;
    for (const auto& [index, points] : paths) {
        if (points.empty() || index < 0 || index == std::numeric_limits<int>::max()) continue;
        xs.clear();
        ys.clear();
        for (const auto& p : points) {
            xs.push_back(cutToInt(p.x));
            ys.push_back(cutToInt(p.y));
        }
        maker.addPairIntegerArray(JsonMaker::itos(index + 1), xs.size(), xs.data(), ys.data());
    }
    // A file that could not be read may still hold paths a person can recover: it moves aside
    // rather than being written over.
    if (damagedPathFiles_.count(file) && !keepDamagedPathFile(file)) return;
    // Through a temporary file and a rename: dying mid-write must not cost the stored paths.
    qv::FileUtils::writeFileAtomically(pathFileFullName(file), maker.output());
}

bool JsonTool::keepDamagedPathFile(int file) {
    const std::string path = pathFileFullName(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        damagedPathFiles_.erase(file);
        return true;
    }
    // "write1.json" -> "write1.damaged.json", then "write1.damaged-2.json" ... never over an
    // earlier one.
    const std::string stem = path.substr(0, path.size() - 5);
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string aside = stem + (n == 1 ? std::string(".damaged.json") : ".damaged-" + std::to_string(n) + ".json");
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) break;
        QV_LOG("error: path file %s could not be read; kept as %s, a new one is written", path.c_str(), aside.c_str());
        damagedPathFiles_.erase(file);
        return true;
    }
    QV_LOG("error: path file %s could not be read nor moved aside; it is not written over, the paths stay in memory",
           path.c_str());
    return false;
}

int JsonTool::readMatchConfigKeyValue(const std::string& name, const std::vector<std::string>& keys) {
    const std::string file = "config/" + name + ".json";
    auto& fu = qv::FileUtils::getInstance();
    if (!fu.isFileExist(file)) {
        QV_LOG("error: config json file is not exit");
        return -1;
    }
    std::string data;
    if (!fu.readFile(file, data)) {
        QV_LOG("error: can not parse config json file data");
        return -1;
    }
    rapidjson::Document doc;
    doc.ParseInsitu<kParseFlags>(data.data());
    if (doc.HasParseError()) {
        QV_LOG("error: can not parse config json file data");
        return -1;
    }
    if (!doc.IsObject()) return -1;
    if (keys.empty()) {
        QV_LOG("error: no key given for config/%s.json", name.c_str());
        return -1;
    }
    auto first = doc.FindMember(keys[0].c_str());
    if (first == doc.MemberEnd()) return -1;
    const rapidjson::Value* current = &first->value;
    bool lastFound = keys.size() == 1;
    // A key the current value does not hold is skipped; only the last key has to be found.
    for (size_t i = 1; i < keys.size(); ++i) {
        lastFound = false;
        if (!current->IsObject()) continue;
        auto m = current->FindMember(keys[i].c_str());
        if (m == current->MemberEnd()) continue;
        current = &m->value;
        lastFound = true;
    }
    if (!lastFound) return -1;
    if (!current->IsInt()) {
        QV_LOG("error: value of config/%s.json is not an integer", name.c_str());
        return -1;
    }
    return current->GetInt();
}
