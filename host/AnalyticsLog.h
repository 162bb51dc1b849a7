// The desktop's analytics: every event id the game reports becomes one JSON line,
// {"t":<seconds since the epoch>,"event":"<id>"}, appended to a file ("analytics.jsonl" in the
// data directory), so play sessions can be read back and counted.
#pragma once

#include <string>

namespace qvhost {

class AnalyticsLog {
public:
    explicit AnalyticsLog(std::string path);

    const std::string& path() const { return path_; }
    // One line; a file that cannot be written is reported once and then skipped quietly.
    void append(double seconds, const std::string& event);
    // The line append writes, without its newline.
    static std::string line(double seconds, const std::string& event);

private:
    std::string path_;
    bool reported_ = false;
};

}  // namespace qvhost
