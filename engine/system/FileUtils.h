// Finding and reading the game's files. Asset names ("config/Level1.json") are resolved
// against an ordered list of search paths; the writable directory holds what the game saves.
#pragma once

#include <string>
#include <vector>

namespace qv {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Directories tried in order; each is stored with a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file for name, or "" when none; an absolute name is checked as is.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file reads; a missing or unreadable file logs a line and gives false / "".
    bool readFile(const std::string& name, std::string& out) const;
    std::string getStringFromFile(const std::string& name) const;

    // Always ends with '/'. Created on set when missing.
    const std::string& getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);

    // Replaces fullPath's content through a temporary file in the same directory and a rename,
    // so a crash mid-write leaves either the old or the new content, never a torn file.
    static bool writeFileAtomically(const std::string& fullPath, const std::string& data);

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace qv
