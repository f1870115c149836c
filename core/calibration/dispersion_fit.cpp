// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispersion_fit.h"

#include "least_squares.h"
#include "number_format.h"

#include <algorithm>
#include <cmath>

namespace prismara {

namespace {

// The middle in index units, 500 for 1001 points. It is 0 for a single point, and ScaledIndex
// divides by it, so fits need at least 2 points.
double Middle(int64_t pointCount) {
    return (static_cast<double>(pointCount) - 1) / 2;
}

// Maps the band's first point to -1 and its last to 1: index 750 of 1001 points gives 0.5. Powers
// of t then stay within 1, which keeps the least squares well conditioned. Coefficients and
// covariance are in terms of this t, so they hold only with the pointCount they were solved for.
double ScaledIndex(int64_t pointCount, double index) {
    const double m = Middle(pointCount);
    return (index - m) / m;
}

std::string Percent(double fraction) {
    return FormatInteger(static_cast<int64_t>(std::lround(fraction * 100)));
}

// Needs at least one line, as it reads lines[0]; FitDispersion has refused too few lines before
// calling it.
void WarnAboutExtrapolation(std::span<const LinePosition> lines, int64_t pointCount,
                            std::vector<std::string>& warnings) {
    double lowest = lines[0].index, highest = lines[0].index;
    for (const LinePosition& line : lines) {
        lowest = std::min(lowest, line.index);
        highest = std::max(highest, line.index);
    }
    // Length is counted in steps between points. With 1001 points and the bluest line at index
    // 200, 20 % lies beyond it and a warning follows.
    const double length = static_cast<double>(pointCount - 1);
    const double blueBeyond = lowest / length;
    const double redBeyond = (length - highest) / length;
    if (blueBeyond > 0.15)
        warnings.push_back("The band runs " + Percent(blueBeyond) +
                           " % of its length beyond the bluest line; wavelengths there are "
                           "extrapolated.");
    if (redBeyond > 0.15)
        warnings.push_back("The band runs " + Percent(redBeyond) +
                           " % of its length beyond the reddest line; wavelengths there are "
                           "extrapolated.");
}

// The inverse of the symmetric positive definite matrix m (size n x n), by Gauss-Jordan
// elimination with partial pivoting in long double; nothing when it is singular.
std::optional<std::vector<double>> Inverse(std::vector<long double> m, std::size_t n) {
    std::vector<long double> inverse(n * n, 0.0L);
    for (std::size_t i = 0; i < n; ++i)
        inverse[i * n + i] = 1.0L;
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        // The largest remaining entry of the column becomes the pivot, which limits the growth of
        // rounding errors.
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::fabs(m[r * n + col]) > std::fabs(m[pivot * n + col]))
                pivot = r;
        // Only an exact zero or a NaN stops here; a nearly singular matrix goes on and gives large
        // entries.
        if (!(std::fabs(m[pivot * n + col]) > 0))
            return std::nullopt;
        // Each row operation on m is repeated on `inverse`, which started as the identity. Once m
        // has become the identity, `inverse` holds the result.
        for (std::size_t c = 0; c < n; ++c) {
            std::swap(m[col * n + c], m[pivot * n + c]);
            std::swap(inverse[col * n + c], inverse[pivot * n + c]);
        }
        const long double divisor = m[col * n + col];
        for (std::size_t c = 0; c < n; ++c) {
            m[col * n + c] /= divisor;
            inverse[col * n + c] /= divisor;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            // Copied out first, because the loop below overwrites this entry when c reaches col.
            const long double factor = m[r * n + col];
            for (std::size_t c = 0; c < n; ++c) {
                m[r * n + c] -= factor * m[col * n + c];
                inverse[r * n + c] -= factor * inverse[col * n + c];
            }
        }
    }
    // The inverse of a symmetric matrix is symmetric; rounding is not, and files check it.
    std::vector<double> result(n * n);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c)
            result[r * n + c] = static_cast<double>((inverse[r * n + c] + inverse[c * n + r]) / 2);
    return result;
}

