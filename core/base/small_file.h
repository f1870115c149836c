// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace prismara {

// The text of a small file, read whole: a calibration or a series file.
struct SmallFileReading {
    // At most `limit` + 1 bytes: one byte beyond the limit tells an oversized file without
    // reading all of it.
    std::string text;
    std::string error; // "Could not read "<path>": <reason>."
    bool ok() const { return error.empty(); }
};

// Reads a regular file. A folder, a pipe or a device is refused without waiting on it, so a
// FIFO chosen by mistake cannot hang the program.
SmallFileReading ReadSmallFile(const std::string& path, std::size_t limit);

} // namespace prismara
