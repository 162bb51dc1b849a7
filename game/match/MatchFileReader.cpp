/*
 * Turns the text of the match files into checked values, or into a Problem that says what is
 * wrong. parse fills a document first, and the section readers then take it as a plain JSON value
 * and keep nothing between calls. The readers for single ranks and opponents stop at the first
 * fault and return it in place of the value. The level class table instead goes on past a fault
 * and appends to the caller's list, so its result counts only if that list stayed empty. Type and
 * size are tested before a value is fetched, since RapidJSON asserts on a wrong type.
 */
#include "game/match/MatchFileReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <set>

namespace MatchFileReader {

namespace {

// Iterative, so deep nesting in a damaged file is a parse error, not a stack overflow.
constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;

// Member names longer than this are no level or class number we could hold.
constexpr size_t kMaxNameDigits = 9;
// A value quoted in a problem is cut after this many characters.
constexpr size_t kMaxValueText = 60;

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string valueText(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    // A non-finite double cannot be written as JSON; no parsed value is one.
    if (!v.Accept(w)) return "?";
    std::string s(buf.GetString(), buf.GetSize());
    if (s.size() > kMaxValueText) s = s.substr(0, kMaxValueText) + "...";
    return s;
}

// A null value is written as "missing", so callers pass the pointer from member() straight on and
// an absent member reads differently from a wrong one.
Problem problem(const char* file, std::string key, const rapidjson::Value* value, std::string why) {
    return {file, std::move(key), value ? valueText(*value) : "missing", std::move(why)};
}

// The empty value makes the Read false. T has to be named at the call, as no argument carries it.
template <class T>
Read<T> refused(const char* file, std::string key, const rapidjson::Value* value, std::string why) {
    return {std::nullopt, problem(file, std::move(key), value, std::move(why))};
}

// Null stands both for an absent member and for a parent that is no object, which lets callers
// test once. The pointer leads into the document and holds only as long as that is neither changed
// nor destroyed.
const rapidjson::Value* member(const rapidjson::Value& obj, const std::string& name) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(name.c_str());
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

std::string bounds(int low, int high) { return std::to_string(low) + ".." + std::to_string(high); }

// The member of `section` under rankKey as an array of exactly `n` integers, or why not.
template <class T>
std::optional<Read<T>> intsOrProblem(const rapidjson::Value& match, const char* section, const std::string& rankKey,
                                     rapidjson::SizeType n, const rapidjson::Value*& out) {
    const std::string key = quoted(section) + " " + quoted(rankKey);
    const rapidjson::Value* sec = member(match, section);
    if (!sec || !sec->IsObject()) return refused<T>(kMatchFile, quoted(section), sec, "not an object");
    // Set for the caller as well: when this function returns nothing, out points at an array whose
    // n elements can be read with GetInt without further tests.
    out = member(*sec, rankKey);
    if (!out) return refused<T>(kMatchFile, key, nullptr, "the rank has no entry");
    // The order matters, as Size() may be asked only of an array and the loop may index only once
    // the size fits. IsInt also turns down 5.0 and numbers too large for an int.
    bool ok = out->IsArray() && out->Size() == n;
    for (rapidjson::SizeType i = 0; ok && i < n; ++i) ok = (*out)[i].IsInt();
    if (!ok) return refused<T>(kMatchFile, key, out, "not " + std::to_string(n) + " integers");
    return std::nullopt;
}

}  // namespace

// A passLvNum of 9 reads: match.json "passLvNum" = 9: not a count of levels per match 1..7. The
// quotes are already part of the key.
std::string Problem::text() const { return file + (key.empty() ? "" : " " + key + " = " + value) + ": " + why; }

std::optional<Problem> parse(std::string_view text, const char* file, rapidjson::Document& doc) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // The parser would take the mark for a bad first character. Error offsets count from after it.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    // The length is passed along because a string_view need not end in a zero byte.
    doc.Parse<kParseFlags>(text.data(), text.size());
    if (doc.HasParseError())
        return Problem{file, "", "", std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                                                   " at offset " + std::to_string(doc.GetErrorOffset())};
    // An array or a bare number is valid JSON too, but has no members to look up.
    if (!doc.IsObject()) return Problem{file, "", "", "the root is not an object"};
    return std::nullopt;
}

// ---- match.json

Read<int> levelsPerMatch(const rapidjson::Value& match) {
    const rapidjson::Value* v = member(match, "passLvNum");
    // The null and type tests must stay ahead of GetInt, and the same holds for the other single
    // values below.
    if (!v || !v->IsInt() || v->GetInt() < 1 || v->GetInt() > kMaxLevelsPerMatch)
        return refused<int>(kMatchFile, quoted("passLvNum"), v,
                            "not a count of levels per match " + bounds(1, kMaxLevelsPerMatch));
    return {v->GetInt(), {}};
}

