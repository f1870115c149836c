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

std::string CheckStandards(const std::vector<Standard>& standards, bool throughOrigin) {
    if (standards.empty())
        return "There are no standards: a calibration line needs at least two standards (one "
               "through the origin).";
    if (standards.size() < 2 && !throughOrigin)
        return "There is only one standard: a line with an intercept needs at least two "
               "standards.";
    for (size_t i = 0; i < standards.size(); ++i) {
        const Standard& s = standards[i];
        if (!std::isfinite(s.Concentration))
            return SeriesRowName("Standard", s.Label, i) +
                   " has a concentration that is not a number.";
        if (s.Concentration < 0)
            return SeriesRowName("Standard", s.Label, i) + " has a negative concentration.";
        if (!std::isfinite(s.Absorbance))
            return SeriesRowName("Standard", s.Label, i) +
                   " has an absorbance that is not a number.";
    }
    return {};
}

// Both sums about the means (two passes: no cancellation when the values sit far from zero).
struct Sums {
    double n = 0, meanX = 0, meanY = 0;
    double sxx = 0, sxy = 0, syy = 0; // centred
    double xx = 0, xy = 0, yy = 0;    // about zero
    double minX = 0, maxX = 0, maxAbsY = 0;
};

Sums SumsOf(const std::vector<Standard>& standards) {
    Sums s;
    s.n = static_cast<double>(standards.size());
    s.minX = s.maxX = standards.front().Concentration;
    for (const Standard& p : standards) {
        s.meanX += p.Concentration;
        s.meanY += p.Absorbance;
        s.minX = std::min(s.minX, p.Concentration);
        s.maxX = std::max(s.maxX, p.Concentration);
        s.maxAbsY = std::max(s.maxAbsY, std::fabs(p.Absorbance));
    }
    s.meanX /= s.n;
    s.meanY /= s.n;
    for (const Standard& p : standards) {
        const double dx = p.Concentration - s.meanX, dy = p.Absorbance - s.meanY;
        s.sxx += dx * dx;
        s.sxy += dx * dy;
        s.syy += dy * dy;
        s.xx += p.Concentration * p.Concentration;
        s.xy += p.Concentration * p.Absorbance;
        s.yy += p.Absorbance * p.Absorbance;
    }
    return s;
}

double SquaredResiduals(const std::vector<Standard>& standards, double a, double b) {
    double sum = 0;
    for (const Standard& p : standards) {
        const double r = p.Absorbance - (a + b * p.Concentration);
        sum += r * r;
    }
    return sum;
}

void AddMolarAbsorptivity(CalibrationFit& fit, std::optional<double> pathLengthCm) {
    if (!pathLengthCm || !std::isfinite(*pathLengthCm) || !(*pathLengthCm > 0))
        return;
    fit.MolarAbsorptivity = fit.Slope / *pathLengthCm;
    if (fit.SlopeError)
        fit.MolarAbsorptivityError = *fit.SlopeError / *pathLengthCm;
}

} // namespace

std::string SeriesRowName(const char* kind, const std::string& label, size_t index) {
    if (!label.empty())
        return std::string(kind) + " \"" + label + "\"";
    return std::string(kind) + " number " + std::to_string(index + 1);
}

