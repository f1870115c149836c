// SPDX-License-Identifier: GPL-3.0-or-later
#include "beer_lambert_work.h"

#include "absorbance_reading.h"
#include "number_format.h"
#include "series_wavelength.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace prismara {

namespace {

// Carries out the commands that build a calibration series and keeps the fitted line and the
// results of the unknowns in step with it. A command that alters the series ends in Changed(),
// which fits again, evaluates the unknowns from that fit and raises the revision. Readings go
// through TakeReading, which gets a wavelength from ReadingWavelength and stores it in the series
// only once the absorbance is known to be usable. While rows exist, the setters refuse another
// wavelength or number of averaged points. Refusals are returned as a SeriesChange, not thrown.
SeriesChange Refused(SeriesRefusal refusal, std::string error) {
    return {refusal, std::move(error), 0};
}

SeriesChange NoSuchRow() {
    return Refused(SeriesRefusal::NoSuchRow, "The series has no such row.");
}

// Takes the row list by value because it sorts and shortens it. The result says whether a row
// really went, so callers fit again only then. With five rows and {1, 3, 9, 3}, the list becomes
// 9, 3, 1; 9 is passed over, then 3 and 1 are erased.
template <typename Row> bool EraseRows(std::vector<Row>& rows, std::vector<std::size_t> which) {
    // Last first, so that erasing keeps the others' indices.
    std::sort(which.begin(), which.end(), std::greater<>());
    // unique drops only equal neighbours, so it relies on the sort. A row listed twice would
    // otherwise also take the row that moved into its place.
    which.erase(std::unique(which.begin(), which.end()), which.end());
    bool erased = false;
    for (std::size_t row : which)
        if (row < rows.size()) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
            erased = true;
        }
    return erased;
}

} // namespace

FigureRounding RoundingBeside(const std::optional<double>& uncertainty) {
    if (!uncertainty)
        return {};
    return {true, UncertaintyDecimals(*uncertainty)};
}

// Fits the empty series at once so that fit() matches series() from the start. Changed() is not
// used, so a new object has revision 0.
BeerLambertWork::BeerLambertWork() {
    series_.concentrationUnit = "mg/L";
    fit_ = FitCalibration(series_);
}

// Must follow every change to series_. The fit comes first because the unknowns are evaluated from
// it; when it fails, their results are cleared, as they would belong to an earlier line.
void BeerLambertWork::Changed() {
    fit_ = FitCalibration(series_);
    unknownResults_ =
        fit_.ok() ? EvaluateUnknowns(fit_, series_.unknowns) : std::vector<UnknownResult>{};
    ++revision_;
}

void BeerLambertWork::setUnit(const std::string& unit) {
    if (unit == series_.concentrationUnit)
        return;
    series_.concentrationUnit = unit;
    Changed();
}

// A refusal here can come with a changed series: typing "abc" over a stored 1 cm clears it, raises
// the revision and returns PathLength. Callers must not take a refusal to mean that nothing moved.
SeriesChange BeerLambertWork::setPathLength(std::string_view typed) {
    const std::optional<double> cm = ParseEitherSeparator(typed);
    const bool valid = Trimmed(typed).empty() || (cm && *cm > 0);
    // Both conditions count: blank text is valid without being a number, and "-1" is a number
    // without being valid.
    const std::optional<double> kept = valid && cm ? cm : std::nullopt;
    // Two empty optionals compare equal, so refusing bad text a second time does not fit again.
    if (kept != series_.pathLengthCm) {
        series_.pathLengthCm = kept;
        Changed();
    }
    if (!valid)
        return Refused(SeriesRefusal::PathLength,
                       "The path length is a number of cm above 0, or empty.");
    return {};
}

void BeerLambertWork::setThroughOrigin(bool throughOrigin) {
    if (throughOrigin == series_.throughOrigin)
        return;
    series_.throughOrigin = throughOrigin;
    Changed();
}

