// Pieces every quorvel-levels command shares: number and option parsing, the usage message,
// JSON report lines and the progress line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace qv::levels {

bool parseUnsigned(const std::string& text, uint64_t& out);
// A whole number in lo .. hi.
bool parseInt(const std::string& text, int& out, int lo, int hi);
// "A-B" with A <= B.
bool parseRange(const std::string& text, uint64_t& a, uint64_t& b);
// The message and the command's help on `err`; returns the usage exit code.
int usage(std::ostream& err, const std::string& message, const char* help);
bool wantsHelp(const std::vector<std::string>& args);
// Takes the value after option i; false when it is missing.
bool value(const std::vector<std::string>& args, size_t& i, std::string& out);
// A JSON string literal (quotes included) for the report lines.
std::string jsonString(const std::string& text);
// One report line, flushed at once so a pipe sees each finding as it is made.
void emit(std::ostream& out, const std::string& line);
// Why an input file cannot be used, or an empty string.
std::string inputProblem(const std::string& path);
// Exit code 2 with a line per input that is missing or unreadable; 0 when all can be read.
int checkInputs(const std::vector<std::string>& files, std::ostream& err);
// "\rLABEL: done/total" on stderr when `progress`, ended with a line break when done.
void showProgress(std::ostream& err, bool progress, const std::string& label, size_t done, size_t total);

}  // namespace qv::levels
