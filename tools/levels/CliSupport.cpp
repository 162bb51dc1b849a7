/*
 * Turns command-line text into checked values and writes what the commands print. The parsers
 * report bad input by returning false, leaving the caller to word the message and pass it to
 * usage() for exit code 2. All number parsing goes through parseUnsigned, so its strictness holds
 * for single values and ranges alike.
 */
#include "tools/levels/CliSupport.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "tools/levels/Cli.h"

namespace qv::levels {

bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no sign or leading space and flags overflow; requiring p == end also
    // rejects trailing text, so "12x" fails even though out already holds 12.
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseInt(const std::string& text, int& out, int lo, int hi) {
    uint64_t v = 0;
    // lo and hi must not be negative: the cast would turn -1 into a huge bound.
    if (!parseUnsigned(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseRange(const std::string& text, uint64_t& a, uint64_t& b) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) return false;
    // Splits at the first dash, so "3-" fails on an empty half and "1-2-3" on "2-3". a may be
    // overwritten even when the result is false.
    return parseUnsigned(text.substr(0, dash), a) && parseUnsigned(text.substr(dash + 1), b) && a <= b;
}

int usage(std::ostream& err, const std::string& message, const char* help) {
    err << "quorvel-levels: " << message << "\n\n" << help;
    return kExitUsage;
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

bool value(const std::vector<std::string>& args, size_t& i, std::string& out) {
    if (i + 1 >= args.size()) return false;
    // Leaves i on the value, so the caller's own loop increment moves past it.
    out = args[++i];
    return true;
}

std::string jsonString(const std::string& text) {
    std::string s = "\"";
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass the < 0x20 test; unsigned,
        // they are copied through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
        } else {
            s += ch;
        }
    }
    return s + "\"";
}

void emit(std::ostream& out, const std::string& line) { out << line << '\n' << std::flush; }

std::string inputProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload reports failure through the status instead of throwing.
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return "not found";
    if (fs::is_directory(status)) return "is a directory, not a file";
    if (!fs::is_regular_file(status)) return "is not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read";
    return {};
}

int checkInputs(const std::vector<std::string>& files, std::ostream& err) {
    int status = kExitOk;
    for (const auto& f : files) {
        if (const std::string why = inputProblem(f); !why.empty()) {
            err << "quorvel-levels: " << f << ": " << why << "\n";
            // Carries on after a bad file so one run names them all.
            status = kExitUsage;
        }
    }
    return status;
}

void showProgress(std::ostream& err, bool progress, const std::string& label, size_t done, size_t total) {
    if (!progress) return;
    err << "\r" << label << ": " << done << "/" << total << std::flush;
    if (done == total) err << "\n";
}

}  // namespace qv::levels
