// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "band_ends.h"
#include "dispersion_fit.h"
#include "file_result.h"
#include "line_identification.h"
#include "line_snapping.h"
#include "spectrum.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace prismara {

// A side's calibration from reference lines, kept as a small JSON file (UTF-8, the same in
// every locale; doubles in their shortest form that reads back to the same double):
//
//   {
//     "format": "Prismara calibration",       always this text
//     "version": 3,                           this reader reads versions 1 to 3
//     "date": "2024-06-11T14:05:09Z",         when it was made, UTC (ISO 8601)
//     "photograph": {"width": 1600, "height": 1200},   pixels; the calibration holds only
//                                             for photographs of this size
//     "band": {
//       "blue": [120, 340],                   the blue end point x, y (pixels)
//       "red": [880, 352],                    the red end point x, y
//       "width": 5                            the band width when it was made: shown, never
//                                             applied (one width serves both sides)
//     },
//     "fit": {
//       "degree": 2,                          1, 2 or 3
//       "points": 761,                        N: the run of points the two end points give,
//                                             Round(distance) + 1
//       "coefficients": [544.1, 181.7, -5.9], c0 .. c_degree (nm) of the polynomial in
//                                             t = (i - m) / m, m = (N - 1) / 2 (dispersion_fit.h)
//       "covariance": [0.01, 0, ...],         the coefficients' covariance (nm^2), (degree + 1)^2
//                                             numbers row by row, or null when not known
//       "bend": [0.1, 0, -0.2, 0.05],         the next degree's fit less this one (nm),
//                                             degree + 2 numbers, or null; with the covariance
//                                             it gives u(wavelength) (WavelengthUncertainty).
//                                             Neither is in versions 1 and 2.
//       "lines": [                            at least degree + 1, at most 500
//         {"label": "Hg 435.833", "kind": "emission", "wavelength": 435.833,
//          "position": 111.86, "residual": -0.052}   "emission" (a bright line) or
//                                             "absorption" (a dip); nm, point index of its
//                                             peak, nm. Version 1 has no "kind": emission.
//       ],
//       "rms": 0.28                           nm; null when no check was possible
//     }
//   }
//
// Every key shown is needed and no other is allowed. A file larger than 64 KiB, one that is
// not JSON, nested deeper than this, of another format or version, or whose fit does not rise
// steadily over its run is refused as a whole.

inline constexpr char kCalibrationFormat[] = "Prismara calibration";
inline constexpr int kCalibrationVersion = 3;
inline constexpr std::size_t kCalibrationFileLimit = 64 * 1024; // bytes
inline constexpr int64_t kCalibrationMaxPoints = 1000000;
inline constexpr std::size_t kCalibrationMaxLines = 500;
inline constexpr int32_t kCalibrationMaxPhotographSide = 65535; // pixels

struct CalibrationFileLine {
    std::string label;
    double wavelength = 0; // nm
    double position = 0;   // point index of its peak
    double residual = 0;   // nm
    LineKind kind = LineKind::Emission;
};

struct SideCalibration {
    DispersionFit fit;
    BandEnds band;               // its width shown, never applied
    int32_t photographWidth = 0; // pixels
    int32_t photographHeight = 0;
    std::string date; // ISO 8601, UTC
    std::vector<CalibrationFileLine> lines;
    std::optional<double> rms;
};

// A line a fit went through, with its residual under that fit.
struct FittedLine {
    std::string label;
    double wavelength = 0; // nm
    double position = 0;   // point index of its peak
    double residual = 0;   // nm
};

// The one way a side's calibration is made: the fit through the lines of `kind` on the band,
// dated now. A photograph size of 0 x 0 is filled in by whoever puts it on a photograph.
SideCalibration SideCalibrationOf(const BandEnds& band, const DispersionFitResult& fit,
                                  std::span<const FittedLine> lines, LineKind kind,
                                  int32_t photographWidth, int32_t photographHeight);
// The same from an accepted identification on `spectrum`'s band.
SideCalibration SideCalibrationOf(const TSpectrum& spectrum,
                                  const LineIdentification& identification, LineKind kind,
                                  int32_t photographWidth, int32_t photographHeight);

// The current time as the file writes it, e.g. "2024-06-11T14:05:09Z".
std::string CalibrationDateNow();

std::string CalibrationText(const SideCalibration& calibration);

struct CalibrationReading {
    std::optional<SideCalibration> calibration; // all or nothing
    std::string error;                          // names the problem when there is none
    bool ok() const { return error.empty(); }
};

// Reads the text of a calibration file; refuses an empty, over-long, foreign or damaged one.
CalibrationReading ParseCalibrationText(std::string_view text);

// Reads at most kCalibrationFileLimit bytes from the file, then parses them.
CalibrationReading ReadCalibrationFile(const std::string& path);

// Writes the file safely (ReplaceFile: a failure leaves any old file as it was).
FileResult WriteCalibrationFile(const std::string& path, const SideCalibration& calibration);

// Why the calibration cannot serve a photograph of this size, or "" when it can.
std::string CalibrationSizeProblem(const SideCalibration& calibration, int32_t photographWidth,
                                   int32_t photographHeight);

} // namespace prismara