Read<int> hardship(const rapidjson::Value& match, const std::string& tierKey, const std::string& subKey) {
    const rapidjson::Value* tier = member(match, tierKey);
    // A bad tier is reported under its own key alone, so the message points at the object to mend
    // and not at a sub-level inside it.
    if (!tier || !tier->IsObject()) return refused<int>(kMatchFile, quoted(tierKey), tier, "not an object");
    const rapidjson::Value* v = member(*tier, subKey);
    if (!v || !v->IsInt() || v->GetInt() < 1 || v->GetInt() > kMaxHardship)
        return refused<int>(kMatchFile, quoted(tierKey) + " " + quoted(subKey), v,
                            "not a hardship " + bounds(1, kMaxHardship));
    return {v->GetInt(), {}};
}

Read<Terms> terms(const rapidjson::Value& match, const std::string& rankKey) {
    const rapidjson::Value* v = nullptr;
    // A filled result here is the failure. Past this line v is an array of three integers, and
    // only their ranges are left to check.
    if (auto bad = intsOrProblem<Terms>(match, "baseInfo", rankKey, 3, v)) return *bad;
    const Terms t{(*v)[0].GetInt(), (*v)[1].GetInt(), (*v)[2].GetInt()};
    const std::string key = quoted("baseInfo") + " " + quoted(rankKey);
    // A cost or a win of 0 is accepted, while the time limit starts at 1. The first term out of
    // range decides the message, which quotes the whole array.
    if (t.cost < 0 || t.cost > kMaxCoins)
        return refused<Terms>(kMatchFile, key, v, "the entry cost is not " + bounds(0, kMaxCoins) + " coins");
    if (t.winCoins < 0 || t.winCoins > kMaxCoins)
        return refused<Terms>(kMatchFile, key, v, "the win is not " + bounds(0, kMaxCoins) + " coins");
    if (t.timeLimit < 1 || t.timeLimit > kMaxSeconds)
        return refused<Terms>(kMatchFile, key, v, "the time limit is not " + bounds(1, kMaxSeconds) + " seconds");
    return {t, {}};
}

Read<Range> hardnessRange(const rapidjson::Value& match, const std::string& rankKey) {
    const rapidjson::Value* v = nullptr;
    if (auto bad = intsOrProblem<Range>(match, "HardLV", rankKey, 2, v)) return *bad;
    const Range r{(*v)[0].GetInt(), (*v)[1].GetInt()};
    // A single class such as [3,3] passes, while [4,3] and [0,2] are refused. The upper end has no
    // bound here; rangeOutsideClasses compares it with the listed classes.
    if (r.low < 1 || r.low > r.high)
        return refused<Range>(kMatchFile, quoted("HardLV") + " " + quoted(rankKey), v,
                              "not a range of classes 1 <= low <= high");
    return {r, {}};
}

std::optional<Problem> rangeOutsideClasses(const std::string& rankKey, const Range& range,
                                           const std::vector<int>& keys) {
    // Counting stops at the first gap, so a huge upper end costs no more steps than there are
    // keys. With keys 1, 2, 4 the range 1..4 stops at 3. The counter is wider than int because it
    // steps one past range.high, which may be the largest int.
    const std::set<int> listed(keys.begin(), keys.end());
    // The first class of the range the keys lack: past the listed run from the low end.
    long long c = range.low;
    while (c <= range.high && listed.count(static_cast<int>(c))) ++c;
    if (c > range.high) return std::nullopt;
    return Problem{kMatchFile, quoted("HardLV") + " " + quoted(rankKey),
                   "[" + std::to_string(range.low) + "," + std::to_string(range.high) + "]",
                   "class " + std::to_string(c) + " is not among matchLv.json \"keys\""};
}

Read<Reward> reward(const rapidjson::Value& match, const std::string& rankKey) {
    const rapidjson::Value* v = nullptr;
    if (auto bad = intsOrProblem<Reward>(match, "achieve", rankKey, 3, v)) return *bad;
    // The order in the file is coins, tips, skins, and each may be 0.
    const Reward r{(*v)[0].GetInt(), (*v)[1].GetInt(), (*v)[2].GetInt()};
    const std::string key = quoted("achieve") + " " + quoted(rankKey);
    if (r.coins < 0 || r.coins > kMaxCoins)
        return refused<Reward>(kMatchFile, key, v, "the coins are not " + bounds(0, kMaxCoins));
    if (r.tips < 0 || r.tips > kMaxTips)
        return refused<Reward>(kMatchFile, key, v, "the tips are not " + bounds(0, kMaxTips));
    if (r.skins < 0 || r.skins > kMaxSkins)
        return refused<Reward>(kMatchFile, key, v, "the skins are not " + bounds(0, kMaxSkins));
    return {r, {}};
}

// ---- matchLv.json

