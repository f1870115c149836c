// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prismara {

// What changed in a session since its listeners were last told.
struct SessionChange {
    bool values = false;   // what Make Plot would show or a measurement file holds (revision())
    bool plot = false;     // a Make Plot was made, or what became of it (exports, Peaks)
    bool saved = false;    // unsaved work appeared or went, or the file it is kept in changed
    bool replaced = false; // another measurement took the session's place
    bool any() const { return values || plot || saved || replaced; }
};

// A view of a session: told once at the end of each batch of commands that changed it
// (MeasurementSession::Batch), never in the middle of one.
class SessionListener {
public:
    virtual void sessionChanged(const SessionChange& change) = 0;

protected:
    ~SessionListener() = default;
};

// The session's listeners and what they were last told. They belong to the session object, not
// to the measurement: a session assigned another measurement keeps its listeners and its open
// batches, and tells them the whole measurement was replaced.
class SessionAudience {
public:
    // What a session looks like to its listeners, to tell what changed.
    struct Snapshot {
        std::uint64_t revision = 0;
        bool unsaved = false;
        std::string fileName;
        // The plot's record: how many Make Plots, and the current one's exports and Peaks.
        std::uint64_t plotsMade = 0;
        std::size_t exports = 0;
        bool peaksUsed = false;
        bool samePlotRecord(const Snapshot& other) const {
            return plotsMade == other.plotsMade && exports == other.exports &&
                   peaksUsed == other.peaksUsed;
        }
    };

    SessionAudience() = default;
    SessionAudience(const SessionAudience&) {}
    SessionAudience(SessionAudience&&) noexcept {}
    SessionAudience& operator=(const SessionAudience&) {
        replaced_ = true;
        return *this;
    }
    SessionAudience& operator=(SessionAudience&&) noexcept {
        replaced_ = true;
        return *this;
    }
    ~SessionAudience() = default;

    void add(SessionListener& listener) { listeners_.push_back(&listener); }
    void remove(SessionListener& listener) { std::erase(listeners_, &listener); }

    void open() { ++depth_; }
    // Closes a batch; true when it was the outermost and the listeners may be told.
    bool close() { return --depth_ == 0 && !telling_; }
    // Tells every listener what differs between `now` and what they were told last; a listener
    // that changes the session meanwhile is heard after the others, in another round.
    template <typename Take> void tell(Take snapshot) {
        telling_ = true;
        for (int round = 0; round < 8; ++round) {
            const Snapshot now = snapshot();
            SessionChange change;
            change.values = now.revision != told_.revision;
            change.plot = !now.samePlotRecord(told_);
            change.saved = now.unsaved != told_.unsaved || now.fileName != told_.fileName;
            change.replaced = replaced_;
            if (change.replaced)
                change.values = change.plot = change.saved = true;
            replaced_ = false;
            told_ = now;
            if (!change.any())
                break;
            for (std::size_t i = 0; i < listeners_.size(); ++i)
                listeners_[i]->sessionChanged(change);
        }
        telling_ = false;
    }

private:
    std::vector<SessionListener*> listeners_;
    Snapshot told_;
    int depth_ = 0;
    bool telling_ = false;
    bool replaced_ = false;
};

} // namespace prismara
