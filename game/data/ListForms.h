// The three list texts the player record keeps in the key-value store: a number list ("1,2,5,"),
// a pair list of grades ("1-3,2-2,") and a triple list of points ("1-1-3,2-0-2,"). The readers
// accept whatever the store holds: a hand-edited or damaged text reads as far as it makes sense
// and never throws.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ListForms {

// Decimal numbers; any character that is not a digit ends a number. A number too large for an
// int is dropped (no chapter or skin is that large).
std::vector<int> parseNumberList(const std::string& text);
// Each number followed by a comma, in the given order.
std::string formatNumberList(const std::vector<int>& list);

// Entries are closed by any character that is neither a digit nor '-' (empty entries are
// skipped); inside an entry the fields are separated by '-'. Returns field `field` (0-based) of
// every entry in text order, 0 where the entry lacks it or it does not fit an int. A text
// without a single digit gives an empty list.
std::vector<int> parseEntryFields(const std::string& text, int field);

// A chapter holds at most this many levels (the path files' slots); an entry numbered beyond
// it, or below 1, is damage and is skipped.
inline constexpr int kMaxListLevel = 150;
// Field `field` of each entry keyed by the entry's level number (its first field), so a level
// without an entry leaves a gap rather than moving its neighbours. A level listed twice keeps
// its last entry.
std::map<int, int> parseLevelEntries(const std::string& text, int field);
// Element i is the value of level i+1, 0 for a level without an entry; as long as the highest
// level listed.
std::vector<int> byLevel(const std::map<int, int>& entries);
// The grades of a pair list (the second number of each entry) by level.
std::vector<int> parsePairList(const std::string& text);
// The points of a triple list (the third number of each entry) by level.
std::vector<int> parseTripleList(const std::string& text);

std::string pairEntry(int level, int grade);                   // "%d-%d,"
std::string tripleEntry(int level, int full, int points);      // "%d-%d-%d,"

}  // namespace ListForms
