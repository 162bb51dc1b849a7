// Analytics in a page: each event goes to the browser's console as its JSON line, and to the
// same analytics.jsonl in the data directory as on the desktop (kept in IndexedDB with it).
#include "host/AnalyticsLog.h"

#include <emscripten.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace qvhost {

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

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
    const std::string text = line(seconds, event);
    emscripten_log(EM_LOG_CONSOLE, "analytics %s", text.c_str());
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    const bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                    std::fputc('\n', file) != EOF;
    const int err = errno;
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
