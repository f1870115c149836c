// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace prismara {

// What every writer of a file returns: the failure, naming the file and the system's reason,
// or nothing.
struct FileResult {
    std::string error;
    bool ok() const { return error.empty(); }
};

// "Could not write "<path>": <reason>."
std::string FileErrorText(const std::string& path, int errorNumber);

// Writes all of `text` to an open descriptor, going on after short writes and signals.
// Returns 0, or the errno of the failure.
int WriteAllToDescriptor(int fd, std::string_view text);

} // namespace prismara
