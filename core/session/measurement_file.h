// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beer_lambert.h"
#include "calibration_file.h"
#include "file_result.h"
#include "sides.h"
#include "spectrum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prismara {

// A whole measurement, kept so that it can be reopened and run again: both sides' photographs
// (by path, size and SHA-256), their calibrations, the band width, the options, the plotted
// trace and abscissa, and the Beer-Lambert series. The file's keys are documented beside
// MeasurementText below.

inline constexpr char kMeasurementFormat[] = "Prismara measurement";
inline constexpr int kMeasurementVersion = 1;
inline constexpr std::size_t kMeasurementFileLimit = 1024 * 1024; // bytes

// A side's photograph as the file names it.
struct MeasurementPhotograph {
    // As written: relative to the measurement file's folder (with '/' between parts) where
    // the photograph lies below that folder, absolute otherwise.
    std::string path;
    std::uint64_t size = 0; // bytes
    std::string sha256;     // 64 lower-case hex digits
};

struct MeasurementSide {
    std::optional<MeasurementPhotograph> photograph; // none: the side has no photograph
    int32_t blueX = 0, blueY = 0, redX = 0, redY = 0;
    // The wavelengths given to the two ends (nm).
    double blueNm = kDefaultBlueWavelength, redNm = kDefaultRedWavelength;
    // A calibration from reference lines, in the calibration file's schema; none: the side
    // is calibrated by its two ends.
    std::optional<SideCalibration> fit;
};

struct Measurement {
    MeasurementSide sample;
    MeasurementSide reference;
    int32_t bandWidth = 1;
    bool linearise = false;
    bool subtractBackground = false;
    bool trustChecks = false;
    Trace trace = Trace::SampleIntensity;
    Abscissa abscissa = Abscissa::Pixel;
    BeerLambertSeries series; // wavelengthNm 0: no wavelength chosen yet

    MeasurementSide& side(Side s) { return s == Side::Sample ? sample : reference; }
    const MeasurementSide& side(Side s) const { return s == Side::Sample ? sample : reference; }
};

// The measurement file is JSON (UTF-8, the same in every locale; doubles in their shortest
// form that reads back to the same double):
//
//   {
//     "format": "Prismara measurement",       always this text
//     "version": 1,                           this reader reads version 1 only
//     "sample": SIDE,                         as below
//     "reference": SIDE,
//     "band width": 5,                        pixels across the band, 1 to 100 (both sides)
//     "options": {
//       "linearise": true,                    the extraction options (ExtractionOptions)
//       "subtract background": false,
//       "trust checks": false                 the notes and shaded ranges asked for
//     },
//     "plot": {
//       "trace": "absorbance",                "sample", "reference", "both", "transmittance"
//                                             or "absorbance"
//       "abscissa": "wavelength"              "pixel" or "wavelength"
//     },
//     "beer-lambert": {                       the series (beer_lambert.h)
//       "wavelength nm": 546.1,               above 0; null when none is chosen yet
//       "mean points": 0,                     0 or above
//       "unit": "mg/L",                       any text
//       "path length cm": 1,                  above 0; null when none is given
//       "through origin": false,
//       "standards": [
//         {"label": "S1", "concentration": 2, "absorbance": 0.213}    concentration 0 or above
//       ],
//       "unknowns": [
//         {"label": "U1", "readings": [0.331, 0.334]}                 absorbances
//       ]
//     }
//   }
//
// SIDE:
//
//   {
//     "photograph": {                         null when the side has none
//       "path": "lamp/sample.jpg",            relative to the file's folder (with '/') when the
//                                             photograph lies in or below it, else absolute;
//                                             never empty, never with a ".." part
//       "size": 1843200,                      bytes
//       "sha256": "ba7816bf...f20015ad"       64 hex digits: tells a changed photograph
//     },
//     "blue": [120, 340],                     the blue end point x, y (pixels, 0 to 65535)
//     "red": [880, 352],                      the red end point x, y
//     "wavelengths": [400.0, 720.0],          nm given to the blue and red ends: 200 to
//                                             999.9, the red at least 1 nm above the blue
//     "fit": null                             or a calibration from reference lines: a
//                                             calibration file's whole object, "format" and
//                                             "version" included (calibration_file.h)
//   }
//
// Every key shown is needed and no other is allowed. A file larger than 1 MiB, one that is
// not JSON, nested deeper than this, of another format or version, or with any value out of
// its range is refused as a whole.
std::string MeasurementText(const Measurement& measurement);

struct MeasurementReading {
    std::optional<Measurement> measurement; // all or nothing
    std::string error;                      // names the problem when there is none
    bool ok() const { return error.empty(); }
};

// Reads the text of a measurement file; refuses an empty, over-long, foreign, newer or damaged
// one, and a photograph path that climbs out of the file's folder with "..".
MeasurementReading ParseMeasurementText(std::string_view text);

// Reads at most kMeasurementFileLimit bytes from a regular file, then parses them; the error
// names the file.
MeasurementReading ReadMeasurementFile(const std::string& path);

// Refuses a measurement whose file would not read back (a value out of its range, or not
// finite); otherwise writes the file safely (a failure leaves any old file as it was).
FileResult WriteMeasurementFile(const std::string& path, const Measurement& measurement);

// Where a photograph is, seen from the measurement file: its path as the file writes it
// (relative below the file's folder, absolute otherwise), and back to a path to open. The
// measurement file need not exist yet.
std::string PhotographPathForFile(const std::string& measurementPath,
                                  const std::string& photographPath);
std::string PhotographPathFromFile(const std::string& measurementPath,
                                   const std::string& writtenPath);

// The SHA-256 of a file's bytes and its size; error set when it cannot be read. A folder, a
// pipe or a device is refused without waiting on it.
struct FileDigest {
    std::string sha256; // 64 lower-case hex digits
    std::uint64_t size = 0;
    std::string error; // "Could not read "<path>": <reason>."
    bool ok() const { return error.empty(); }
};
FileDigest DigestOfFile(const std::string& path);

} // namespace prismara
