// SPDX-License-Identifier: GPL-3.0-or-later
// The plot plugin: the program's own plot view, drawn offscreen from a plot description.
#include "plot_plugin.h"

#include "plot_description_view.h"
#include "plot_output.h"
#include "program_font.h"
#include "spectrum_plot.h"

#include <QApplication>
#include <QFont>

#include <cstdio>

namespace {

// A plot for a report: about the proportions of the window's, larger.
const QSize kReportPlotSize(1200, 700);

} // namespace

extern "C" __attribute__((visibility("default"))) bool
prismara_render_plot(const prismara::PlotDescription& plot, const std::string& file, bool paper,
                     std::string& error) {
    // No display is needed, and Qt's own notes about its environment are not the program's
    // messages: standard error carries only what the window would show.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    static int argc = 1;
    static char name[] = "prismara-cli";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    prismara::ui::UseProgramFont();

    prismara::ui::SpectrumPlot view;
    prismara::ui::ApplyPlotDescription(view, plot);
    const QString failure =
        paper ? prismara::ui::SavePlot(view, QString::fromStdString(file), kReportPlotSize,
                                       prismara::ui::PlotStyle::Paper, &prismara::ui::kA5At300Dpi)
              : prismara::ui::SavePlot(view, QString::fromStdString(file), kReportPlotSize);
    error = failure.toStdString();
    return failure.isEmpty();
}
