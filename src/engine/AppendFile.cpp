#include "engine/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::FILE* OpenAppendFile(const std::string& path, std::string* error, std::uint64_t rotateAtBytes) {
    std::string ignored;
    if (!error) error = &ignored;
    // O_NONBLOCK: opening a FIFO without a reader would otherwise wait for ever.
    constexpr int kFlags = O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    int fd = -1;
    bool readable = false;
    struct stat st {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | kFlags, 0644);
        // A file we may write but not read still takes lines; only the torn-line check is skipped.
        readable = fd >= 0;
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | kFlags, 0644);
        if (fd < 0) {
            *error = errno == ELOOP ? "a symbolic link, not a file of its own" : std::strerror(errno);
            return nullptr;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            *error = "not a regular file";
            ::close(fd);
            return nullptr;
        }
        if (attempt > 0 || rotateAtBytes == 0 || static_cast<std::uint64_t>(st.st_size) <= rotateAtBytes) break;
        // Too large: it becomes the one older file, and a new one starts.
        ::close(fd);
        if (::rename(path.c_str(), (path + ".1").c_str()) != 0) {
            *error = std::string("cannot rotate it: ") + std::strerror(errno);
            return nullptr;
        }
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (readable && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n' && ::write(fd, "\n", 1) != 1) {
            *error = std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

}  // namespace engine
