// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_runs.h"

#include "number_format.h"

#include <algorithm>

namespace prismara {

namespace {

// A long list of ranges helps nobody; the first few say where to look.
constexpr size_t kRangesNamed = 3;

std::string Points(int n) {
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

// Both ends of the run are used as indexes unchecked, so they must lie inside `wavelength`. A run
// of one point shows a single wavelength.
std::string Range(std::span<const double> wavelength, const PointRun& run, char separator) {
    const std::string first = FormatWavelength(wavelength[size_t(run.first)], separator);
    if (run.first == run.last)
        return first + " nm";
    return first + "\u2013" + FormatWavelength(wavelength[size_t(run.last)], separator) + " nm";
}

} // namespace

std::string RunsText(const std::vector<PointRun>& runs, std::span<const double> wavelength,
                     char separator) {
    int points = 0;
    // Both ends count: a run from 3 to 5 holds 3 points.
    for (const PointRun& run : runs)
        points += run.last - run.first + 1;
    std::string text = Points(points) + ", ";
    const size_t named = std::min(runs.size(), kRangesNamed);
    for (size_t j = 0; j < named; ++j) {
        // "and" precedes the last range only when none is left out: three runs read "A, B and C",
        // while five read "A, B, C and 2 more ranges", whose "and" is added after the loop.
        if (j > 0)
            text += j + 1 == named && runs.size() == named ? " and " : ", ";
        text += Range(wavelength, runs[j], separator);
    }
    if (runs.size() > named) {
        const size_t more = runs.size() - named;
        text += " and " + std::to_string(more) + (more == 1 ? " more range" : " more ranges");
    }
    return text;
}

} // namespace prismara