// The inverse of sum w T T' over the lines, w = 1 / LineError^2.
std::optional<std::vector<double>> Covariance(std::span<const LinePosition> lines,
                                              const DispersionFit& fit) {
    // Built in the same scaled t and the same order of powers, constant first, as the
    // coefficients, so row r and column c belong to coefficients r and c.
    const std::size_t n = fit.coefficients.size();
    std::vector<long double> normal(n * n, 0.0L);
    for (const LinePosition& line : lines) {
        const double error = LineError(line);
        const long double w = 1.0L / (static_cast<long double>(error) * error);
        const long double t = ScaledIndex(fit.pointCount, line.index);
        std::vector<long double> powers(n);
        long double power = 1.0L;
        for (std::size_t c = 0; c < n; ++c, power *= t)
            powers[c] = power;
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c)
                normal[r * n + c] += w * powers[r] * powers[c];
    }
    return Inverse(std::move(normal), n);
}

} // namespace

// The wavelength's own uncertainty and the error of its place add in quadrature: 0.3 and 0.4 give
// 0.5. A placeError of zero or less means none was given, and the default is used. The solve,
// chi^2 and the covariance all weight by this value, so a change here moves them together.
double LineError(const LinePosition& line) {
    const double place = line.placeError > 0 ? line.placeError : kPeakPositionError;
    return std::sqrt(line.uncertainty * line.uncertainty + place * place);
}

// Combines the spread of the coefficients at this index with the gap to the fit one degree higher.
// A fit straight from SolveDispersion has no covariance and gives nothing; FitDispersion fills it
// in.
std::optional<double> WavelengthUncertainty(const DispersionFit& fit, double index) {
    const std::size_t n = fit.coefficients.size();
    if (n == 0 || fit.covariance.size() != n * n)
        return std::nullopt;
    const double t = ScaledIndex(fit.pointCount, index);
    std::vector<double> powers(n);
    double power = 1.0;
    for (std::size_t c = 0; c < n; ++c, power *= t)
        powers[c] = power;
    // The variance of the fitted value is T' C T, with T the powers of t at this index.
    double variance = 0.0;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c)
            variance += powers[r] * fit.covariance[r * n + c] * powers[c];
    // Horner's scheme over the difference polynomial, which is 0 when the list is empty. Its
    // square is added as a variance: 0.09 from the covariance and a gap of 0.4 give 0.25, an
    // uncertainty of 0.5.
    double difference = 0.0;
    for (auto c = fit.nextDegreeDifference.rbegin(); c != fit.nextDegreeDifference.rend(); ++c)
        difference = difference * t + *c;
    variance += difference * difference;
    // Rounding can leave a tiny negative variance, whose root would be NaN.
    if (!(variance >= 0) || !std::isfinite(variance))
        return std::nullopt;
    return std::sqrt(variance);
}

// Bisection, so the wavelengths must rise along the band, as DispersionProblem checks. Sixty
// halvings narrow a band of 1000 points to about 1e-15 of a point. A wavelength outside the band
// ends at the nearer end rather than failing.
double IndexOfWavelength(const DispersionFit& fit, double wavelength) {
    double low = 0, high = static_cast<double>(std::max<int64_t>(fit.pointCount - 1, 0));
    for (int k = 0; k < 60; ++k) {
        const double middle = (low + high) / 2;
        (FittedWavelength(fit, middle) < wavelength ? low : high) = middle;
    }
    return (low + high) / 2;
}

// States the wavelength actually reached, not the one asked for, because the search stops at the
// band's end when the band does not cover it. Empty when the fit has no uncertainty.
std::string WavelengthUncertaintyText(const DispersionFit& fit) {
    const double at = IndexOfWavelength(fit, kStatedUncertaintyWavelength);
    const auto u = WavelengthUncertainty(fit, at);
    if (!u)
        return {};
    return "u(λ) at " + FormatFixed(FittedWavelength(fit, at), 0) + " nm: " + FormatFixed(*u, 2) +
           " nm";
}

