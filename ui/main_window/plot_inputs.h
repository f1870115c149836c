// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

#include <array>

namespace prismara::ui {

// What a plot is made from, as the window holds it: the typed fields, the chosen trace and
// abscissa, the photographs (a count of loads tells a new photograph from the one before) and
// the options. Once any of it differs from what the latest Make Plot used, the plot is out of
// date until the next Make Plot.
struct PlotInputs {
    QStringList fields;
    int trace = -1;
    int abscissa = -1;
    std::array<bool, 2> loaded{};
    unsigned long long photographLoads = 0;
    bool linearise = false;
    bool subtractBackground = false;
    bool trustChecks = false;
    std::array<bool, 2> fitted{}; // a calibration from reference lines per side
    QList<bool> menuChecks;       // the checkable commands of the Measure menu

    bool operator==(const PlotInputs&) const = default;
};

} // namespace prismara::ui
