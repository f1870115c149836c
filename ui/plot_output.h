// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class QCustomPlot;
class QPrinter;

namespace prismara::ui {

class SpectrumPlot;

// The kinds of file the plot saves itself as, told by the file name's extension
// (.png, .pdf, .svg; .txt, .tsv or .tab for the numbers).
enum class PlotFileKind { Unknown, Png, Pdf, Svg, Text };
PlotFileKind PlotFileKindOf(const QString& fileName);

// The plotted channels (visible, with points) as tab-separated text: a header of each
// channel's title with " X" and " Y", then one row per point index, a cell left empty where a
// channel has fewer points; numbers with up to 15 significant digits and "."; CR LF line ends.
QByteArray PlotDataText(const SpectrumPlot& plot);

// The plot drawn as a picture of `size` logical pixels (the plot's own size when empty).
QByteArray PlotPicture(SpectrumPlot& plot, PlotFileKind kind, QSize size = {});

// Writes the plot to a file of the kind its name says. Returns an empty text, or what went
// wrong naming the file.
QString SavePlot(SpectrumPlot& plot, const QString& fileName, QSize size = {});

// Prints the plot on `printer`, landscape with margins of one inch, as the job "Lumetra
// Spectrum", drawn at screen resolution and scaled to the page so text keeps its size.
// The printer's own page settings are restored afterwards. Returns an empty text or the failure.
QString PrintPlot(SpectrumPlot& plot, QPrinter& printer);
// The same for any plot of the program, printed as the job `jobName`.
QString PrintCustomPlot(QCustomPlot& plot, QPrinter& printer, const QString& jobName);

// Puts the plot on the clipboard as an image.
void CopyPlot(SpectrumPlot& plot);

} // namespace prismara::ui
