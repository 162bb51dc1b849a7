// The three list texts the player record keeps in the key-value store: a number list ("1,2,5,"),
// a pair list of grades ("1-3,2-2,") and a triple list of points ("1-1-3,2-0-2,"). The readers
// accept whatever the store holds: a hand-edited or damaged text reads as far as it makes sense
// and never throws.
#pragma once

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
// every entry, 0 where the entry lacks it or it does not fit an int. A text without a single
// digit gives an empty list.
std::vector<int> parseEntryFields(const std::string& text, int field);
// The grades of a pair list: the second number of each entry.
std::vector<int> parsePairList(const std::string& text);
// The points of a triple list: the third number of each entry.
std::vector<int> parseTripleList(const std::string& text);

std::string pairEntry(int level, int grade);                   // "%d-%d,"
std::string tripleEntry(int level, int full, int points);      // "%d-%d-%d,"

}  // namespace ListForms
