// SPDX-License-Identifier: GPL-3.0-or-later
#include "beer_lambert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace prismara {

namespace {

// A slope whose line changes by no more than this fraction of the largest absorbance across
// the standards cannot tell concentrations apart.
constexpr double kZeroSlopeFraction = 1e-12;

// Returns the first reason the standards cannot be used, or an empty string. The count is tested
// before the rows, and the rows in list order, so the message names the first offending one. A
// negative absorbance is accepted. Equal or all-zero concentrations pass here and are refused in
// FitCalibration, where the sums and extremes are known.
std::string CheckStandards(const std::vector<Standard>& standards, bool throughOrigin) {
    if (standards.empty())
        return "There are no standards: a calibration line needs at least two standards (one "
               "through the origin).";
    // One standard is enough through the origin, as (2, 0.5) alone fixes the slope at 0.25; with
    // an intercept, endless lines pass through a single point.
    if (standards.size() < 2 && !throughOrigin)
        return "There is only one standard: a line with an intercept needs at least two "
               "standards.";
    for (size_t i = 0; i < standards.size(); ++i) {
        const Standard& s = standards[i];
        if (!std::isfinite(s.concentration))
            return SeriesRowName("Standard", s.label, i) +
                   " has a concentration that is not a number.";
        // This test relies on the isfinite check before it: NaN compares false with 0 and would
        // slip through.
        if (s.concentration < 0)
            return SeriesRowName("Standard", s.label, i) + " has a negative concentration.";
        if (!std::isfinite(s.absorbance))
            return SeriesRowName("Standard", s.label, i) +
                   " has an absorbance that is not a number.";
    }
    return {};
}

// Both sums about the means (two passes: no cancellation when the values sit far from zero).
struct Sums {
    // The two means serve as running totals during the first pass of SumsOf and become means only
    // when divided by n.
    double n = 0, meanX = 0, meanY = 0;
    double sxx = 0, sxy = 0, syy = 0; // centred
    double xx = 0, xy = 0, yy = 0;    // about zero
    double minX = 0, maxX = 0, maxAbsY = 0;
};

// Needs at least one standard, which CheckStandards ensures: front() and the division by n have no
// meaning for an empty list. For (1, 0.2), (2, 0.4), (3, 0.6) the means are 2 and 0.4, sxx is 2,
// sxy 0.4 and syy 0.08, while about zero xx is 14, xy 2.8 and yy 0.56.
Sums SumsOf(const std::vector<Standard>& standards) {
    Sums s;
    s.n = static_cast<double>(standards.size());
    // Seeded from a real concentration; starting at 0 would leave the minimum at 0 for standards
    // that are all positive.
    s.minX = s.maxX = standards.front().concentration;
    for (const Standard& p : standards) {
        s.meanX += p.concentration;
        s.meanY += p.absorbance;
        s.minX = std::min(s.minX, p.concentration);
        s.maxX = std::max(s.maxX, p.concentration);
        s.maxAbsY = std::max(s.maxAbsY, std::fabs(p.absorbance));
    }
    s.meanX /= s.n;
    s.meanY /= s.n;
    // A second pass is needed because the deviations must be taken from the finished means.
    for (const Standard& p : standards) {
        const double dx = p.concentration - s.meanX, dy = p.absorbance - s.meanY;
        s.sxx += dx * dx;
        s.sxy += dx * dy;
        s.syy += dy * dy;
        s.xx += p.concentration * p.concentration;
        s.xy += p.concentration * p.absorbance;
        s.yy += p.absorbance * p.absorbance;
    }
    return s;
}

// Serves both kinds of line, since the caller passes a = 0 through the origin. Summing the squares
// point by point cannot give a negative result, which a difference of the large sums could do by
// rounding, and the caller takes a square root of it.
double SquaredResiduals(const std::vector<Standard>& standards, double a, double b) {
    double sum = 0;
    for (const Standard& p : standards) {
        const double r = p.absorbance - (a + b * p.concentration);
        sum += r * r;
    }
    return sum;
}

// A path length that is absent, not finite, zero or negative leaves both fields empty without an
// error, so the fit itself still stands.
void AddMolarAbsorptivity(CalibrationFit& fit, std::optional<double> pathLengthCm) {
    if (!pathLengthCm || !std::isfinite(*pathLengthCm) || !(*pathLengthCm > 0))
        return;
    fit.molarAbsorptivity = fit.slope / *pathLengthCm;
    if (fit.slopeError)
        fit.molarAbsorptivityError = *fit.slopeError / *pathLengthCm;
}

} // namespace

