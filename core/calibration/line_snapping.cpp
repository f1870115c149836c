// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_snapping.h"

#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace prismara {

namespace {

std::string Nanometres(double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    return std::string(buffer, end);
}

std::string OneDecimal(double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end);
}

CalibrationLine Single(const SpectralLine& line) {
    return {std::string(line.name) + " " + Nanometres(line.wavelength), line.wavelength,
            line.uncertainty, line.strength, line.patternOnly};
}

CalibrationLine Mean(std::span<const SpectralLine* const> parts) {
    CalibrationLine mean;
    double sum = 0.0, largestUncertainty = 0.0;
    for (const SpectralLine* part : parts) {
        if (!mean.label.empty())
            mean.label += " + ";
        mean.label += std::string(part->name) + " " + Nanometres(part->wavelength);
        sum += part->wavelength;
        mean.strength = part == parts.front() ? part->strength
                                              : std::max(mean.strength, part->strength);
        mean.patternOnly = part == parts.front() ? part->patternOnly
                                                 : mean.patternOnly || part->patternOnly;
        largestUncertainty = std::max(largestUncertainty, part->uncertainty);
    }
    const double seenAs = parts.front()->seenAs;
    mean.label += seenAs > 0 ? " (seen as one)" : " (mean)";
    mean.wavelength = seenAs > 0 ? seenAs : sum / static_cast<double>(parts.size());
    const double halfSpread = (parts.back()->wavelength - parts.front()->wavelength) / 2;
    mean.uncertainty = std::hypot(halfSpread, largestUncertainty);
    return mean;
}

// The lines grouped: a single line, or all parts of one blend, each in wavelength order.
} // namespace

std::vector<std::vector<const SpectralLine*>> LineGroups(std::span<const SpectralLine> lines) {
    std::vector<std::vector<const SpectralLine*>> groups;
    std::map<int, std::size_t> blendGroup;
    for (const SpectralLine& line : lines) {
        if (line.blend == 0) {
            groups.push_back({&line});
            continue;
        }
        const auto [it, isNew] = blendGroup.emplace(line.blend, groups.size());
        if (isNew)
            groups.emplace_back();
        groups[it->second].push_back(&line);
    }
    for (auto& group : groups)
        std::sort(group.begin(), group.end(), [](const SpectralLine* a, const SpectralLine* b) {
            return a->wavelength < b->wavelength;
        });
    return groups;
}

CalibrationLine LineOfGroup(std::span<const SpectralLine* const> group) {
    return group.size() == 1 ? Single(*group[0]) : Mean(group);
}