LevelClasses levelClasses(const rapidjson::Value& lv, int levelCount, std::vector<Problem>& problems) {
    LevelClasses out;
    const auto add = [&](std::string key, const rapidjson::Value* v, std::string why) {
        problems.push_back(problem(kLevelClassFile, std::move(key), v, std::move(why)));
    };
    const rapidjson::Value* keys = member(lv, "keys");
    if (!keys || !keys->IsArray() || keys->Empty()) {
        add(quoted("keys"), keys, "not a non-empty array of classes");
    } else {
        bool rising = true;
        for (const auto& k : keys->GetArray()) {
            // A bad entry is reported and left out, so the rest of the list is still checked.
            if (!k.IsInt() || k.GetInt() < 1) {
                add(quoted("keys"), &k, "not a class 1 and up");
                continue;
            }
            // A repeated class counts as not rising, as in 1, 2, 2. It is still kept, so that
            // levels of that class do not each add a problem of their own, and the order is
            // reported once after the loop.
            if (!out.keys.empty() && k.GetInt() <= out.keys.back()) rising = false;
            out.keys.push_back(k.GetInt());
        }
        if (!rising) add(quoted("keys"), keys, "not in rising order");
    }
    const rapidjson::Value* sum = member(lv, "sum");
    // Member names up to "sum" are level numbers; those beyond the level files are left to the
    // one problem of "sum".
    int named = 0;
    // On this path named stays 0, so each member of "HDC" is then reported as no level number as
    // well.
    if (!sum || !sum->IsInt() || sum->GetInt() < 0) {
        add(quoted("sum"), sum, "not a count of levels");
    } else {
        // named keeps the count as written even when it is too large. With 100 levels and a "sum"
        // of 120, member "110" is skipped silently further down, while "121" is reported.
        named = sum->GetInt();
        if (named > levelCount)
            add(quoted("sum"), sum, "more than the " + std::to_string(levelCount) + " levels of the level files");
        else
            out.sum = named;
    }
    const rapidjson::Value* hdc = member(lv, "HDC");
    if (!hdc || !hdc->IsObject()) {
        add(quoted("HDC"), hdc, "not an object");
        return out;
    }
    const std::set<int> listed(out.keys.begin(), out.keys.end());
    std::set<int> seen;
    // Walking the members rather than 1 .. "sum" keeps a huge "sum" from costing anything.
    for (const auto& m : hdc->GetObject()) {
        const std::string key = quoted("HDC") + " " + quoted(std::string_view(m.name.GetString(), m.name.GetStringLength()));
        const auto level = decimalName(m.name);
        if (!level || *level > named) {
            add(key, &m.value, "not a level number " + bounds(1, named));
            continue;
        }
        // RapidJSON keeps both members when a name occurs twice. The level is noted before its
        // class is checked, so a second naming is reported even if the first had a bad class.
        if (!seen.insert(*level).second) {
            add(key, &m.value, "the level is named twice");
            continue;
        }
        if (*level > levelCount) continue;
        if (!m.value.IsInt() || !listed.count(m.value.GetInt())) {
            add(key, &m.value, "not a class of \"keys\"");
            continue;
        }
        out.levelsByClass[m.value.GetInt()].push_back(*level);
    }
    // Members come in the order of the file, where "10" may stand before "9".
    for (auto& [cls, levels] : out.levelsByClass) std::sort(levels.begin(), levels.end());
    return out;
}

// ---- matchAI.json

Read<Times> opponentTimes(const rapidjson::Value& ai, const std::string& opponentKey) {
    const rapidjson::Value* table = member(ai, opponentKey);
    if (!table || !table->IsObject() || table->ObjectEmpty())
        return refused<Times>(kOpponentFile, quoted(opponentKey), table, "not an object of classes");
    // The member count serves as the highest class allowed. As n different numbers within 1..n
    // must be all of them, the checks in the loop also rule out gaps: of "1", "2", "4" the last is
    // refused, being above 3.
    const int n = static_cast<int>(table->MemberCount());
    Times times;
    for (const auto& m : table->GetObject()) {
        const std::string key =
            quoted(opponentKey) + " " + quoted(std::string_view(m.name.GetString(), m.name.GetStringLength()));
        const auto cls = decimalName(m.name);
        if (!cls || *cls > n || times.count(*cls))
            return refused<Times>(kOpponentFile, key, &m.value, "not one of the classes " + bounds(1, n));
        const auto& v = m.value;
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber())
            return refused<Times>(kOpponentFile, key, &v, "not a pair of seconds");
        // Whole numbers are accepted and converted as well. The test below is the negation of what
        // is allowed, so a value that compares false with everything would be refused too.
        const double a = v[0].GetDouble(), b = v[1].GetDouble();
        // Zero seconds would hand the opponent the level; beyond the bound it never finishes.
        if (!(a > 0 && a <= kMaxSeconds && b > 0 && b <= kMaxSeconds))
            return refused<Times>(kOpponentFile, key, &v, "a time is not above 0 and up to " +
                                                              std::to_string(kMaxSeconds) + " seconds");
        // Stored as written, with no order between the two; MatchConfig swaps them when the first
        // is larger.
        times[*cls] = {a, b};
    }
    return {std::move(times), {}};
}

std::optional<int> decimalName(const rapidjson::Value& name) {
    if (!name.IsString()) return std::nullopt;
    const char* s = name.GetString();
    const size_t n = name.GetStringLength();
    // Nine digits give at most 999999999, which fits an int, so the sum below cannot overflow.
    // Refusing a leading zero also refuses "0", so a result is at least 1 and no two different
    // names give the same number.
    if (n == 0 || n > kMaxNameDigits || s[0] == '0') return std::nullopt;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace MatchFileReader
