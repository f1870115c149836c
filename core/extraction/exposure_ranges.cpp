// SPDX-License-Identifier: GPL-3.0-or-later
#include "exposure_ranges.h"

#include "number_format.h"

#include <algorithm>

namespace prismara {

namespace {

// A long list of ranges helps nobody; the first few say where to look.
constexpr size_t kRangesNamed = 3;

std::string Points(int n) {
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

std::string Range(const TSpectrum& spectrum, const PointRun& run, char separator) {
    const std::string first = FormatWavelength(spectrum.Wavelength[run.first], separator);
    if (run.first == run.last)
        return first + " nm";
    return first + "\u2013" + FormatWavelength(spectrum.Wavelength[run.last], separator) + " nm";
}

std::string Note(const std::string& side, const char* what, const std::vector<PointRun>& runs,
                 const TSpectrum& spectrum, char separator, const char* consequence) {
    int points = 0;
    for (const PointRun& run : runs)
        points += run.last - run.first + 1;
    std::string text = side + " " + what + " at " + Points(points) + ", ";
    const size_t named = std::min(runs.size(), kRangesNamed);
    for (size_t j = 0; j < named; ++j) {
        if (j > 0)
            text += j + 1 == named && runs.size() == named ? " and " : ", ";
        text += Range(spectrum, runs[j], separator);
    }
    if (runs.size() > named) {
        const size_t more = runs.size() - named;
        text += " and " + std::to_string(more) + (more == 1 ? " more range" : " more ranges");
    }
    return text + ": " + consequence;
}

} // namespace

std::vector<PointRun> FlaggedRuns(const std::vector<PointFlags>& flags, bool PointFlags::*flag) {
    std::vector<PointRun> runs;
    const int n = static_cast<int>(flags.size());
    for (int i = 0; i < n; ++i) {
        if (!(flags[i].*flag))
            continue;
        if (!runs.empty() && runs.back().last == i - 1)
            runs.back().last = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

std::vector<std::string> ExposureNotes(const std::string& side, const TSpectrum& spectrum,
                                       const ExtractionDetails& details, char decimalSeparator) {
    // Only points the record holds have wavelengths to name.
    const size_t valid = static_cast<size_t>(std::clamp(spectrum.Count, 0, spectrum.capacity()));
    std::vector<PointFlags> flags(
        details.flags.begin(),
        details.flags.begin() + static_cast<std::ptrdiff_t>(std::min(valid, details.flags.size())));
    std::vector<std::string> notes;
    const std::vector<PointRun> over = FlaggedRuns(flags, &PointFlags::overExposed);
    if (!over.empty())
        notes.push_back(Note(side, "over-exposed", over, spectrum, decimalSeparator,
                             "its intensities there are too low, so absorbance computed with "
                             "it is wrong there. Take the photograph with less light or a "
                             "shorter exposure."));
    const std::vector<PointRun> dark = FlaggedRuns(flags, &PointFlags::tooDark);
    if (!dark.empty())
        notes.push_back(Note(side, "too dark", dark, spectrum, decimalSeparator,
                             "there its intensities are mostly noise, so absorbance computed "
                             "with it is unreliable there."));
    return notes;
}

} // namespace prismara
