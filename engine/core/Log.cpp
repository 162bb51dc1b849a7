/*
 * Formats messages and writes each as one line to stderr and an optional sink, with one mutex
 * guarding the sink, the quiet flag and the line order.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace qv::log {
namespace {
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
Sink& sink() {
    static Sink s;
    return s;
}
bool& quiet() {
    static bool q = false;
    return q;
}
}  // namespace

void line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex());
    if (!quiet()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Called with the mutex held, which is not recursive, so a sink must not log or call setSink
    // itself.
    if (sink()) sink()(text);
}

void print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Measuring uses up a va_list, so it gets a copy; "abc" gives n = 3 and a 4-byte buffer,
    // terminator included.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    line(text);
}

void setSink(Sink s) {
    std::lock_guard<std::mutex> lock(mutex());
    sink() = std::move(s);
}

void setQuiet(bool q) {
    std::lock_guard<std::mutex> lock(mutex());
    quiet() = q;
}

}  // namespace qv::log
