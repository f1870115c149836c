// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prismara {

namespace {

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes to something that is not a regular file (a device, a pipe) in place.
FileResult WriteInPlace(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {FileErrorText(path, errno)};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = WriteAllToDescriptor(fd, text);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return {FileErrorText(path, error)};
    return {};
}

} // namespace

FileResult ReplaceFile(const std::string& path, const std::string& text) {
    // A link is followed, so that the file it names is replaced and the link kept.
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    mode_t mode = 0666;
    if (exists) {
        if (S_ISDIR(info.st_mode))
            return {FileErrorText(path, EISDIR)};
        if (!S_ISREG(info.st_mode))
            return WriteInPlace(target, text);
        // Renaming would succeed over a read-only file; its protection is respected instead.
        if (::access(target.c_str(), W_OK) != 0)
            return {FileErrorText(path, errno)};
        mode = info.st_mode & 07777;
    }

    const std::string stem = Folder(target) + "/." + BaseName(target) + ".";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        // 0666 lets the umask decide the permissions of a new file, as for any other.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return {FileErrorText(path, errno)};

    int error = WriteAllToDescriptor(fd, text);
    if (error == 0 && exists && ::fchmod(fd, mode) != 0)
        error = errno;
    // The new content must be on disk before it takes the old file's place.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return {FileErrorText(path, error)};
    }
    return {};
}

} // namespace prismara
