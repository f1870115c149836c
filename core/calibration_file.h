// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispersion_fit.h"
#include "export_file.h"
#include "line_snapping.h"
#include "spectrum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prismara {

// A side's calibration from reference lines as a small text file, the same in every locale
// (numbers always with "."), lines ending in LF (CR LF is accepted when reading):
//
//   Prismara calibration 1
//   degree=2                                    1, 2 or 3
//   coefficients=544.1 181.7 -5.9               c0 .. c_degree in t (dispersion_fit.h),
//                                               17 significant digits
//   points=800                                  N, the run the index is counted in
//   blue=120,340                                the side's blue point x,y (pixels)
//   red=880,352                                 the side's red point x,y
//   width=5                                     the band width (pixels)
//   line=435.833 111.86 -0.052 Hg 435.833       wavelength, peak index, residual (nm), label;
//                                               one per line used, at least degree + 1
//   rms=0.28                                    nm, or "none" when no check was possible
//   end
//
// The keys come in this order; unknown, repeated or missing keys, text after "end", and a
// fit that does not rise steadily over the run make the file damaged.

inline constexpr char kCalibrationHeader[] = "Prismara calibration 1";
inline constexpr std::size_t kCalibrationFileLimit = 64 * 1024; // bytes
inline constexpr int64_t kCalibrationMaxPoints = 1000000;
inline constexpr std::size_t kCalibrationMaxLines = 500;

struct CalibrationFileLine {
    std::string label;
    double wavelength = 0; // nm
    double position = 0;   // point index of its peak
    double residual = 0;   // nm
};

struct SideCalibration {
    DispersionFit fit;
    int32_t blueX = 0, blueY = 0, redX = 0, redY = 0;
    int32_t spectrumWidth = 1;
    std::vector<CalibrationFileLine> lines;
    std::optional<double> rms;
};

// The calibration of `spectrum`'s side from a successful line calibration (which must hold
// a fit), with the side's points and band width.
SideCalibration SideCalibrationOf(const TSpectrum& spectrum, const LineCalibration& calibration);

std::string CalibrationText(const SideCalibration& calibration);

struct CalibrationReading {
    std::optional<SideCalibration> calibration; // all or nothing
    std::string error;                          // names the problem when there is none
};

// Reads the text of a calibration file; refuses an empty, over-long, truncated or damaged one.
CalibrationReading ParseCalibrationText(std::string_view text);

// Reads at most kCalibrationFileLimit bytes from the file, then parses them.
CalibrationReading ReadCalibrationFile(const std::string& path);

// Writes the file safely (ReplaceFile: a failure leaves any old file as it was).
FileResult WriteCalibrationFile(const std::string& path, const SideCalibration& calibration);

} // namespace prismara
