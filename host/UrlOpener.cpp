/*
 * Starts one child process per accepted address and keeps its pid until a later open() or the
 * destructor collects it.
 */
#include "host/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <utility>

#include "engine/core/Log.h"

extern char** environ;

namespace qvhost {

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)) {}

UrlOpener::~UrlOpener() { reap(); }

bool UrlOpener::open(const std::string& url) {
    reap();
    if (!isOpenable(url)) {
        QV_LOG("host: openURL refused: only http and https addresses are opened");
        return false;
    }
    // argv takes non-const char pointers, so it gets local copies.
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
        // With WNOHANG, 0 means the child is still running; a collected pid or an error leaves the
        // list.
        if (::waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    children_.swap(running);
}

}  // namespace qvhost
