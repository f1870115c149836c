// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QSizeF>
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

// How a saved or printed plot looks: as on screen (white on black), or for paper: a white
// background, black axes and text, a light grey grid and traces in colours that print
// (PaperTraceColor). The window's own plot stays as it is.
enum class PlotStyle { Screen, Paper };

// A trace's colour on paper: white becomes black, yellow dark orange, and a colour too light
// to read on white is darkened in proportion (luma, 0.299 R + 0.587 G + 0.114 B, brought down
// to kPaperMaxLuma); darker colours stay as they are.
inline constexpr int kPaperMaxLuma = 120;
inline const QColor kPaperGrid = QColor(200, 200, 200);
inline const QColor kPaperDarkOrange = QColor(204, 102, 0);
QColor PaperTraceColor(const QColor& screen);

// Changes the plot to the paper style for as long as it lives; the screen style comes back
// afterwards, exactly as it was.
class PaperStyleScope {
public:
    explicit PaperStyleScope(SpectrumPlot& plot);
    ~PaperStyleScope();
    PaperStyleScope(const PaperStyleScope&) = delete;
    PaperStyleScope& operator=(const PaperStyleScope&) = delete;

private:
    struct Saved;
    SpectrumPlot& plot_;
    Saved* saved_;
};

// A PNG drawn for a sheet of paper rather than at a size in pixels: sheetMm at dotsPerInch
// (300 dpi on A5 landscape gives 2480 x 1748 pixels), text and lines scaled with it.
struct PngSheet {
    QSizeF sheetMm;
    int dotsPerInch = 0;
};
inline constexpr PngSheet kA5At300Dpi{QSizeF(210, 148), 300};
// The PNG's size in pixels for the sheet.
QSize SheetPixels(const PngSheet& sheet);

// The plot drawn as a picture of `size` logical pixels (the plot's own size when empty).
QByteArray PlotPicture(SpectrumPlot& plot, PlotFileKind kind, QSize size = {},
                       PlotStyle style = PlotStyle::Screen);
// The plot as a PNG for a sheet of paper, with the sheet's resolution recorded in it.
QByteArray PlotSheetPng(SpectrumPlot& plot, const PngSheet& sheet,
                        PlotStyle style = PlotStyle::Paper);

// Writes the plot to a file of the kind its name says. Returns an empty text, or what went
// wrong naming the file. With a sheet, a PNG is drawn for it (PlotSheetPng) and `size` is not
// used for it.
QString SavePlot(SpectrumPlot& plot, const QString& fileName, QSize size = {},
                 PlotStyle style = PlotStyle::Screen, const PngSheet* sheet = nullptr);

// Writes `bytes` aside and renames the new file over the old, so a failure leaves an existing
// file as it was. Returns an empty text, or what went wrong naming the file.
QString WritePlotFile(const QString& fileName, const QByteArray& bytes);

// Saves any other plot of the program (the Beer-Lambert line) as a PNG or PDF picture, drawn
// and written as SavePlot draws and writes the spectrum plot.
QString SaveCustomPlot(QCustomPlot& plot, const QString& fileName, const QString& title);

// Prints the plot on `printer`, landscape with margins of one inch, as the job "Lumetra
// Spectrum", drawn at screen resolution and scaled to the page so text keeps its size.
// The printer's own page settings are restored afterwards. Returns an empty text or the failure.
QString PrintPlot(SpectrumPlot& plot, QPrinter& printer, PlotStyle style = PlotStyle::Screen);
// The same for any plot of the program, printed as the job `jobName`.
QString PrintCustomPlot(QCustomPlot& plot, QPrinter& printer, const QString& jobName);

// Puts the plot on the clipboard as an image.
void CopyPlot(SpectrumPlot& plot);

} // namespace prismara::ui
