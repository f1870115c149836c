// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_result.h"

#include <string>

namespace prismara {

// Replaces the file at `path` by `text`: written to a new file in the same folder first and
// then renamed over the old one, so a failure at any point leaves the old file as it was.
// A replaced file keeps its permissions; a read-only file or a folder is refused. A path
// naming a device or a pipe is written to directly, as it cannot be replaced.
FileResult ReplaceFile(const std::string& path, const std::string& text);

} // namespace prismara
