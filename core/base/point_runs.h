// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace prismara {

// A run of neighbouring points, first to last inclusive.
struct PointRun {
    int first, last;
};

// The maximal runs of points 0 .. count - 1 for which `holds(i)` is true, in index order.
template <typename Holds> std::vector<PointRun> RunsWhere(int count, Holds&& holds) {
    std::vector<PointRun> runs;
    for (int i = 0; i < count; ++i) {
        if (!holds(i))
            continue;
        if (!runs.empty() && runs.back().last == i - 1)
            runs.back().last = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

// "74 points, 553.3–616.5 nm and 640.0 nm": how many points the runs hold, then the first
// few runs by the wavelengths of their ends (a longer list helps nobody), written with
// `separator`. Every run must lie inside `wavelength`.
std::string RunsText(const std::vector<PointRun>& runs, std::span<const double> wavelength,
                     char separator);

} // namespace prismara