// The order of the checks matters: the current number is accepted even while readings exist, and a
// negative one is reported as such before the readings are considered.
SeriesChange BeerLambertWork::setMeanPoints(int meanPoints) {
    if (meanPoints == series_.meanPoints)
        return {};
    if (meanPoints < 0)
        return Refused(
            SeriesRefusal::MeanPoints,
            "The absorbance is read as the mean of 1 or more points, or 0 to interpolate.");
    if (hasReadings())
        return Refused(SeriesRefusal::ReadingsFixed,
                       "Remove every reading to read the series another way.");
    series_.meanPoints = meanPoints;
    Changed();
    return {};
}

// The number stored here lasts until the first reading, whose own typed text or default replaces
// it in TakeReading.
SeriesChange BeerLambertWork::setWavelength(std::string_view typed) {
    if (Trimmed(typed).empty())
        return {};
    const std::optional<double> nm = ParseEitherSeparator(typed);
    if (!nm)
        return Refused(SeriesRefusal::Wavelength,
                       "Type the wavelength in nm at which the series is read, or leave it "
                       "empty to take the absorbance maximum.");
    if (*nm == series_.wavelengthNm)
        return {};
    if (hasReadings())
        return Refused(SeriesRefusal::ReadingsFixed,
                       "Remove every reading to read the series at another wavelength.");
    series_.wavelengthNm = *nm;
    Changed();
    return {};
}

// The series' own wavelength comes first, then the typed one, then the curve's default. Once
// readings exist the typed text is not even parsed, so bad text causes no refusal then.
SeriesChange BeerLambertWork::ReadingWavelength(const RatioResults& ratio,
                                                std::string_view typed) const {
    SeriesChange wavelength;
    if (hasReadings()) {
        wavelength.wavelengthNm = series_.wavelengthNm;
        return wavelength;
    }
    if (Trimmed(typed).empty()) {
        const std::optional<double> top = SeriesDefaultWavelength(ratio, series_.meanPoints);
        if (!top)
            return Refused(SeriesRefusal::NoMaximum,
                           "This plot has no absorbance maximum to read the series at.  Type "
                           "the wavelength in nm.");
        wavelength.wavelengthNm = *top;
        return wavelength;
    }
    const std::optional<double> nm = ParseEitherSeparator(typed);
    // Stricter than setWavelength, which also keeps 0 and negative numbers.
    if (!nm || *nm <= 0)
        return Refused(SeriesRefusal::Wavelength,
                       "Type the wavelength in nm at which the series is read, or leave it "
                       "empty to take the absorbance maximum.");
    wavelength.wavelengthNm = *nm;
    return wavelength;
}

// On a refusal neither the series nor `absorbance` is touched. On success the wavelength is stored
// without a new fit, so the caller must add its row and then call Changed().
SeriesChange BeerLambertWork::TakeReading(const RatioResults& ratio, std::string_view typed,
                                          const MeasurableRange* range, double& absorbance) {
    // A range that is not known is treated like no range at all.
    const bool bounded = range != nullptr && range->known;
    // The default wavelength is a measured band's, never a bound's.
    SeriesChange reading = ReadingWavelength(bounded ? MeasuredOnly(ratio, *range) : ratio, typed);
    if (!reading.ok())
        return reading;
    // Read from the whole ratio first to tell two failures apart: no value here is Unreadable,
    // while a value that the measured points alone cannot give is BeyondRange.
    const std::optional<double> a =
        AbsorbanceAtWavelength(ratio, reading.wavelengthNm, series_.meanPoints);
    if (!a) {
        reading.refusal = SeriesRefusal::Unreadable;
        return reading;
    }
    // A reading that takes an unmeasured point is unusable once those points are marked so.
    if (bounded && !AbsorbanceAtWavelength(MeasuredOnly(ratio, *range), reading.wavelengthNm,
                                           series_.meanPoints)) {
        reading.refusal = SeriesRefusal::BeyondRange;
        reading.absorbance = *a;
        reading.lowerBound = AbsorbanceAtWavelength(AtLowerBounds(ratio, *range),
                                                    reading.wavelengthNm, series_.meanPoints)
                                 .value_or(0.0);
        return reading;
    }
    // Fixes the wavelength for the readings that follow; when the series already has some, this
    // stores the same value again.
    series_.wavelengthNm = reading.wavelengthNm;
    absorbance = *a;
    return reading;
}

