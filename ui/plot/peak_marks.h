// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum_peaks.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace prismara::ui {

class SpectrumPlot;

// The most peaks labelled on the plot; the peak table lists them all.
inline constexpr int kMaxMarkedPeaks = 12;

// A peak's position as its mark and the table show it: "530.2 nm", or "123.4" for a pixel.
QString PeakPositionText(double position, bool pixels);

// The peak table as the Peaks window and the lab report show it: its three headings, and one
// peak's cells (position, height, FWHM). A band beyond what the photographs can measure shows
// the bound its top passes, "≥ 2.1" (or "≤ 0.0079" for a transmittance minimum, `minima`).
QStringList PeakTableHeadings(bool pixels);
QStringList PeakTableCells(const SpectrumPeak& peak, bool minima);

// Marks the strongest peaks on the plot (the order given): a small cross at each top and its
// position beside it, above a maximum or below a transmittance minimum, unless a stronger
// peak's label is close by. Replaces any marks already there.
void MarkPeaks(SpectrumPlot& plot, const std::vector<SpectrumPeak>& peaks, bool pixels,
               bool minima);
void ClearPeakMarks(SpectrumPlot& plot);
// The labels of the marks now on the plot, in the order they were made.
QStringList PeakMarkLabels(const SpectrumPlot& plot);

} // namespace prismara::ui
