// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace prismara {

// The core never shows anything itself: the windows turn these into message boxes,
// the command-line tool into lines on stderr, and tests record them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace prismara