CalibrationFit FitCalibration(const std::vector<Standard>& standards, bool throughOrigin,
                              std::optional<double> pathLengthCm) {
    CalibrationFit fit;
    fit.ThroughOrigin = throughOrigin;
    fit.StandardCount = static_cast<int>(standards.size());
    fit.error = CheckStandards(standards, throughOrigin);
    if (!fit.ok())
        return fit;

    const Sums s = SumsOf(standards);
    fit.MeanConcentration = s.meanX;
    fit.MeanAbsorbance = s.meanY;
    fit.MinConcentration = s.minX;
    fit.MaxConcentration = s.maxX;
    double span = 0;
    if (throughOrigin) {
        if (!(s.xx > 0)) {
            fit.error = "Every standard has concentration zero: no line through the origin can "
                        "be fitted.";
            return fit;
        }
        fit.SumSquares = s.xx;
        fit.Slope = s.xy / s.xx;
        fit.Intercept = 0;
        span = s.maxX;
        // Uncentred, as a spreadsheet gives it for a line forced through zero.
        fit.RSquared = s.yy > 0 ? fit.Slope * fit.Slope * s.xx / s.yy : 0;
    } else {
        if (s.minX == s.maxX) {
            fit.error = "Every standard has the same concentration: no line with an intercept "
                        "can be fitted.";
            return fit;
        }
        fit.SumSquares = s.sxx;
        fit.Slope = s.sxy / s.sxx;
        fit.Intercept = s.meanY - fit.Slope * s.meanX;
        span = s.maxX - s.minX;
        fit.RSquared = s.syy > 0 ? s.sxy * s.sxy / (s.sxx * s.syy) : 0;
    }
    if (!(std::fabs(fit.Slope) * span > kZeroSlopeFraction * s.maxAbsY)) {
        fit.error = "The slope is zero: the absorbance does not change with the concentration, "
                    "so no concentration can be read from the line.";
        return fit;
    }

    const int parameters = throughOrigin ? 1 : 2;
    const int freedom = fit.StandardCount - parameters;
    if (freedom < 1) {
        fit.ErrorsMessage = throughOrigin
                                ? "Standard errors need at least two standards for a line "
                                  "through the origin."
                                : "Standard errors need at least three standards for a line with "
                                  "an intercept.";
    } else {
        fit.ErrorsAvailable = true;
        const double sd =
            std::sqrt(SquaredResiduals(standards, fit.Intercept, fit.Slope) / freedom);
        fit.ResidualSd = sd;
        fit.SlopeError = sd / std::sqrt(fit.SumSquares);
        if (!throughOrigin)
            fit.InterceptError = sd * std::sqrt(s.xx / (s.n * s.sxx));
    }
    AddMolarAbsorptivity(fit, pathLengthCm);
    return fit;
}

CalibrationFit FitCalibration(const BeerLambertSeries& series) {
    return FitCalibration(series.Standards, series.ThroughOrigin, series.PathLengthCm);
}

UnknownResult EvaluateUnknown(const CalibrationFit& fit, const Unknown& unknown) {
    UnknownResult result;
    result.Label = unknown.Label;
    result.ReadingCount = static_cast<int>(unknown.Readings.size());
    if (!fit.ok()) {
        result.error = "There is no calibration line: " + fit.error;
        return result;
    }
    if (unknown.Readings.empty()) {
        result.error = "The unknown has no absorbance reading.";
        return result;
    }
    double sum = 0;
    for (const double reading : unknown.Readings) {
        if (!std::isfinite(reading)) {
            result.error = "The unknown has a reading that is not a number.";
            return result;
        }
        sum += reading;
    }
    const double m = result.ReadingCount;
    const double y0 = sum / m;
    const double a = fit.Intercept, b = fit.Slope;
    result.MeanAbsorbance = y0;
    result.Concentration = (y0 - a) / b;
    result.Extrapolated =
        result.Concentration < fit.MinConcentration || result.Concentration > fit.MaxConcentration;
    if (fit.ErrorsAvailable && fit.ResidualSd) {
        const double n = fit.StandardCount;
        const double leverage = fit.ThroughOrigin ? y0 * y0 / (b * b * fit.SumSquares)
                                                  : 1 / n + (y0 - fit.MeanAbsorbance) *
                                                                (y0 - fit.MeanAbsorbance) /
                                                                (b * b * fit.SumSquares);
        result.ConcentrationUncertainty =
            std::fabs(*fit.ResidualSd / b) * std::sqrt(1 / m + leverage);
    }
    return result;
}

std::vector<UnknownResult> EvaluateUnknowns(const CalibrationFit& fit,
                                            const std::vector<Unknown>& unknowns) {
    std::vector<UnknownResult> results;
    results.reserve(unknowns.size());
    for (const Unknown& unknown : unknowns)
        results.push_back(EvaluateUnknown(fit, unknown));
    return results;
}

std::string LimitReadingsNote(const BeerLambertSeries& series) {
    std::vector<std::string> labels;
    for (const Standard& s : series.Standards)
        if (s.AtLimit)
            labels.push_back(s.Label);
    for (const Unknown& u : series.Unknowns)
        for (size_t i = 0; i < u.Readings.size(); ++i)
            if (u.readingAtLimit(i))
                labels.push_back(u.Label);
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
