// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_sink.h"

#include <string>
#include <vector>

namespace prismara::testing {

// Keeps each message text in the order it arrives, so a test can inspect them afterwards.
class RecordingSink : public MessageSink {
public:
    void showMessage(const std::string& text) override;
    std::vector<std::string> messages;
};

} // namespace prismara::testing
