// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_result.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace prismara {

// Words a failed write as a message and writes a whole buffer to a descriptor, returning an errno
// value that the message can explain.
std::string FileErrorText(const std::string& path, int errorNumber) {
    return "Could not write \"" + path + "\": " + std::strerror(errorNumber) + ".";
}

int WriteAllToDescriptor(int fd, std::string_view text) {
    const char* p = text.data();
    size_t remaining = text.size();
    while (remaining > 0) {
        const ssize_t n = ::write(fd, p, remaining);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A zero return sets no errno, and retrying it could loop forever.
        if (n == 0)
            return EIO;
        p += n;
        remaining -= static_cast<size_t>(n);
    }
    return 0;
}

} // namespace prismara
