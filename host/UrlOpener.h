// Opens web pages with the desktop's opener (xdg-open by default). The program is started
// directly, never through a shell, with the address as its one argument, so nothing in an
// address can be read as a command; and only http and https addresses are passed on at all.
// Finished openers are reaped as new ones start and when this object goes; it never waits.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qvhost {

class UrlOpener {
public:
    explicit UrlOpener(std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // An http or https address with no blanks or control characters.
    static bool isOpenable(const std::string& url);
    // False (with a log line) for an address that is not openable or a program that cannot
    // be started.
    bool open(const std::string& url);

private:
    void reap();

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace qvhost
