// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace prismara {

// A side's wavelength as a polynomial of the point index i of a run of N points:
//   wavelength(i) = c0 + c1 t + ... + cd t^d,  t = (i - m) / m,  m = (N - 1) / 2,
// so t runs from -1 at the blue end to +1 at the red end and no power exceeds 1 in size,
// which keeps both the fit and Horner's evaluation well conditioned.
// The degrees a fit may have, checked wherever a degree comes in (a fit, an identification,
// prismara-cli's --fit).
inline constexpr int kMinFitDegree = 1;
inline constexpr int kMaxFitDegree = 3;
inline constexpr char kFitDegreeMessage[] = "The degree of the fit must be 1, 2 or 3.";
inline bool IsFitDegree(int64_t degree) {
    return degree >= kMinFitDegree && degree <= kMaxFitDegree;
}

struct DispersionFit {
    int degree = 1;                   // 1, 2 or 3: IsFitDegree
    std::vector<double> coefficients; // c0 .. cd, nm
    int64_t pointCount = 0;           // N, the run the index is counted in
    // The coefficients' covariance (nm^2), (degree + 1)^2 values row by row, from the lines'
    // errors (see FitDispersion); empty when not known (typed ends, files of older versions).
    std::vector<double> covariance;
    // The fit of the next degree through the same lines less this one: c0 .. c_degree+1 (nm),
    // what a bend this degree cannot follow may put off it; empty when not known or degree 3.
    std::vector<double> nextDegreeDifference;
};

// One reference line found in the spectrum.
struct LinePosition {
    double index = 0;       // fractional point index of its peak
    double wavelength = 0;  // nm
    double uncertainty = 0; // nm, of the reference wavelength
    // nm: how far the peak's place may be from the line's, as its noise and width allow; 0
    // for kPeakPositionError.
    double placeError = 0;
};

// Each line weighs 1 / (uncertainty^2 + placeError^2): an atomic line is not trusted beyond
// the error of finding a peak on a photograph, and a phosphor band (+-0.5 nm) counts less than
// a mercury line. Without a measured place error a peak is placed to kPeakPositionError.
inline constexpr double kPeakPositionError = 0.2; // nm
double LineError(const LinePosition& line);

struct DispersionFitResult {
    std::optional<DispersionFit> fit; // none when refused
    std::string error;                // why it was refused
    std::vector<double> residuals;    // nm, reference - fitted, one per line in the given order
    // sqrt(sum r^2 / (n - d - 1)); none with exactly d + 1 lines ("no check possible").
    std::optional<double> rms;
    // sum (r / LineError)^2 over n - d - 1: about 1 when the lines' errors are as assumed; none
    // without a check.
    std::optional<double> chiSquarePerFreedom;
    std::vector<std::string> warnings;
    bool ok() const { return error.empty(); }
};

// Weighted least-squares fit of the given degree, with the coefficients' covariance: the
// inverse of the weighted normal matrix (the lines' errors as LineError gives them), scaled
// by max(1, chi^2 / (n - d - 1)) when the lines scatter more than their errors allow; and,
// where the lines fix a fit of the next degree, the difference from it: a grating's
// dispersion always bends a little, and a fit too low for the bend is off by about that much
// beyond the lines it goes through. Refused: a degree other than 1-3, fewer than
// degree + 1 lines, fewer than 2 points, lines outside the run or not finite, lines that do
// not fix the polynomial (several at one place), and a result that is not strictly
// increasing from the blue end over the whole run. Warned: the band runs more than 15 % of
// its length beyond the bluest or the reddest line (extrapolated there).
DispersionFitResult FitDispersion(std::span<const LinePosition> lines, int degree,
                                  int64_t pointCount);

// The weighted least-squares polynomial alone, without FitDispersion's checks; nothing when
// the lines do not fix it.
std::optional<DispersionFit> SolveDispersion(std::span<const LinePosition> lines, int degree,
                                             int64_t pointCount);

// Why a fit cannot serve as a side's calibration, or "" when it can: wrong size, values
// not finite, or wavelengths not strictly increasing over points 0 .. N-1 (with its own
// message when they fall from the blue end to the red end, as when the ends are swapped).
std::string DispersionProblem(const DispersionFit& fit);

// The standard uncertainty of the fitted wavelength at a (fractional) point index:
// sqrt(T' C T + D(t)^2) with T = (1, t, .., t^d), C the fit's covariance and D its next
// degree's difference (0 when unknown); nothing without a covariance.
std::optional<double> WavelengthUncertainty(const DispersionFit& fit, double index);

// The (fractional) point index where the fit puts a wavelength, or the nearer end of the run
// when the run does not reach it (bisection: the fit rises).
double IndexOfWavelength(const DispersionFit& fit, double wavelength);

// Where a calibration states how well it knows a wavelength.
inline constexpr double kStatedUncertaintyWavelength = 500; // nm

// "u(λ) at 500 nm: 0.12 nm", at the run's nearest wavelength when it does not reach 500 nm;
// "" without a covariance.
std::string WavelengthUncertaintyText(const DispersionFit& fit);

// Wavelength at a (fractional) point index, by Horner's rule in t.
double FittedWavelength(const DispersionFit& fit, double index);

// Wavelengths of points 0 .. count-1, for extraction in place of the straight line.
std::vector<double> FittedWavelengths(const DispersionFit& fit, int64_t count);

} // namespace prismara
