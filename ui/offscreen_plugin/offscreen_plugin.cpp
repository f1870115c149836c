// SPDX-License-Identifier: GPL-3.0-or-later
// The plot plugin: the program's own plot view, drawn offscreen from a plot description.
#include "plugin_interface.h"

#include "lab_report.h"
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

// No display is needed, and Qt's own notes about its environment are not the program's
// messages: standard error carries only what the window would show. Set before the
// application starts.
struct OffscreenPlatform {
    OffscreenPlatform() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    }
};

// The application the plot widgets need, offscreen, for one call.
class OffscreenApplication {
public:
    OffscreenApplication() { prismara::ui::UseProgramFont(); }

private:
    static inline int argc = 1;
    static inline char name[] = "prismara-cli";
    static inline char* argv[] = {name, nullptr};
    OffscreenPlatform platform_;
    QApplication application_{argc, argv};
};

} // namespace

extern "C" __attribute__((visibility("default"))) bool
prismara_render_plot(const prismara::PlotDescription& plot, const std::string& file, bool paper,
                     std::string& error) {
    const OffscreenApplication application;

    prismara::ui::SpectrumPlot view;
    prismara::ui::ApplyPlotDescription(view, plot);
    const QString failure =
        paper ? prismara::ui::SavePlot(view, QString::fromStdString(file), kReportPlotSize,
                                       prismara::ui::PlotStyle::Paper, &prismara::ui::kA5At300Dpi)
              : prismara::ui::SavePlot(view, QString::fromStdString(file), kReportPlotSize);
    error = failure.toStdString();
    return failure.isEmpty();
}

extern "C" __attribute__((visibility("default"))) bool
prismara_render_report(const prismara::MeasurementSession& session,
                       const prismara::ReportRequest& request, const std::string& file,
                       std::string& error) {
    const OffscreenApplication application;
    const QString failure =
        prismara::ui::SaveLabReport(QString::fromStdString(file), session, request);
    error = failure.toStdString();
    return failure.isEmpty();
}
