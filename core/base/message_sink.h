// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace prismara {

// The core never shows anything itself: the windows turn these into message boxes,
// the command-line tool into lines on stderr, and tests record them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const std::string& text) = 0;
};

// Keeps every message in order, for a caller that shows them later, as a list, or not at all.
class CollectingSink : public MessageSink {
public:
    CollectingSink() = default;
    // Collects into a list of the caller's (a result's messages) instead of `lines`.
    explicit CollectingSink(std::vector<std::string>& into) : into_(&into) {}
    void showMessage(const std::string& text) override { (into_ ? *into_ : lines).push_back(text); }

    std::vector<std::string> lines;

private:
    std::vector<std::string>* into_ = nullptr;
};

} // namespace prismara
