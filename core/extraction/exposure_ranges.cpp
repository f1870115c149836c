// SPDX-License-Identifier: GPL-3.0-or-later
#include "exposure_ranges.h"

#include "number_format.h"

#include <algorithm>

namespace prismara {

namespace {

std::string Note(const std::string& side, const char* what, const std::vector<PointRun>& runs,
                 const TSpectrum& spectrum, char separator, const char* consequence) {
    const std::span<const double> wavelength(spectrum.Wavelength);
    return side + " " + what + " at " + RunsText(runs, wavelength, separator) + ": " + consequence;
}

} // namespace

std::vector<PointRun> FlaggedRuns(const std::vector<PointFlags>& flags, bool PointFlags::*flag) {
    return RunsWhere(static_cast<int>(flags.size()), [&](int i) { return flags[i].*flag; });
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
