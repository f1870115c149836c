// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beer_lambert.h"
#include "measurable_range.h"
#include "transmittance.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prismara {

// Why a command on a series changed nothing.
enum class SeriesRefusal {
    None,
    Concentration,     // a new standard's concentration is not a number, 0 or more
    Wavelength,        // the typed wavelength is not a number above 0
    NoMaximum,         // nothing typed, and the curve has no band to read the series at
    Unreadable,        // the curve has no absorbance at SeriesChange::wavelengthNm
    CellConcentration, // an edited concentration is not a number, 0 or more
    CellAbsorbance,    // an edited absorbance is not a number
    PathLength,        // the typed path length is neither empty nor a number above 0
    MeanPoints,        // a negative number of points
    ReadingsFixed,     // the wavelength and the way of reading, while the series has readings
    NoSuchRow,
    BeyondRange, // the reading takes points beyond what the photographs can measure
};

// What became of a command. The error is the text the student is shown, except for
// Unreadable and BeyondRange, whose numbers a window writes in its own number format: there it
// is empty.
struct SeriesChange {
    SeriesRefusal refusal = SeriesRefusal::None;
    std::string error;
    double wavelengthNm = 0; // Unreadable, BeyondRange: the wavelength that could not be read
    double absorbance = 0;   // BeyondRange: what the curve shows there
    double lowerBound = 0;   // BeyondRange: what the photographs can say of it

    bool ok() const { return refusal == SeriesRefusal::None; }
};

enum class StandardCell { Label, Concentration, Absorbance };

// How a figure is rounded for showing. Beside its standard uncertainty, the figure and the
// uncertainty both get the decimals that give the uncertainty two significant digits
// (UncertaintyDecimals); alone, it keeps four significant digits.
struct FigureRounding {
    bool decimals = false; // digits counts decimals, else significant digits
    int digits = 4;
};
FigureRounding RoundingBeside(const std::optional<double>& uncertainty);

// A Beer-Lambert series being built, with its line and the unknowns read back from it, both
// kept up to date after every command. The series is read here and changed only by the
// commands below. Typed text comes already trimmed of the blanks around it; numbers may use
// "." or "," as the decimal separator.
class BeerLambertWork {
public:
    BeerLambertWork(); // an empty series in mg/L

    const BeerLambertSeries& series() const { return series_; }
    const CalibrationFit& fit() const { return fit_; }
    // One for each unknown, in order, while the fit stands; none otherwise.
    const std::vector<UnknownResult>& unknownResults() const { return unknownResults_; }
    // Increases with every change of the series; a command that changes nothing leaves it.
    std::uint64_t revision() const { return revision_; }
    bool hasReadings() const { return !series_.standards.empty() || !series_.unknowns.empty(); }

    // --- the settings ---
    void setUnit(const std::string& unit);
    // Empty text: no path length. Text that is not a number above 0 also leaves the series
    // without one, and is refused.
    SeriesChange setPathLength(std::string_view typed);
    void setThroughOrigin(bool throughOrigin);
    // Readings taken one way cannot be retaken another: the number of points and the
    // wavelength are fixed while the series has readings (a change is refused).
    SeriesChange setMeanPoints(int meanPoints);
    // The wavelength an empty series is read and saved at; empty text leaves it as it is. Any
    // number is kept, as the series file refuses one it cannot save.
    SeriesChange setWavelength(std::string_view typed);

    // --- the readings ---
    // A reading is the absorbance of `ratio` at the series' wavelength. The first one also
    // fixes that wavelength: the typed one, or with none typed the curve's band
    // (SeriesDefaultWavelength). An empty label numbers the row: S3 for a third standard, U2
    // for a second unknown. An unknown's label already listed adds a replicate reading to it.
    // With `range` (the ratio's MeasurableRange), the default wavelength comes from measured
    // points only, and a reading that takes a point beyond what the photographs can measure is
    // refused (BeyondRange): a bound would pass for a measurement in the line.
    SeriesChange addStandard(const std::string& label, std::string_view concentration,
                             const RatioResults& ratio, std::string_view typedWavelength,
                             const MeasurableRange* range = nullptr);
    SeriesChange addUnknown(const std::string& label, const RatioResults& ratio,
                            std::string_view typedWavelength,
                            const MeasurableRange* range = nullptr);
    // Rows in any order; those that do not exist are passed over.
    void removeStandards(std::vector<std::size_t> rows);
    void removeUnknowns(std::vector<std::size_t> rows);
    // A cell of the tables: any label; a concentration that is a number, 0 or more; an
    // absorbance that is a number.
    SeriesChange editStandard(std::size_t row, StandardCell cell, std::string_view text);
    SeriesChange editUnknownLabel(std::size_t row, const std::string& label);
    // A whole series, from its file or a saved measurement.
    void replaceSeries(BeerLambertSeries series);

private:
    void Changed();
    // The wavelength the next reading is taken at, or the refusal.
    SeriesChange ReadingWavelength(const RatioResults& ratio, std::string_view typed) const;
    // The absorbance at the reading's wavelength; the series takes that wavelength.
    SeriesChange TakeReading(const RatioResults& ratio, std::string_view typed,
                             const MeasurableRange* range, double& absorbance);

    BeerLambertSeries series_;
    CalibrationFit fit_;
    std::vector<UnknownResult> unknownResults_;
    std::uint64_t revision_ = 0;
};

} // namespace prismara
