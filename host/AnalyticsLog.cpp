/*
 * Turns an event into one line of JSON and appends it to a file that is opened and closed for each
 * event, logging only the first failure.
 */
#include "host/AnalyticsLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace qvhost {

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

// The writer escapes quotes and line breaks, so an id cannot split the line: 12.5 with the id
// start gives {"t":12.5,"event":"start"}.
std::string AnalyticsLog::line(double seconds, const std::string& event) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("t");
    writer.Double(seconds);
    writer.Key("event");
    writer.String(event.data(), static_cast<rapidjson::SizeType>(event.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void AnalyticsLog::append(double seconds, const std::string& event) {
#ifdef __EMSCRIPTEN__
    // In a page the events also go to the browser's console, where a player can see them.
    emscripten_log(EM_LOG_CONSOLE, "analytics %s", line(seconds, event).c_str());
#endif
    const std::string text = line(seconds, event) + "\n";
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    const bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved at once, because fclose() below may overwrite errno before it is logged.
    const int err = errno;
    // Closing flushes buffered bytes, so a full disk may show only here; ok is tested last so that
    // the file is closed even after a failed write.
    if (file && std::fclose(file) != 0 && ok) {
        if (!reported_) QV_LOG("host: analytics log %s could not be written", path_.c_str());
        reported_ = true;
        return;
    }
    if (!ok && !reported_) {
        QV_LOG("host: analytics log %s could not be written: %s", path_.c_str(), std::strerror(err));
        reported_ = true;
    }
}

}  // namespace qvhost
