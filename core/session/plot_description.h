// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_rules.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace prismara {

// What one Make Plot changes on the plot, in the order the changes are made. Make Plot may
// stop part-way on purpose: the X axis then changes and everything else stays as it was.
struct XAxisChange {
    std::string title;
    std::optional<double> min; // each set in this order: min, span, desired tick increment
    std::optional<double> span;
    std::optional<double> increment;
    std::optional<bool> titleShow; // set last
};

struct PlotSeries {
    std::vector<double> x;
    std::vector<double> y;
};

// The channels, legend and Y axis; present only when Make Plot got that far.
struct PlotContent {
    std::optional<double> yIntensitySpan; // intensity traces: the Y span, before the roles
    PlotRoles roles;
    std::array<PlotSeries, kPlotChannelCount> series; // every channel is emptied, then fed these
};

// An X interval of the plot where a side's points cannot be trusted, to be shaded behind the
// trace: a maximal run of over-exposed or too-dark points, or of ratio points beyond what the
// photographs can measure, in the plot's X units (point index, or nm), widened by half a point
// spacing on each side so that a single point shows.
struct ShadedRange {
    // BeyondRange: the sample's light there lies within the noise, so the absorbance is only a
    // lower bound (a ratio trace's range; its side is the sample's).
    enum class Kind { OverExposed, TooDark, BeyondRange };
    double from = 0; // from < to
    double to = 0;
    Kind kind = Kind::OverExposed;
    Side side = Side::Sample;
};

// What a note is about, so that a view can show the most important first and key a note to
// the shading it explains.
enum class NoteRole {
    Caution, // the plot may be wrong: an end, a band, a photograph missing, a fit dropped
    Trust,   // where the numbers cannot be trusted, and how a fit or the ratio was made
    Option,  // which options changed the numbers
};
struct NoteKey {
    NoteRole role = NoteRole::Trust;
    std::optional<ShadedRange::Kind> shading; // the shaded ranges the note describes
};

struct PlotDescription {
    std::vector<std::string> messages; // shown before the plot changes, in this order
    std::optional<XAxisChange> xAxis;
    std::optional<PlotContent> content;
    // Short lines the plot shows in one place, and the ranges it shades. The ranges, and the
    // notes but the cautions (cautions.h), only when Make Plot got to the channels.
    std::vector<std::string> notes;
    std::vector<NoteKey> noteKeys; // one a note, in the same order
    std::vector<ShadedRange> shaded;
};

// The files a plot's numbers can be written to: the export button's, the comma-separated one
// and a JCAMP-DX spectrum of the plotted trace.
enum class ExportKind { ExportFile, CsvFile, JcampFile };
struct PlotExport {
    ExportKind kind = ExportKind::ExportFile;
    std::string path; // as it was written
};

// What became of one Make Plot: what it drew and described, where its numbers were written
// and whether its peaks were asked for. The lab report tells exactly this, so it is kept with
// the plot.
struct MadePlot {
    TracePlan plan;
    PlotDescription description;
    std::vector<PlotExport> exports; // in the order written
    bool peaksUsed = false;
};

} // namespace prismara
