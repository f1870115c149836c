// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace prismara {

// Reference wavelengths for calibrating a side from a lamp (or the sun) of known lines.
// All wavelengths are in nm in standard air, as a spectrometer in a classroom sees them,
// within the visible range (about 380 to 750 nm).

enum class LineKind {
    Emission,  // bright lines: find the peaks of the intensity
    Absorption // dark lines: find the peaks of the negated intensity
};

struct SpectralLine {
    std::string_view name; // the emitter or the line's letter, e.g. "Hg", "Tb", "D1 Na"
    double wavelength;     // nm, air
    double uncertainty;    // nm: the table's own precision for atomic lines, +-0.5 nm for the
                           // phosphor bands, whose maximum moves with the host crystal
    // Lines of one set that share a non-zero blend number lie so close that a student's
    // spectrometer often shows them as one peak. They are used one by one only where the
    // spectrum shows a separate peak for each at the expected spacing, otherwise as a
    // single line at their mean (see line_snapping.h).
    int blend = 0;
    // How strongly a camera's R+G+B records the line beside the set's others (0 to 1): the
    // line's brightness in the lamp times the camera's response there, as identification
    // weighs the lines that land on a peak.
    double strength = 1.0;
    // A broad or crowded feature that helps recognise the lamp's pattern but is too vague a
    // place to be fitted.
    bool patternOnly = false;
    // Where a camera that cannot separate a blend's parts sees their single peak, when that is
    // not their mean (a narrow bright line beside a broad faint band); 0: the mean.
    double seenAs = 0;
};

struct LineSet {
    std::string_view key;   // short, stable name for files and the command line
    std::string_view title; // for people
    LineKind kind;
    std::span<const SpectralLine> lines; // in increasing wavelength
    // Too few lines to calibrate from: they only check a calibration made otherwise.
    bool checkOnly = false;
};

// Mercury, fluorescent lamp, neon, hydrogen, helium, sodium, sun, green laser pointer (in
// that order).
std::span<const LineSet> LineSets();

// The set with this key, or nullptr.
const LineSet* FindLineSet(std::string_view key);

} // namespace prismara
