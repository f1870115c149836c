// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_sink.h"

namespace prismara::testing {

void RecordingSink::showMessage(const std::string& text) { messages.push_back(text); }

} // namespace prismara::testing
