// SPDX-License-Identifier: GPL-3.0-or-later
#include "degree_choice.h"

#include "line_identification.h"

#include <algorithm>
#include <cmath>

namespace prismara {

namespace {

bool HasCheck(const std::vector<LinePosition>& lines, int degree, int64_t pointCount) {
    return lines.size() >= static_cast<std::size_t>(degree) + 2 &&
           FitDispersion(lines, degree, pointCount).ok();
}

// sum ((wavelength - fit) / LineError)^2 of a weighted fit of this degree; nothing when the
// lines do not fix it.
std::optional<double> ChiSquare(const std::vector<LinePosition>& lines, int degree,
                                int64_t pointCount) {
    const auto fit = SolveDispersion(lines, degree, pointCount);
    if (!fit)
        return std::nullopt;
    double sum = 0;
    for (const LinePosition& line : lines) {
        const double r = (line.wavelength - FittedWavelength(*fit, line.index)) / LineError(line);
        sum += r * r;
    }
    return sum;
}

// Whether the lines lie on their fit of this degree as line identification requires
// (kLargestLineResidual, kLargestLineRms; a broad feature's residual at a sharp line's share).
bool LiesOnFit(const std::vector<LinePosition>& lines, int degree, int64_t pointCount) {
    const auto fit = SolveDispersion(lines, degree, pointCount);
    if (!fit)
        return false;
    double sum = 0;
    for (const LinePosition& line : lines) {
        const double share =
            std::min(1.0, kSharpLineUncertainty / std::max(line.uncertainty, 1e-9));
        const double r = (line.wavelength - FittedWavelength(*fit, line.index)) * share;
        if (std::fabs(r) > kLargestLineResidual)
            return false;
        sum += r * r;
    }
    const double freedom = static_cast<double>(lines.size()) - degree - 1;
    return freedom <= 0 || std::sqrt(sum / freedom) <= kLargestLineRms;
}

} // namespace

double StudentT975(int freedom) {
    // Two-sided 95 % points of Student's t (any statistics table), then 1.96 in the limit.
    static constexpr double kTable[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365,
                                        2.306,  2.262, 2.228, 2.201, 2.179, 2.160, 2.145,
                                        2.131,  2.120, 2.110, 2.101, 2.093, 2.086};
    constexpr int kListed = static_cast<int>(std::size(kTable));
    if (freedom < 1)
        freedom = 1;
    if (freedom <= kListed)
        return kTable[freedom - 1];
    // Beyond 20, t falls nearly linearly in 1 / freedom towards 1.96.
    return 1.960 + (kTable[kListed - 1] - 1.960) * kListed / freedom;
}

double ChiSquare95(int freedom) {
    // The 95 % points of chi^2 (any statistics table), then Wilson and Hilferty's cube.
    static constexpr double kTable[] = {3.841,  5.991,  7.815,  9.488,  11.070,
                                        12.592, 14.067, 15.507, 16.919, 18.307};
    constexpr int kListed = static_cast<int>(std::size(kTable));
    if (freedom < 1)
        freedom = 1;
    if (freedom <= kListed)
        return kTable[freedom - 1];
    const double k = freedom, a = 2 / (9 * k);
    return k * std::pow(1 - a + 1.645 * std::sqrt(a), 3);
}

int ChooseDegree(const LinesForDegree& linesFor, int64_t pointCount) {
    int degree = 0;
    for (int d = 1; d <= 3 && degree == 0; ++d)
        if (HasCheck(linesFor(d), d, pointCount))
            degree = d;
    if (degree == 0)
        return 0;
    while (degree < 3) {
        const std::vector<LinePosition> lines = linesFor(degree + 1);
        if (!HasCheck(lines, degree + 1, pointCount))
            break;
        const auto lower = ChiSquare(lines, degree, pointCount);
        const auto higher = ChiSquare(lines, degree + 1, pointCount);
        if (!lower || !higher)
            break;
        const int freedom = static_cast<int>(lines.size()) - degree - 2;
        // The lines' errors are estimated from their scatter only when it is significantly
        // larger than the errors allow.
        const bool scattered = *higher > ChiSquare95(freedom);
        const double t = StudentT975(freedom);
        const double f = (*lower - *higher) / (scattered ? *higher / freedom : 1.0);
        if (!(f > (scattered ? t * t : ChiSquare95(1))) &&
            LiesOnFit(linesFor(degree), degree, pointCount))
            break;
        ++degree;
    }
    return degree;
}

int ChooseDegree(std::span<const LinePosition> lines, int64_t pointCount) {
    const std::vector<LinePosition> all(lines.begin(), lines.end());
    return ChooseDegree([&all](int) { return all; }, pointCount);
}

} // namespace prismara
