// SPDX-License-Identifier: GPL-3.0-or-later
// The session's listeners: told once, at the end of the outermost batch, what changed.
#include "measurement_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace prismara;

namespace {

// Checks how a session gathers the changes made inside nested batches into one SessionChange and
// hands it to its listeners. The recording listener keeps what it is told, in order, and the tests
// compare that record with four expected flags. One test nests batches by hand, a parameterised
// one runs a single command per case inside a batch, and the last assigns another session while a
// batch is open. In each, the record is read after the batch's scope has closed, because that is
// when the telling happens.
class RecordingListener : public SessionListener {
public:
    void sessionChanged(const SessionChange& change) override { told.push_back(change); }
    std::vector<SessionChange> told;
};

// The flags are in the order values, plot, saved, replaced, so {true, false, true, false} reads as
// changed values and a changed saved state, with no plot and no replacement.
struct Told {
    bool values, plot, saved, replaced;
};

bool operator==(const SessionChange& a, const Told& b) {
    return a.values == b.values && a.plot == b.plot && a.saved == b.saved &&
           a.replaced == b.replaced;
}

struct ChangeCase {
    const char* name;
    std::function<void(MeasurementSession&)> command;
    std::vector<Told> told; // none, or the one change told
};

// GoogleTest prints a failing parameter through this operator; without it the case would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ChangeCase& c) {
    return out << c.name;
}

class SessionChanges : public ::testing::TestWithParam<ChangeCase> {};

} // namespace

TEST(SessionListener, ToldOnceWhenTheOutermostBatchEnds) {
    MeasurementSession session(EditionSettings::current());
    RecordingListener listener;
    session.addListener(listener);
    {
        // The batch needs a name: an unnamed temporary would end at the semicolon, and the
        // commands below would run outside it.
        const MeasurementSession::Batch outer(session);
        session.setBandWidth(5);
        {
            // This batch closes first, while the outer one is still open, so its end must tell
            // nothing.
            const MeasurementSession::Batch inner(session);
            session.setTrace(Trace::Absorbance);
        }
        EXPECT_TRUE(listener.told.empty()); // in the middle of a command
        session.setWavelengths(Side::Sample, 410, 700);
    }
    // An ASSERT, because told[0] below must not be read from an empty vector.
    ASSERT_EQ(listener.told.size(), 1u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE(listener.told[0] == (Told{true, false, true, false}));
    // Nothing changed: nothing told.
    { const MeasurementSession::Batch nothing(session); }
    EXPECT_EQ(listener.told.size(), 1u);
    // Removed, it hears no more.
    session.removeListener(listener);
    {
        const MeasurementSession::Batch batch(session);
        session.setBandWidth(7);
    }
    EXPECT_EQ(listener.told.size(), 1u);
}

TEST_P(SessionChanges, EachCommandIsToldAsWhatItChanged) {
    const ChangeCase& c = GetParam();
    MeasurementSession session(EditionSettings::current());
    session.setTrustChecks(true);
    // Starts from a saved state, so that a command that leaves unsaved work shows up in the saved
    // flag.
    session.markSaved();
    RecordingListener listener;
    session.addListener(listener);
    { const MeasurementSession::Batch start(session); } // what the listener has seen
    // The empty batch above delivers whatever the set-up left pending; clearing the record leaves
    // the command's own change to be counted.
    listener.told.clear();
    {
        const MeasurementSession::Batch batch(session);
        c.command(session);
    }
    ASSERT_EQ(listener.told.size(), c.told.size());
    if (!c.told.empty()) {
        EXPECT_TRUE(listener.told[0] == c.told[0]);
    }
}

// The first case relies on a new session having a band width of 1. The lambda at the end turns
// each case's name into the test's name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Session, SessionChanges,
    ::testing::Values(
        ChangeCase{"the_same_width_again", [](MeasurementSession& s) { s.setBandWidth(1); }, {}},
        ChangeCase{"another_end",
                   [](MeasurementSession& s) { s.setRedEnd(Side::Reference, 30, 4); },
                   {{true, false, true, false}}},
        ChangeCase{"changed_and_changed_back",
                   [](MeasurementSession& s) {
                       s.setTrace(Trace::Absorbance);
                       s.setTrace(Trace::SampleIntensity);
                   },
                   {{true, false, true, false}}}, // a change all the same, unsaved
        ChangeCase{"saved_in_a_file",
                   [](MeasurementSession& s) { s.markSavedAs("dye.json"); },
                   {{false, false, true, false}}},
        ChangeCase{"a_make_plot",
                   [](MeasurementSession& s) { s.makePlot(); },
                   {{false, true, false, false}}},
        ChangeCase{"an_export_of_the_plot",
                   [](MeasurementSession& s) {
                       // Plot and export share one batch, and the flags expected are those of a
                       // plot alone: recording an export adds none.
                       s.makePlot();
                       s.recordExport(ExportKind::ExportFile, "numbers.txt");
                   },
                   {{false, true, false, false}}},
        ChangeCase{
            "another_measurement",
            [](MeasurementSession& s) { s = MeasurementSession(EditionSettings::current()); },
            {{true, true, true, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another measurement assigned to the session keeps its listeners and open batches.
TEST(SessionListener, AnotherMeasurementKeepsTheListeners) {
    MeasurementSession session(EditionSettings::current());
    RecordingListener listener;
    session.addListener(listener);
    {
        const MeasurementSession::Batch batch(session);
        MeasurementSession restored(EditionSettings::current());
        restored.setBandWidth(9);
        // The open batch belongs to the session assigned to, so the assignment must bring in the
        // band width of 9 yet leave that batch and the listener in place.
        session = std::move(restored);
        EXPECT_EQ(session.bandWidth(), 9);
        EXPECT_TRUE(listener.told.empty());
    }
    ASSERT_EQ(listener.told.size(), 1u);
    EXPECT_TRUE(listener.told[0].replaced);
    {
        const MeasurementSession::Batch batch(session);
        session.setBandWidth(3);
    }
    ASSERT_EQ(listener.told.size(), 2u);
    // The replaced flag has to be reset once told, or this plain edit would be reported as another
    // measurement.
    EXPECT_FALSE(listener.told[1].replaced);
}
