// SPDX-License-Identifier: GPL-3.0-or-later
#include "small_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prismara {

namespace {

// Reads a whole regular file into memory through POSIX calls and returns either its text or a
// sentence saying why not. The file is opened first and then examined through its descriptor, so
// the type check and the reads concern the same file. Failures after the open close the descriptor
// before they return.
SmallFileReading CouldNotRead(const std::string& path, const std::string& reason) {
    return {{}, "Could not read \"" + path + "\": " + reason + "."};
}

} // namespace

SmallFileReading ReadSmallFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once; the type check below
    // then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return CouldNotRead(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return CouldNotRead(path, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            return CouldNotRead(path, std::strerror(EISDIR));
        return CouldNotRead(path, "it is not a regular file");
    }
    std::string text(limit + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        // A read may return fewer bytes than asked for, so each one appends at `filled` until the
        // end of the file or a full buffer.
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return CouldNotRead(path, std::strerror(error));
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(filled);
    return {std::move(text), {}};
}

} // namespace prismara
