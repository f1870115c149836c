// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace prismara {

// A spectrum as JCAMP-DX 4.24 text, the format chemistry software exchanges spectra in. The
// labels come in this order: TITLE, JCAMP-DX, DATA TYPE, (BLOCK_ID in a link file's block,)
// ORIGIN, OWNER, DATE, TIME, XUNITS, YUNITS, FIRSTX, LASTX, XFACTOR, YFACTOR, NPOINTS,
// FIRSTY (equal steps only), the $PRISMARA labels, then the data table and END. Numbers are
// written as the export writes them (FormatGeneral15 with "."), XFACTOR and YFACTOR are 1,
// every line holds at most kJcampLineLimit characters before its CR LF.

// Who wrote the file, and when.
struct JcampOrigin {
    std::string origin; // ##ORIGIN=
    std::string owner;  // ##OWNER=; kJcampNoOwner when empty, as the label needs a value
    std::string date;   // YY/MM/DD
    std::string time;   // HH:MM:SS
};

// What ##OWNER= says of a spectrum nobody is named for: JCAMP-DX's words for one anybody may
// use.
inline constexpr const char* kJcampNoOwner = "PUBLIC DOMAIN";

// The origin of a file `programName` writes now for `owner` (the student's line when known):
// the program and its version, the local date and time.
JcampOrigin JcampOriginNow(const std::string& programName, const std::string& owner = "");

// One spectrum: the points kept, X in nm and increasing.
struct JcampSpectrum {
    std::string title;
    std::string yUnits; // ABSORBANCE, TRANSMITTANCE or ARBITRARY UNITS
    std::vector<double> x;
    std::vector<double> y;
    // "##$PRISMARA <name>=<value>" labels: how the numbers were made.
    std::vector<std::pair<std::string, std::string>> prismara;
    // "$$" comment lines just before the data table (e.g. which points were left out).
    std::vector<std::string> comments;
};

inline constexpr std::size_t kJcampLineLimit = 80;
// How closely each step must equal (LASTX - FIRSTX) / (NPOINTS - 1), relative to it, for the
// X++(Y..Y) table, whose readers compute each X from that step.
inline constexpr double kJcampEqualStepTolerance = 1e-9;

// Whether `x` (at least two points) can be written as X++(Y..Y).
bool HasEqualSteps(std::span<const double> x);

// A file of one spectrum: ##XYDATA=(X++(Y..Y)) with ##FIRSTY when HasEqualSteps, otherwise
// ##XYPOINTS=(XY..XY), one pair a line.
std::string JcampText(const JcampSpectrum& spectrum, const JcampOrigin& origin);

// A link file (##DATA TYPE=LINK, ##BLOCKS=n) holding each spectrum as a block, BLOCK_ID 1..n.
std::string JcampLinkText(const std::string& title, std::span<const JcampSpectrum> blocks,
                          const JcampOrigin& origin);

} // namespace prismara
