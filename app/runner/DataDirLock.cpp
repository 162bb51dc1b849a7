#include "app/runner/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace runner {

bool DataDirLock::acquire(const std::string& dir, std::string& error) {
    release();
    const std::string path = (std::filesystem::path(dir) / kFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the data directory \"" + dir + "\" cannot be locked: " + std::strerror(errno);
        return false;
    }
    // The lock belongs to this open file, so a second session in the same process is refused
    // as another process would be.
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        error = "the data directory \"" + dir + "\" " +
                (why == EWOULDBLOCK ? std::string("is in use by another game")
                                    : std::string("cannot be locked: ") + std::strerror(why));
        return false;
    }
    fd_ = fd;
    return true;
}

void DataDirLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the file drops its lock
    fd_ = -1;
}

}  // namespace runner
