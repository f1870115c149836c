// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_run.h"

#include "decimal_separator.h"
#include "export_file.h"
#include "extraction.h"
#include "jpeg_decoder.h"
#include "message_sink.h"
#include "spectrum.h"
#include "transmittance.h"

#include <ostream>

namespace prismara::cli {

namespace {

// The messages a window would show, one a line on standard error.
class StreamSink : public MessageSink {
public:
    explicit StreamSink(std::ostream& err) : err_(err) {}
    void showMessage(const std::string& text) override { err_ << text << '\n'; }

private:
    std::ostream& err_;
};

bool LoadPicture(const std::string& path, DecodedPicture& picture, std::ostream& err) {
    if (!HasJpegExtension(path)) {
        err << "prismara-cli: " << path << ": When is a JPG not a JPG?\n";
        return false;
    }
    const DecodeResult result = DecodeJpegFile(path, picture);
    switch (result.status) {
    case DecodeStatus::Ok:
        return true;
    case DecodeStatus::NotJpeg:
        err << "prismara-cli: " << path << ": When is a JPG not a JPG?\n";
        return false;
    case DecodeStatus::Failed:
    case DecodeStatus::TooLarge:
    case DecodeStatus::NotPng: // from the PNG decoder only
        break;
    }
    err << "prismara-cli: " << path << ": " << result.message << '\n';
    return false;
}

bool CheckPoint(const PointArg& point, const DecodedPicture& picture, std::ostream& err) {
    if (point.x >= 0 && point.y >= 0 && point.x <= picture.width() &&
        point.y <= picture.height())
        return true;
    err << "prismara-cli: " << point.option << ": " << point.text
        << " lies outside the photograph (0,0 to " << picture.width() << ',' << picture.height()
        << ")\n";
    return false;
}

void Calibrate(TSpectrum& spectrum, const SideOptions& side, int width) {
    spectrum.BlueWavelength = side.blueWavelength;
    spectrum.RedWavelength = side.redWavelength;
    spectrum.BlueX = static_cast<int32_t>(side.blue->x);
    spectrum.BlueY = static_cast<int32_t>(side.blue->y);
    spectrum.RedX = static_cast<int32_t>(side.red->x);
    spectrum.RedY = static_cast<int32_t>(side.red->y);
    spectrum.SpectrumWidth = width;
}

} // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err,
        const PlotRenderer& renderPlot) {
    const EditionSettings edition =
        options.classic ? EditionSettings::classic() : EditionSettings::current();
    if (options.plotFile && !renderPlot) {
        err << "prismara-cli: --plot: this build has no plot renderer\n";
        return kExitUsage;
    }

    DecodedPicture samplePicture, referencePicture;
    const SideOptions* sides[2] = {&options.sample, &options.reference};
    DecodedPicture* pictures[2] = {&samplePicture, &referencePicture};
    for (int s = 0; s < 2; ++s) {
        if (!sides[s]->given)
            continue;
        if (!LoadPicture(sides[s]->file, *pictures[s], err))
            return kExitFailure;
        if (!CheckPoint(*sides[s]->blue, *pictures[s], err) ||
            !CheckPoint(*sides[s]->red, *pictures[s], err))
            return kExitUsage;
    }

    // As after a fresh start: a side without a photograph has no spectrum.
    TSpectrum Sample(edition.maxSpectrumPoints), Reference(edition.maxSpectrumPoints);
    RatioResults ratio(edition.maxSpectrumPoints);
    StreamSink messages(err);
    bool plotSaved = true;
    if (options.plotFile) {
        // The window's own Make Plot computes the numbers, so the plot and the export agree
        // and its messages appear once, in its order. A plot that cannot be saved still
        // leaves the numbers to export.
        plotSaved = renderPlot(options, edition, options.sample.given ? &samplePicture : nullptr,
                               options.reference.given ? &referencePicture : nullptr, Sample,
                               Reference, ratio, err);
    } else {
        if (options.sample.given) {
            Calibrate(Sample, options.sample, options.width);
            ExtractSpectrum(samplePicture.view(), Sample, messages);
        }
        if (options.reference.given) {
            Calibrate(Reference, options.reference, options.width);
            ExtractSpectrum(referencePicture.view(), Reference, messages);
        }
        if (options.sample.given && options.reference.given)
            ComputeTransmittanceAbsorbance(Sample, Reference, ratio, messages);
    }

    const std::string text =
        ExportText(Sample, Reference, ratio, edition, EnvironmentDecimalSeparator());
    if (options.output) {
        const FileResult written = WriteExportFile(*options.output, text, edition, messages);
        if (!written.ok) {
            err << "prismara-cli: " << written.error << '\n';
            return kExitFailure;
        }
        return plotSaved ? kExitOk : kExitFailure;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        err << "prismara-cli: could not write the export to standard output\n";
        return kExitFailure;
    }
    messages.showMessage(ExportFormatFor(edition).closingMessage);
    return plotSaved ? kExitOk : kExitFailure;
}

int Main(int argc, char** argv, std::ostream& out, std::ostream& err,
         const PlotRenderer& renderPlot) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        err << "prismara-cli: " << error << "\nTry 'prismara-cli --help'.\n";
        return kExitUsage;
    }
    if (options->help) {
        out << UsageText();
        return kExitOk;
    }
    return Run(*options, out, err, renderPlot);
}

} // namespace prismara::cli