// Horner's scheme from the highest power down: coefficients 550, 150, 5 at t = 0.5 give (5 * 0.5 +
// 150) * 0.5 + 550 = 626.25. An index outside the band is extrapolated, not refused.
double FittedWavelength(const DispersionFit& fit, double index) {
    const double t = ScaledIndex(fit.pointCount, index);
    double value = 0.0;
    for (auto c = fit.coefficients.rbegin(); c != fit.coefficients.rend(); ++c)
        value = value * t + *c;
    return value;
}

// Indices are scaled by the fit's own pointCount, not by `count`, so a different count shortens or
// extends the list without stretching it. A negative count gives an empty list.
std::vector<double> FittedWavelengths(const DispersionFit& fit, int64_t count) {
    std::vector<double> wavelengths(static_cast<std::size_t>(std::max<int64_t>(count, 0)));
    for (std::size_t i = 0; i < wavelengths.size(); ++i)
        wavelengths[i] = FittedWavelength(fit, static_cast<double>(i));
    return wavelengths;
}

// An empty string means the fit is usable. The order matters: the number of coefficients and
// points is checked before the curve is evaluated, since evaluation divides by the band's middle.
std::string DispersionProblem(const DispersionFit& fit) {
    if (!IsFitDegree(fit.degree))
        return kFitDegreeMessage;
    if (fit.coefficients.size() != static_cast<std::size_t>(fit.degree) + 1)
        return "The fit needs " + FormatInteger(fit.degree + 1) + " coefficients for degree " +
               FormatInteger(fit.degree) + ".";
    if (fit.pointCount < 2)
        return "The band must have at least 2 points.";
    for (double c : fit.coefficients)
        if (!std::isfinite(c))
            return "The fit's coefficients are not finite numbers.";
    // The ends are compared first so that a reversed band gets its own message instead of one
    // about turning back at point 1.
    const double first = FittedWavelength(fit, 0);
    const double last = FittedWavelength(fit, static_cast<double>(fit.pointCount - 1));
    if (!(last > first))
        return "The fitted wavelengths fall from the blue end to the red end: the blue and red "
               "ends of the band look swapped.";
    // Comparing the ends is not enough: coefficients 500, 50, 60 give 510 at the blue end and 610
    // at the red, yet dip to about 490 in between. So every point must exceed the one before;
    // equal values and NaN fail as well.
    double previous = first;
    for (int64_t i = 1; i < fit.pointCount; ++i) {
        const double current = FittedWavelength(fit, static_cast<double>(i));
        if (!(current > previous))
            return "The fitted wavelengths do not rise steadily along the band (they turn back "
                   "at point " +
                   FormatInteger(i) + "): use a lower degree or check the lines.";
        previous = current;
    }
    return {};
}

// The bare solve: it checks neither the lines' values nor that the curve rises, and leaves the
// covariance and the next degree's difference empty. FitDispersion adds those.
std::optional<DispersionFit> SolveDispersion(std::span<const LinePosition> lines, int degree,
                                             int64_t pointCount) {
    const std::size_t columns = static_cast<std::size_t>(degree) + 1;
    if (degree < 1 || lines.size() < columns || pointCount < 2)
        return std::nullopt;
    std::vector<double> a;
    std::vector<double> b;
    a.reserve(lines.size() * columns);
    for (const LinePosition& line : lines) {
        // Row and right-hand side are both divided by the line's error, so the least squares
        // minimise the sum of (residual / error)^2. A line with half the error of another counts
        // four times as much.
        const double weight = 1.0 / LineError(line);
        const double t = ScaledIndex(pointCount, line.index);
        // Starting from the weight instead of 1 makes the row weight * (1, t, t^2, ...), stored
        // row after row.
        double power = weight;
        for (std::size_t c = 0; c < columns; ++c, power *= t)
            a.push_back(power);
        b.push_back(weight * line.wavelength);
    }
    auto coefficients = SolveLeastSquares(std::move(a), lines.size(), columns, std::move(b));
    if (!coefficients)
        return std::nullopt;
    return DispersionFit{degree, std::move(*coefficients), pointCount, {}, {}};
}

