// The one log of the process. Lines go to stderr and, while a sink is set, to the sink too, so
// tests and the headless runner can read exactly what the game wrote.
#pragma once

#include <functional>
#include <string>

namespace qv {

namespace log {
using Sink = std::function<void(const std::string& line)>;

// printf-style; the finished line carries no trailing newline.
void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void line(const std::string& text);
// Replaces the sink; an empty function removes it. Thread-safe.
void setSink(Sink sink);
// Mutes stderr (tests that provoke many errors); the sink still receives every line.
void setQuiet(bool quiet);
}  // namespace log

}  // namespace qv

#define QV_LOG(...) ::qv::log::print(__VA_ARGS__)
