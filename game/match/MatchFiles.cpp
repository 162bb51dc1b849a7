/*
 * Loads a named JSON file from the config folder in stages (existence, content, parsing), logs the
 * stage that failed, and words the log line of a refused value.
 */
#include "game/match/MatchFiles.h"

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"

namespace MatchFiles {

bool read(const std::string& name, rapidjson::Document& doc) {
    const std::string file = "config/" + name + ".json";
    auto& fu = qv::FileUtils::getInstance();
    if (!fu.isFileExist(file)) {
        QV_LOG("error: config json file is not exit");
        return false;
    }
    std::string data;
    if (!fu.readFile(file, data)) {
        QV_LOG("error: can not parse config json file data");
        return false;
    }
    const std::string shortName = name + ".json";
    if (const auto problem = MatchFileReader::parse(data, shortName.c_str(), doc)) {
        // Text that parses but is refused for another reason, such as a root that is no object,
        // logs the problem line alone.
        if (doc.HasParseError()) QV_LOG("error: can not parse config json file data");
        QV_LOG("error: %s", problem->text().c_str());
        return false;
    }
    return true;
}

void logRefused(const MatchFileReader::Problem& problem, const char* refused) {
    QV_LOG("Error: MatchConfig %s; %s", problem.text().c_str(), refused);
}

}  // namespace MatchFiles
