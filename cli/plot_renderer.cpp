// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_renderer.h"

#include "form1.h"
#include "jpeg_decoder.h"
#include "number_format.h"
#include "plot_output.h"
#include "plot_view.h"
#include "user_dialogs.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <ostream>

namespace prismara::cli {

namespace {

// The window's messages, one a line on standard error; no dialog can be answered here.
class StreamDialogs : public ui::UnattendedDialogs {
public:
    explicit StreamDialogs(std::ostream& err) : err_(err) {}
    void showMessage(QWidget*, const QString& text) override { line(text); }
    void showError(QWidget*, const QString& text) override { line(text); }

private:
    void line(const QString& text) {
        QString oneLine = text;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
        err_ << oneLine.toStdString() << '\n';
    }
    std::ostream& err_;
};

QImage ImageOf(const DecodedPicture& picture) {
    const QImage::Format format =
        picture.bitsPerPixel() == 8 ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    return QImage(picture.data(), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.stride()), format)
        .copy();
}

int TraceIndex(const std::string& trace) {
    static const char* const traces[] = {"sample", "reference", "both", "transmittance",
                                         "absorbance"};
    for (int i = 0; i < 5; ++i)
        if (trace == traces[i])
            return i;
    return 0;
}

// A plot for a report: about the proportions of the window's, larger.
const QSize kReportPlotSize(1200, 700);

} // namespace

bool RenderPlotOffscreen(const Options& options, const EditionSettings& edition,
                         const DecodedPicture* samplePicture,
                         const DecodedPicture* referencePicture, TSpectrum& Sample,
                         TSpectrum& Reference, RatioResults& ratio, std::ostream& err) {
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
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);

    StreamDialogs dialogs(err);
    ui::TForm1 form(edition, dialogs);
    const char separator = edition.isClassic() ? '.' : form.FormatSettings.DecimalSeparator;
    const DecodedPicture* pictures[2] = {samplePicture, referencePicture};
    const SideOptions* sides[2] = {&options.sample, &options.reference};
    for (int side = 0; side < 2; ++side) {
        if (!pictures[side])
            continue;
        form.BitmapOf(side) = ImageOf(*pictures[side]);
        form.LoadedOf(side) = true;
        const ui::SideEdits& edits = form.EditsOf(side);
        auto text = [](const std::string& s) { return QString::fromStdString(s); };
        edits.BlueWavelengthEdit->setText(text(FormatWavelength(sides[side]->blueWavelength, separator)));
        edits.RedWavelengthEdit->setText(text(FormatWavelength(sides[side]->redWavelength, separator)));
        edits.BlueXEdit->setText(text(FormatInteger(sides[side]->blue->x)));
        edits.BlueYEdit->setText(text(FormatInteger(sides[side]->blue->y)));
        edits.RedXEdit->setText(text(FormatInteger(sides[side]->red->x)));
        edits.RedYEdit->setText(text(FormatInteger(sides[side]->red->y)));
    }
    form.Edit7->setText(QString::number(options.width));
    // As when a student leaves each typed field: the records take the fields' values.
    for (int side = 0; side < 2; ++side)
        if (pictures[side])
            form.Guarded([&] { form.ReadSpectrumParameters(side); });
    form.RadioGroup1->setItemIndex(TraceIndex(options.trace));
    form.RadioGroup2->setItemIndex(options.abscissa == "wavelength" ? 1 : 0);
    form.Guarded([&] { form.Button1Click(); });
    // The window stops silently when the trace needs a photograph it does not have; a script
    // rendering many plots should hear why one is empty.
    const int trace = TraceIndex(options.trace);
    const bool needsSample = trace != 1, needsReference = trace != 0;
    if ((needsSample && !samplePicture) || (needsReference && !referencePicture))
        err << "prismara-cli: --trace " << options.trace << " needs "
            << (trace >= 2 ? "both photographs" : needsSample ? "--sample" : "--reference")
            << "; the plot shows no trace\n";

    Sample = form.Sample;
    Reference = form.Reference;
    ratio = form.Ratio;
    const QString failure =
        ui::SavePlot(*form.iXYPlot1, QString::fromStdString(*options.plotFile), kReportPlotSize);
    if (!failure.isEmpty()) {
        err << "prismara-cli: " << failure.toStdString() << '\n';
        return false;
    }
    return true;
}

} // namespace prismara::cli