SeriesChange BeerLambertWork::addStandard(const std::string& label, std::string_view concentration,
                                          const RatioResults& ratio,
                                          std::string_view typedWavelength,
                                          const MeasurableRange* range) {
    // Checked before the reading is taken, so a bad concentration cannot fix the series'
    // wavelength.
    const std::optional<double> c = ParseEitherSeparator(concentration);
    if (!c || *c < 0)
        return Refused(SeriesRefusal::Concentration,
                       "Type the standard's concentration in " +
                           (series_.concentrationUnit.empty() ? std::string("its unit")
                                                              : series_.concentrationUnit) +
                           " (a number, 0 or more).");
    double a = 0;
    SeriesChange reading = TakeReading(ratio, typedWavelength, range, a);
    if (!reading.ok())
        return reading;
    // The automatic number comes from the count of rows, not from the labels in use.
    series_.standards.push_back(
        {label.empty() ? "S" + std::to_string(series_.standards.size() + 1) : label, *c, a});
    Changed();
    return reading;
}

SeriesChange BeerLambertWork::addUnknown(const std::string& label, const RatioResults& ratio,
                                         std::string_view typedWavelength,
                                         const MeasurableRange* range) {
    double a = 0;
    SeriesChange reading = TakeReading(ratio, typedWavelength, range, a);
    if (!reading.ok())
        return reading;
    const std::string name =
        label.empty() ? "U" + std::to_string(series_.unknowns.size() + 1) : label;
    // Labels are compared exactly, and an automatic name is looked up just like a typed one.
    auto same = std::find_if(series_.unknowns.begin(), series_.unknowns.end(),
                             [&](const Unknown& u) { return u.label == name; });
    // A new unknown starts with no readings, so its first one is added by the same call as a
    // replicate.
    Unknown& unknown =
        same != series_.unknowns.end() ? *same : series_.unknowns.emplace_back(Unknown{name, {}});
    unknown.addReading(a);
    Changed();
    return reading;
}

// Once both tables are empty, the wavelength and the number of points can be set again.
void BeerLambertWork::removeStandards(std::vector<std::size_t> rows) {
    if (EraseRows(series_.standards, std::move(rows)))
        Changed();
}

void BeerLambertWork::removeUnknowns(std::vector<std::size_t> rows) {
    if (EraseRows(series_.unknowns, std::move(rows)))
        Changed();
}

SeriesChange BeerLambertWork::editStandard(std::size_t row, StandardCell cell,
                                           std::string_view text) {
    if (row >= series_.standards.size())
        return NoSuchRow();
    Standard& s = series_.standards[row];
    if (cell == StandardCell::Label) {
        if (s.label == text)
            return {};
        s.label = std::string(text);
        Changed();
        return {};
    }
    const std::optional<double> value = ParseEitherSeparator(text);
    // Handles both failures of a concentration, so the next test concerns absorbances alone. Those
    // may be negative: "-0.002" is accepted.
    if (cell == StandardCell::Concentration && (!value || *value < 0))
        return Refused(SeriesRefusal::CellConcentration, "A concentration is a number, 0 or more.");
    if (!value)
        return Refused(SeriesRefusal::CellAbsorbance, "An absorbance is a number.");
    double& number = cell == StandardCell::Concentration ? s.concentration : s.absorbance;
    // Typing the number already there leaves the limit mark as well as the revision alone.
    if (number != *value) {
        number = *value;
        // A typed absorbance is the user's own measurement, no longer a photograph's bound.
        if (cell == StandardCell::Absorbance)
            s.atLimit = false;
        Changed();
    }
    return {};
}

// Renaming does not merge rows: two unknowns may share a label, and addUnknown then adds to the
// first of them.
SeriesChange BeerLambertWork::editUnknownLabel(std::size_t row, const std::string& label) {
    if (row >= series_.unknowns.size())
        return NoSuchRow();
    if (series_.unknowns[row].label != label) {
        series_.unknowns[row].label = label;
        Changed();
    }
    return {};
}

// Makes no comparison with the old series, so the revision rises even if both are equal.
void BeerLambertWork::replaceSeries(BeerLambertSeries series) {
    series_ = std::move(series);
    Changed();
}

} // namespace prismara