// The index counts from 0 but is shown from 1, so an unlabelled row at index 1 reads "number 2".
std::string SeriesRowName(const char* kind, const std::string& label, size_t index) {
    if (!label.empty())
        return std::string(kind) + " \"" + label + "\"";
    return std::string(kind) + " number " + std::to_string(index + 1);
}

// Works in a fixed order: check the rows, gather the sums, fit the line, refuse a flat one, then
// add the errors. Each refusal returns early with error set, and callers must test ok() before
// using the numbers, because some fields may already be filled by then.
CalibrationFit FitCalibration(const std::vector<Standard>& standards, bool throughOrigin,
                              std::optional<double> pathLengthCm) {
    CalibrationFit fit;
    fit.throughOrigin = throughOrigin;
    fit.standardCount = static_cast<int>(standards.size());
    fit.error = CheckStandards(standards, throughOrigin);
    if (!fit.ok())
        return fit;

    const Sums s = SumsOf(standards);
    fit.meanConcentration = s.meanX;
    fit.meanAbsorbance = s.meanY;
    fit.minConcentration = s.minX;
    fit.maxConcentration = s.maxX;
    double span = 0;
    if (throughOrigin) {
        // Guards the division by xx below; with every concentration at zero the slope would be 0 /
        // 0.
        if (!(s.xx > 0)) {
            fit.error = "Every standard has concentration zero: no line through the origin can "
                        "be fitted.";
            return fit;
        }
        fit.sumSquares = s.xx;
        fit.slope = s.xy / s.xx;
        fit.intercept = 0;
        // The line starts at the origin and concentrations are never negative here, so it is
        // judged over 0 to the largest one, even when there is a single standard.
        span = s.maxX;
        // Uncentred, as a spreadsheet gives it for a line forced through zero.
        fit.rSquared = s.yy > 0 ? fit.slope * fit.slope * s.xx / s.yy : 0;
    } else {
        // Compares the extremes exactly instead of testing sxx, which a rounded mean can leave
        // slightly above zero for equal concentrations.
        if (s.minX == s.maxX) {
            fit.error = "Every standard has the same concentration: no line with an intercept "
                        "can be fitted.";
            return fit;
        }
        fit.sumSquares = s.sxx;
        fit.slope = s.sxy / s.sxx;
        // The least-squares line passes through the point of means: with the slope 0.4 / 2 = 0.2
        // and means 2 and 0.4, the intercept is 0.4 - 0.2 * 2 = 0.
        fit.intercept = s.meanY - fit.slope * s.meanX;
        span = s.maxX - s.minX;
        // Equal absorbances make syy zero; the guard avoids 0 / 0, and the slope test below then
        // refuses the line.
        fit.rSquared = s.syy > 0 ? s.sxy * s.sxy / (s.sxx * s.syy) : 0;
    }
    // Written as a negated "greater than" so that a NaN slope, as overflowing sums can give, and
    // all-zero absorbances, where both sides are 0, are refused too. A falling line passes because
    // only the size of the slope counts. This is what lets EvaluateUnknown divide by the slope.
    if (!(std::fabs(fit.slope) * span > kZeroSlopeFraction * s.maxAbsY)) {
        fit.error = "The slope is zero: the absorbance does not change with the concentration, "
                    "so no concentration can be read from the line.";
        return fit;
    }

    const int parameters = throughOrigin ? 1 : 2;
    const int freedom = fit.standardCount - parameters;
    // Two standards with an intercept leave 2 - 2 = 0 degrees of freedom: the line meets both
    // points exactly and shows no scatter to estimate from. The fit remains ok(), with only the
    // errors absent.
    if (freedom < 1) {
        fit.errorsMessage = throughOrigin
                                ? "Standard errors need at least two standards for a line "
                                  "through the origin."
                                : "Standard errors need at least three standards for a line with "
                                  "an intercept.";
    } else {
        fit.errorsAvailable = true;
        const double sd =
            std::sqrt(SquaredResiduals(standards, fit.intercept, fit.slope) / freedom);
        fit.residualSd = sd;
        // sumSquares already holds the centred or uncentred sum that suits the kind of line, so
        // one formula covers both.
        fit.slopeError = sd / std::sqrt(fit.sumSquares);
        // Through the origin the intercept is fixed, not estimated, so its error stays empty. With
        // n = 3, xx = 14 and sxx = 2 the factor is sqrt(14 / 6), about 1.53 times sd.
        if (!throughOrigin)
            fit.interceptError = sd * std::sqrt(s.xx / (s.n * s.sxx));
    }
    // Has to follow the error block, since it derives its own error from slopeError.
    AddMolarAbsorptivity(fit, pathLengthCm);
    return fit;
}