// Checks run from the cheapest to those that need the solved curve, each failure returning its own
// message. The fit is put into the result only at the end, so an error never comes with a
// half-finished fit.
DispersionFitResult FitDispersion(std::span<const LinePosition> lines, int degree,
                                  int64_t pointCount) {
    DispersionFitResult result;
    if (!IsFitDegree(degree)) {
        result.error = kFitDegreeMessage;
        return result;
    }
    const std::size_t columns = static_cast<std::size_t>(degree) + 1;
    if (lines.size() < columns) {
        result.error = "A fit of degree " + FormatInteger(degree) + " needs at least " +
                       FormatInteger(degree + 1) + " lines; " + FormatInteger(lines.size()) +
                       (lines.size() == 1 ? " was" : " were") + " found.";
        return result;
    }
    if (pointCount < 2) {
        result.error = "The band must have at least 2 points.";
        return result;
    }
    // One bad line refuses the whole fit, because a NaN would spread through the sums to every
    // coefficient.
    for (const LinePosition& line : lines) {
        if (!std::isfinite(line.index) || !std::isfinite(line.wavelength) ||
            !std::isfinite(line.uncertainty) || line.uncertainty < 0) {
            result.error = "A line's position or wavelength is not a finite number.";
            return result;
        }
        // Both end points are allowed, so the scaled positions of accepted lines run from -1 to 1
        // inclusive.
        if (line.index < 0 || line.index > static_cast<double>(pointCount - 1)) {
            result.error = "A line lies outside the band.";
            return result;
        }
    }

    // Having enough lines is not sufficient: three lines at two distinct places cannot fix a
    // degree 2 curve.
    std::optional<DispersionFit> solved = SolveDispersion(lines, degree, pointCount);
    if (!solved) {
        result.error = "The lines do not fix a curve of degree " + FormatInteger(degree) +
                       ": too many of them lie at the same place.";
        return result;
    }
    DispersionFit fit = std::move(*solved);
    if (std::string problem = DispersionProblem(fit); !problem.empty()) {
        result.error = std::move(problem);
        return result;
    }

    // Residuals are kept in the order of `lines`. The rms comes from the plain residuals, while
    // chi^2 divides each by its line's error.
    double sumOfSquares = 0.0, chiSquare = 0.0;
    for (const LinePosition& line : lines) {
        const double r = line.wavelength - FittedWavelength(fit, line.index);
        result.residuals.push_back(r);
        sumOfSquares += r * r;
        chiSquare += (r / LineError(line)) * (r / LineError(line));
    }
    // Scatter beyond the stated errors widens the covariance, but a lucky close fit does not
    // shrink it. A chi^2 of 12 with 3 degrees of freedom multiplies it by 4, doubling that part of
    // the uncertainty. Without spare lines there is no scatter to judge, and the scale stays 1.
    double scale = 1.0;
    if (lines.size() > columns) {
        const double freedom = static_cast<double>(lines.size() - columns);
        result.rms = std::sqrt(sumOfSquares / freedom);
        result.chiSquarePerFreedom = chiSquare / freedom;
        scale = std::max(1.0, *result.chiSquarePerFreedom);
    }
    // Failing to invert is not an error: the fit is still returned, and WavelengthUncertainty then
    // gives nothing for it.
    if (auto covariance = Covariance(lines, fit)) {
        for (double& c : *covariance)
            c *= scale;
        fit.covariance = std::move(*covariance);
        if (degree < 3)
            if (const auto next = SolveDispersion(lines, degree + 1, pointCount)) {
                fit.nextDegreeDifference = next->coefficients;
                // The top coefficient is kept whole because this fit has none at that power: 551,
                // 149, 4 against 550, 150 leaves 1, -1, 4.
                for (std::size_t c = 0; c < fit.coefficients.size(); ++c)
                    fit.nextDegreeDifference[c] -= fit.coefficients[c];
            }
    }
    if (lines.size() <= columns)
        result.warnings.push_back("Exactly " + FormatInteger(degree + 1) + " lines for degree " +
                                  FormatInteger(degree) +
                                  ": the fit passes through them all, no check possible.");
    WarnAboutExtrapolation(lines, pointCount, result.warnings);
    result.fit = std::move(fit);
    return result;
}

} // namespace prismara
