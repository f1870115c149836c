// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_snapping.h"

#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace prismara {

namespace {

CalibrationLine Single(const SpectralLine& line) {
    return {std::string(line.name) + " " + FormatFixed(line.wavelength, 3), line.wavelength,
            line.uncertainty, line.strength, line.patternOnly};
}

CalibrationLine Mean(std::span<const SpectralLine* const> parts) {
    CalibrationLine mean;
    double sum = 0.0, largestUncertainty = 0.0;
    for (const SpectralLine* part : parts) {
        if (!mean.label.empty())
            mean.label += " + ";
        mean.label += std::string(part->name) + " " + FormatFixed(part->wavelength, 3);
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
    // Where a blend is seen as one is measured, so its parts' spread is no error of it.
    const double halfSpread =
        seenAs > 0 ? 0.0 : (parts.back()->wavelength - parts.front()->wavelength) / 2;
    mean.uncertainty = std::hypot(halfSpread, largestUncertainty);
    return mean;
}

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

// Spacings, not places, decide, since the guess may be off by a nm or two locally.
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

std::optional<Peak> NearestLineTop(std::span<const double> series, LineKind kind, double index,
                                   std::span<const Peak> found) {
    PeakSearch visible;
    visible.noiseMultiple = 4.0;
    visible.rangeFraction = 0.005;
    std::vector<double> negated;
    if (kind == LineKind::Absorption) {
        negated.assign(series.begin(), series.end());
        for (double& v : negated)
            v = -v;
        series = negated;
    }
    const std::optional<Peak> top = NearestTop(series, index, visible);
    if (!top)
        return std::nullopt;
    const double first = static_cast<double>(top->first + 1);
    const double last = static_cast<double>(top->last - 1);
    for (const Peak& peak : found)
        if (peak.position >= first - 1.5 && peak.position <= last + 1.5)
            return peak;
    return top;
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

} // namespace prismara