CalibrationFit FitCalibration(const BeerLambertSeries& series) {
    return FitCalibration(series.standards, series.throughOrigin, series.pathLengthCm);
}

// Averages the readings and inverts the line. The label and reading count are set before any
// check, so a refused unknown can still be listed by name beside its error.
UnknownResult EvaluateUnknown(const CalibrationFit& fit, const Unknown& unknown) {
    UnknownResult result;
    result.label = unknown.label;
    result.readingCount = static_cast<int>(unknown.readings.size());
    if (!fit.ok()) {
        result.error = "There is no calibration line: " + fit.error;
        return result;
    }
    if (unknown.readings.empty()) {
        result.error = "The unknown has no absorbance reading.";
        return result;
    }
    double sum = 0;
    for (const double reading : unknown.readings) {
        // One bad reading refuses the whole unknown; it is not dropped, which would quietly change
        // the mean and the count.
        if (!std::isfinite(reading)) {
            result.error = "The unknown has a reading that is not a number.";
            return result;
        }
        sum += reading;
    }
    // At least 1 here, because an empty list has already returned.
    const double m = result.readingCount;
    const double y0 = sum / m;
    const double a = fit.intercept, b = fit.slope;
    result.meanAbsorbance = y0;
    // With slope 0.2 and intercept 0, a mean absorbance of 0.5 reads back as 2.5. Nothing clamps
    // the result, so an absorbance below the intercept of a rising line gives a negative
    // concentration.
    result.concentration = (y0 - a) / b;
    // A value exactly at the smallest or largest standard counts as inside; the flag does not stop
    // the calculation.
    result.extrapolated =
        result.concentration < fit.minConcentration || result.concentration > fit.maxConcentration;
    if (fit.errorsAvailable && fit.residualSd) {
        const double n = fit.standardCount;
        // The uncertainty grows with distance from the centre of the standards. For y0 = 0.5, mean
        // 0.4, slope 0.2, sumSquares 2 and n = 3 the leverage is 1/3 + 0.01 / 0.08, about 0.458.
        // Through the origin the distance is taken from zero and there is no 1/n term, as no mean
        // is estimated.
        const double leverage = fit.throughOrigin ? y0 * y0 / (b * b * fit.sumSquares)
                                                  : 1 / n + (y0 - fit.meanAbsorbance) *
                                                                (y0 - fit.meanAbsorbance) /
                                                                (b * b * fit.sumSquares);
        // More readings shrink only the 1/m part; the leverage, which comes from the standards,
        // remains however often the unknown is read.
        result.concentrationUncertainty =
            std::fabs(*fit.residualSd / b) * std::sqrt(1 / m + leverage);
    }
    return result;
}

// Gives one result per unknown in the same order, refused ones included, so the two lists can be
// matched by index.
std::vector<UnknownResult> EvaluateUnknowns(const CalibrationFit& fit,
                                            const std::vector<Unknown>& unknowns) {
    std::vector<UnknownResult> results;
    results.reserve(unknowns.size());
    for (const Unknown& unknown : unknowns)
        results.push_back(EvaluateUnknown(fit, unknown));
    return results;
}

// Collects standards first, then unknowns, one entry per affected reading: an unknown with two
// such readings is named twice and counts as two.
std::string LimitReadingsNote(const BeerLambertSeries& series) {
    std::vector<std::string> labels;
    for (const Standard& s : series.standards)
        if (s.atLimit)
            labels.push_back(s.label);
    for (const Unknown& u : series.unknowns)
        for (size_t i = 0; i < u.readings.size(); ++i)
            if (u.readingAtLimit(i))
                labels.push_back(u.label);
    if (labels.empty())
        return {};
    std::string list;
    for (size_t i = 0; i < labels.size(); ++i)
        list += (i == 0 ? "" : ", ") + labels[i];
    if (labels.size() == 1)
        return "1 reading (" + list +
               ") lies beyond what its photographs could measure: its absorbance is only a "
               "lower bound, so the line and the concentrations lean on it.";
    return std::to_string(labels.size()) + " readings (" + list +
           ") lie beyond what their photographs could measure: their absorbances are only lower "
           "bounds, so the line and the concentrations lean on them.";
}

} // namespace prismara
