/*
 * Turns the stored list texts into numbers and back. One character scan, parseEntryFields, splits
 * both kinds of entry list: parseLevelEntries runs it once for the level and once for the wanted
 * field, and byLevel spreads the resulting map into a vector indexed by level minus one. No state
 * is kept between calls; a number too large for an int is logged and dropped or read as 0.
 */
#include "game/data/ListForms.h"

#include <climits>
#include <cstdio>

#include "engine/core/Log.h"

namespace ListForms {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Accumulates one decimal number and remembers whether it outgrew an int.
struct Number {
    long long value = 0;
    bool any = false;
    bool tooBig = false;
    // The flag is set by the digit that passes INT_MAX and later digits are ignored, so value
    // never exceeds ten times INT_MAX plus 9 and cannot overflow however long the run of digits
    // is.
    void push(char c) {
        any = true;
        if (tooBig) return;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) tooBig = true;
    }
    void reset() { *this = Number{}; }
};

}  // namespace

std::vector<int> parseNumberList(const std::string& text) {
    std::vector<int> out;
    Number n;
    bool dropped = false;
    // Ends the number in progress, if there is one: "1,,2" gives 1 and 2 with no 0 between them. A
    // minus sign separates like any other character, so "-5" reads as 5.
    auto close = [&] {
        if (n.any) {
            if (n.tooBig) dropped = true;
            else out.push_back(static_cast<int>(n.value));
        }
        n.reset();
    };
    for (char c : text) {
        if (isDigit(c)) n.push(c);
        else close();
    }
    close();
    if (dropped) QV_LOG("list text holds a number out of range, skipped: %s", text.c_str());
    return out;
}

std::string formatNumberList(const std::vector<int>& list) {
    std::string out;
    char buf[16];
    for (int v : list) {
        std::snprintf(buf, sizeof buf, "%d,", v);
        out += buf;
    }
    return out;
}

std::vector<int> parseEntryFields(const std::string& text, int field) {
    std::vector<int> out;
    bool anyDigit = false;
    for (char c : text) anyDigit = anyDigit || isDigit(c);
    if (!anyDigit) return out;

    int index = 0;           // field being read inside the current entry
    bool open = false;       // the current entry has a digit or '-' yet; empty ones are skipped
    Number n;
    bool bad = false;
    auto closeEntry = [&] {
        if (n.tooBig) bad = true;
        // Pushes one value per entry even when the field is missing: "1-3,2" read for field 1
        // gives 3 and 0. Two calls on one text therefore return lists of equal length, which
        // parseLevelEntries needs to pair them by position.
        out.push_back(n.any && !n.tooBig ? static_cast<int>(n.value) : 0);
        n.reset();
        index = 0;
        open = false;
    };
    for (char c : text) {
        if (isDigit(c)) {
            open = true;
            if (index == field) n.push(c);
        } else if (c == '-') {
            open = true;
            ++index;
        } else if (open) {
            closeEntry();
        }
    }
    // A last entry without its closing comma still counts.
    if (open) closeEntry();
    if (bad) QV_LOG("list text holds a number out of range, read as 0: %s", text.c_str());
    return out;
}

std::map<int, int> parseLevelEntries(const std::string& text, int field) {
    const std::vector<int> levels = parseEntryFields(text, 0);
    const std::vector<int> values = parseEntryFields(text, field);
    std::map<int, int> out;
    bool skipped = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] < 1 || levels[i] > kMaxListLevel) {
            skipped = true;
            continue;
        }
        out[levels[i]] = values[i];
    }
    if (skipped) QV_LOG("list text holds an entry without a level from 1 to %d, skipped: %s", kMaxListLevel, text.c_str());
    return out;
}

// Keys must be 1 or more, as parseLevelEntries leaves them. The highest key sets the length:
// levels 1 and 4 with values 3 and 2 become 3, 0, 0, 2.
std::vector<int> byLevel(const std::map<int, int>& entries) {
    if (entries.empty()) return {};
    std::vector<int> out(static_cast<size_t>(entries.rbegin()->first), 0);
    for (const auto& [level, value] : entries) out[static_cast<size_t>(level) - 1] = value;
    return out;
}

std::vector<int> parsePairList(const std::string& text) { return byLevel(parseLevelEntries(text, 1)); }
std::vector<int> parseTripleList(const std::string& text) { return byLevel(parseLevelEntries(text, 2)); }

std::string pairEntry(int level, int grade) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d-%d,", level, grade);
    return buf;
}

std::string tripleEntry(int level, int full, int points) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%d-%d,", level, full, points);
    return buf;
}

}  // namespace ListForms
