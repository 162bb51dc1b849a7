#include "host/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

extern char** environ;

namespace qvhost {

namespace {

constexpr size_t kMaxUrlLength = 8192;

bool startsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)) {}

UrlOpener::~UrlOpener() { reap(); }

bool UrlOpener::isOpenable(const std::string& url) {
    if (url.size() > kMaxUrlLength) return false;
    size_t schemeLength;
    if (startsWithNoCase(url, "https://")) schemeLength = 8;
    else if (startsWithNoCase(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::open(const std::string& url) {
    reap();
    if (!isOpenable(url)) {
        QV_LOG("host: openURL refused: only http and https addresses are opened");
        return false;
    }
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        QV_LOG("host: openURL could not start %s: %s", program_.c_str(), std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void UrlOpener::reap() {
    std::vector<pid_t> running;
    for (pid_t pid : children_) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    children_.swap(running);
}

}  // namespace qvhost
