/*
 * Maps asset names to paths and does whole-file reads and durable writes. Every read goes through
 * fullPathForFilename(), so the search order decides which copy of a file is used; writing takes a
 * full path and skips the search. The search list and writable directory are plain members without
 * a lock.
 */
#include "engine/system/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {
std::string withSlash(std::string p) {
    // An empty path stays empty, so as a search path it means the current directory instead of the
    // root.
    if (!p.empty() && p.back() != '/') p.push_back('/');
    return p;
}
bool isRegularFile(const std::string& p) {
    std::error_code ec;
    // The error_code overload gives false on a failed lookup instead of throwing. Directories do
    // not count as files.
    return fs::is_regular_file(p, ec);
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
    std::error_code ec;
    writablePath_ = withSlash(fs::temp_directory_path(ec).string());
    // temp_directory_path() gives an empty path on error, and withSlash() leaves that empty.
    if (writablePath_.empty()) writablePath_ = "/tmp/";
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string{};
    // The first match wins: with "mod/" before "base/", "a.png" comes from "mod/a.png" if that
    // exists, otherwise from "base/a.png".
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    // The bare relative name is a fallback for an empty list; once any search path is set, the
    // current directory is not tried implicitly.
    if (searchPaths_.empty() && isRegularFile(name)) return name;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::readFile(const std::string& name, std::string& out) const {
    out.clear();
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        QV_LOG("FileUtils: file not found: %s", name.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        QV_LOG("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    // One read into a string of the file's size: level files are parsed at every start.
    in.seekg(0, std::ios::end);
    // A failed tellg() gives -1, so the size stays signed until it is checked; cast to size_t
    // first, it would become a huge resize.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        QV_LOG("FileUtils: read error in %s", path.c_str());
        return false;
    }
    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and counts as success with an empty string. A short read sets
    // the fail bit and discards the partial content.
    if (size > 0 && !in.read(out.data(), size)) {
        QV_LOG("FileUtils: read error in %s", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    // The result is dropped, so a missing file and an empty one both give ""; use readFile() to
    // tell them apart.
    readFile(name, s);
    return s;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir);
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    if (ec) QV_LOG("FileUtils: cannot create writable directory %s: %s", writablePath_.c_str(), ec.message().c_str());
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data) {
    const std::string tmp = fullPath + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        QV_LOG("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // write() may take fewer bytes than asked: if it takes 4 of 10, the next round sends the
        // remaining 6 from offset 4.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            QV_LOG("FileUtils: write failed on %s: %s", tmp.c_str(), std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on
    // incomplete content. If the sync fails, the rename is not tried and the old file stays.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        QV_LOG("FileUtils: cannot replace %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring back the old file.
    const auto slash = fullPath.find_last_of('/');
    // "save/a.json" gives "save/", and a name without a slash gives ".".
    const std::string dir = slash == std::string::npos ? "." : fullPath.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new content is in place, so failing to open the directory does not turn the
    // result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace qv