namespace {

// Index of the peak whose guessed wavelength is nearest to `wavelength` within `reach`.
std::optional<std::size_t> NearestPeak(std::span<const Peak> peaks, const WavelengthGuess& guess,
                                       double wavelength, double reach) {
    std::optional<std::size_t> best;
    double bestDistance = reach;
    for (std::size_t p = 0; p < peaks.size(); ++p) {
        const double distance = std::fabs(guess(peaks[p].position) - wavelength);
        if (distance <= bestDistance && (!best || distance < bestDistance)) {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}

// A reference line to pair, with its peak already chosen for the parts of a resolved blend.
struct Target {
    CalibrationLine line;
    std::optional<std::size_t> peak;
};

// Distinct peaks for the parts of a blend, one each in the same order, every spacing
// within half of the true one and each within reach of its part; of several such choices
// the one nearest to the parts. Nothing when the spectrum does not tell the parts apart.
// Spacings, not places, decide, since the guess may be off by a nm or two locally.
} // namespace

std::optional<std::vector<std::size_t>> SeparatePeaks(std::span<const SpectralLine* const> parts,
                                                      std::span<const Peak> peaks,
                                                      const WavelengthGuess& guess, double reach) {
    std::vector<std::size_t> candidates;
    for (std::size_t p = 0; p < peaks.size(); ++p) {
        const double at = guess(peaks[p].position);
        if (at >= parts.front()->wavelength - reach && at <= parts.back()->wavelength + reach)
            candidates.push_back(p);
    }
    std::sort(candidates.begin(), candidates.end(),
              [&](std::size_t a, std::size_t b) { return peaks[a].position < peaks[b].position; });
    std::optional<std::vector<std::size_t>> best;
    double bestCost = 0;
    std::vector<std::size_t> chosen;
    // Depth-first over increasing choices; blends have two or three parts and few peaks.
    auto search = [&](auto&& self, std::size_t from, double cost) -> void {
        const std::size_t k = chosen.size();
        if (k == parts.size()) {
            if (!best || cost < bestCost) {
                best = chosen;
                bestCost = cost;
            }
            return;
        }
        for (std::size_t c = from; c < candidates.size(); ++c) {
            const std::size_t p = candidates[c];
            const double at = guess(peaks[p].position);
            const double distance = std::fabs(at - parts[k]->wavelength);
            if (distance > reach)
                continue;
            if (k > 0) {
                const double expected = parts[k]->wavelength - parts[k - 1]->wavelength;
                const double seen = at - guess(peaks[chosen.back()].position);
                if (std::fabs(seen - expected) > expected / 2)
                    continue;
            }
            chosen.push_back(p);
            self(self, c + 1, cost + distance);
            chosen.pop_back();
        }
    };
    search(search, 0, 0.0);
    return best;
}

namespace {

void Assign(const std::vector<Target>& targets, std::span<const Peak> peaks,
            const WavelengthGuess& guess, double reach, SnapResult& result) {
    result.matched.clear();
    result.missed.clear();
    std::vector<std::optional<std::size_t>> choice(targets.size());
    for (std::size_t k = 0; k < targets.size(); ++k)
        choice[k] = targets[k].peak ? targets[k].peak
                                    : NearestPeak(peaks, guess, targets[k].line.wavelength, reach);
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const CalibrationLine& line = targets[k].line;
        if (!choice[k]) {
            result.missed.push_back(
                {line, "no peak within " + OneDecimal(reach) + " nm of where it is expected"});
            continue;
        }
        const Peak& peak = peaks[*choice[k]];
        const double offset = line.wavelength - guess(peak.position);
        // The nearer of the lines that chose this peak keeps it; a tie goes to the first.
        std::optional<std::size_t> rival;
        for (std::size_t j = 0; j < targets.size(); ++j) {
            if (j == k || choice[j] != choice[k])
                continue;
            const double other = std::fabs(targets[j].line.wavelength - guess(peak.position));
            if (other < std::fabs(offset) || (other == std::fabs(offset) && j < k))
                rival = j;
        }
        if (rival) {
            result.missed.push_back(
                {line, "its nearest peak is nearer to " + targets[*rival].line.label});
            continue;
        }
        result.matched.push_back({line, peak, offset});
    }
    std::sort(result.matched.begin(), result.matched.end(),
              [](const MatchedLine& a, const MatchedLine& b) {
                  return a.line.wavelength < b.line.wavelength;
              });
}

std::vector<LinePosition> Positions(const std::vector<MatchedLine>& matched) {
    std::vector<LinePosition> positions;
    for (const MatchedLine& m : matched)
        positions.push_back({m.peak.position, m.line.wavelength, m.line.uncertainty});
    return positions;
}

} // namespace

std::vector<CalibrationLine> BlendedLines(std::span<const SpectralLine> lines) {
    std::vector<CalibrationLine> seen;
    for (const auto& group : LineGroups(lines))
        seen.push_back(LineOfGroup(group));
    std::sort(seen.begin(), seen.end(), [](const CalibrationLine& a, const CalibrationLine& b) {
        return a.wavelength < b.wavelength;
    });
    return seen;
}

WavelengthGuess StraightLineGuess(double blueWavelength, double redWavelength, int64_t count) {
    const double divisor = count > 0 ? static_cast<double>(count) : 1.0;
    return [=](double index) {
        return blueWavelength + (redWavelength - blueWavelength) * index / divisor;
    };
}

SnapResult SnapLines(std::span<const SpectralLine> lines, std::span<const Peak> peaks,
                     const WavelengthGuess& firstGuess, int64_t pointCount) {
    SnapResult result;
    const auto groups = LineGroups(lines);

    std::vector<Target> targets;
    for (const auto& group : groups)
        targets.push_back({group.size() == 1 ? Single(*group[0]) : Mean(group), std::nullopt});
    Assign(targets, peaks, firstGuess, kFirstSnapReach, result);
    if (result.matched.size() < 2)
        return result;

    const DispersionFitResult straight = FitDispersion(Positions(result.matched), 1, pointCount);
    if (!straight.fit)
        return result;
    result.straightFit = straight.fit;
    const DispersionFit fit = *straight.fit;
    const WavelengthGuess guess = [fit](double index) { return FittedWavelength(fit, index); };

    targets.clear();
    for (const auto& group : groups) {
        if (group.size() == 1) {
            targets.push_back({Single(*group[0]), std::nullopt});
            continue;
        }
        const auto separate = SeparatePeaks(group, peaks, guess, kSecondSnapReach);
        if (!separate) {
            targets.push_back({Mean(group), std::nullopt});
            continue;
        }
        for (std::size_t k = 0; k < group.size(); ++k)
            targets.push_back({Single(*group[k]), (*separate)[k]});
    }
    Assign(targets, peaks, guess, kSecondSnapReach, result);
    return result;
}

std::vector<Peak> FindLinePeaks(std::span<const double> series, LineKind kind,
                                const PeakSearch& search) {
    if (kind == LineKind::Emission)
        return FindPeaks(series, search);
    std::vector<double> negated(series.begin(), series.end());
    for (double& v : negated)
        v = -v;
    return FindPeaks(negated, search);
}

LineCalibration CalibrateFromLines(std::span<const double> series, LineKind kind,
                                   std::span<const SpectralLine> lines,
                                   const WavelengthGuess& firstGuess, int degree,
                                   const PeakSearch& search) {
    LineCalibration calibration;
    calibration.peaks = FindLinePeaks(series, kind, search);
    const auto pointCount = static_cast<int64_t>(series.size());
    calibration.snap = SnapLines(lines, calibration.peaks, firstGuess, pointCount);
    calibration.fit = FitDispersion(Positions(calibration.snap.matched), degree, pointCount);
    return calibration;
}

} // namespace prismara
