/*
 * Turns a named config file into a parsed JSON object and offers typed look-ups that answer null
 * or nothing when a member is absent or of the wrong type. `read` fills the caller's document
 * first. The pointer `object` returns points into that document, so it is good only while the
 * document lives unchanged, whereas `ints` and `decimalName` return copies.
 */
#include "game/match/MatchFiles.h"

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"

namespace MatchFiles {

namespace {

// Iterative, so deep nesting in a damaged file is a parse error, not a stack overflow.
constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;

// Member names longer than this are no level or class number we could hold.
constexpr size_t kMaxNameDigits = 9;

}  // namespace

bool read(const std::string& name, rapidjson::Document& doc) {
    const std::string file = "config/" + name + ".json";
    auto& fu = qv::FileUtils::getInstance();
    if (!fu.isFileExist(file)) {
        QV_LOG("error: config json file is not exit");
        return false;
    }
    std::string data;
    if (!fu.readFile(file, data)) {
        QV_LOG("error: can not parse config json file data");
        return false;
    }
    doc.Parse<kParseFlags>(data.c_str(), data.size());
    if (doc.HasParseError()) {
        QV_LOG("error: can not parse config json file data");
        return false;
    }
    if (!doc.IsObject()) {
        QV_LOG("error: config/%s.json is not a JSON object", name.c_str());
        return false;
    }
    return true;
}

const rapidjson::Value* object(const rapidjson::Value& obj, const char* name) {
    // The type is checked first because rapidjson's FindMember asserts on a value that is not an
    // object.
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(name);
    return it != obj.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

std::optional<std::vector<int>> ints(const rapidjson::Value& obj, const std::string& name, size_t count) {
    if (!obj.IsObject()) return std::nullopt;
    auto it = obj.FindMember(name.c_str());
    // A longer array is accepted and its extra elements are ignored. One element that is not an
    // int, such as 1.0, discards the whole result.
    if (it == obj.MemberEnd() || !it->value.IsArray() || it->value.Size() < count) return std::nullopt;
    std::vector<int> out;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!it->value[i].IsInt()) return std::nullopt;
        out.push_back(it->value[i].GetInt());
    }
    return out;
}

std::optional<int> decimalName(const rapidjson::Value& name) {
    if (!name.IsString()) return std::nullopt;
    const char* s = name.GetString();
    const size_t n = name.GetStringLength();
    // The leading-zero test also rejects "0" itself. Nine digits give at most 999999999, which
    // fits a 32-bit int, so the loop cannot overflow.
    if (n == 0 || n > kMaxNameDigits || s[0] == '0') return std::nullopt;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace MatchFiles
