// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_run.h"

#include "beer_lambert.h"
#include "calibration_file.h"
#include "calibration_rules.h"
#include "cautions.h"
#include "csv_file.h"
#include "decimal_separator.h"
#include "export_file.h"
#include "jpeg_decoder.h"
#include "measurement_session.h"
#include "message_sink.h"
#include "number_format.h"
#include "photo_file.h"
#include "photograph_settings.h"
#include "plugin_interface.h"
#include "replace_file.h"
#include "series_file.h"
#include "session_jcamp.h"
#include "session_measurement.h"
#include "spectral_lines.h"
#include "spectrum_peaks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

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

// Messages kept back until every photograph has loaded, as the window's would only appear
// at Make Plot.
class HeldSink : public MessageSink {
public:
    void showMessage(const std::string& text) override { lines_.push_back(text); }
    void releaseTo(MessageSink& sink) const {
        for (const std::string& line : lines_)
            sink.showMessage(line);
    }

private:
    std::vector<std::string> lines_;
};

bool LoadPicture(MeasurementSession& session, Side side, const std::string& path,
                 const PhotographLoadOptions& load, std::ostream& err) {
    // A folder, or a file that is no photograph, is named as such rather than given the
    // decoder's riddle.
    if (const PhotoFileCheck check = CheckPhotoFile(path); !check.ok()) {
        err << "prismara-cli: " << check.error << '\n';
        return false;
    }
    // A photograph whose name is neither .jpg, .jpeg nor .png is refused as not a JPG.
    const DecodeResult result = session.loadPhotograph(side, path, load);
    switch (result.status) {
    case DecodeStatus::Ok:
        return true;
    case DecodeStatus::NotJpeg:
        err << "prismara-cli: " << path << ": " << kNotAJpegMessage << '\n';
        return false;
    case DecodeStatus::NotPng: // the message names the file and what it starts with
        err << "prismara-cli: " << result.message << '\n';
        return false;
    case DecodeStatus::Failed:
    case DecodeStatus::TooLarge:
        break;
    }
    err << "prismara-cli: " << path << ": " << result.message << '\n';
    return false;
}

bool CheckPoint(const PointArg& point, const PictureView& picture, std::ostream& err) {
    const Limits<int32_t> x = CoordinateLimits(picture.width);
    const Limits<int32_t> y = CoordinateLimits(picture.height);
    if (point.x >= x.min && point.y >= y.min && point.x <= x.max && point.y <= y.max)
        return true;
    err << "prismara-cli: " << point.option << ": " << point.text
        << " lies outside the photograph (0,0 to " << picture.width << ',' << picture.height
        << ")\n";
    return false;
}

// The side's two-point calibration as typed; without points (a saved calibration brings
// them) the points stay as they are.
void Calibrate(MeasurementSession& session, Side side, const SideOptions& given, int width) {
    session.setWavelengths(side, given.blueWavelength, given.redWavelength);
    if (given.blue && given.red)
        session.setEnds(side, static_cast<int32_t>(given.blue->x),
                        static_cast<int32_t>(given.blue->y), static_cast<int32_t>(given.red->x),
                        static_cast<int32_t>(given.red->y));
    session.setBandWidth(width);
}

const SideOptions& OptionsOf(const Options& options, Side side) {
    return side == Side::Sample ? options.sample : options.reference;
}

// Loads a side's photograph and checks its points and that a saved calibration was made on a
// photograph of its size; an exit status after saying why it cannot be used.
int LoadSide(const Options& options, Side side, MeasurementSession& session, std::ostream& err) {
    const SideOptions& given = OptionsOf(options, side);
    // The camera settings only when the notes compare them, and the file's digest only for a
    // measurement file, so a plain run reads each file once. The ends and width are set by
    // now, so only the band is decoded, unless a report shows the whole photograph.
    const PhotographLoadOptions load{.readSettings =
                                         session.trustChecks() || options.reportFile.has_value(),
                                     .digest = options.saveMeasurement.has_value(),
                                     .bandOnly = !options.reportFile.has_value()};
    if (!LoadPicture(session, side, given.file, load, err))
        return kExitFailure;
    const PictureView picture = session.picture(side);
    if (given.blue && given.red &&
        (!CheckPoint(*given.blue, picture, err) || !CheckPoint(*given.red, picture, err)))
        return kExitUsage;
    if (const auto& calibration = session.calibration(side); calibration && given.calibrationFile) {
        const std::string problem =
            CalibrationSizeProblem(*calibration, picture.width, picture.height);
        if (!problem.empty()) {
            err << "prismara-cli: --" << SideName(side) << "-calibration " << *given.calibrationFile
                << ": " << problem << '\n';
            return kExitFailure;
        }
    }
    return kExitOk;
}

Trace TraceNamed(const std::string& name) {
    static const char* const names[] = {"sample", "reference", "both", "transmittance",
                                        "absorbance"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i])
            return *TraceAt(i);
    return Trace::SampleIntensity;
}

std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Pads `text` to `width` characters on the right.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// What a line identification found, for standard error, each line starting "calibration: ":
// a summary with how clear the winner was, then a table of the lines identified (reference
// wavelength, the peak's point, the fit's residual; lines of the pattern alone are marked)
// and the fit's warnings.
std::vector<std::string> CalibrationReport(Side side, const std::string& title,
                                           const LineIdentification& c, int degree) {
    if (c.fit.fit)
        degree = c.fit.fit->degree;
    const std::string head = std::string("calibration: ") + SideName(side) + ": ";
    std::vector<std::string> lines;
    const DispersionFitResult& fit = c.fit;
    const std::size_t fitted = c.positions().size();
    lines.push_back(
        head + title + ", identified, degree " + std::to_string(degree) + ", " +
        std::to_string(fitted) + " lines used, RMS " +
        (fit.rms ? Fixed("%.3f", *fit.rms) + " nm" : std::string("none (no check possible)")) +
        "; score " + Fixed("%.2f", c.score) + ", runner-up " +
        (c.runnerUpScore ? Fixed("%.2f", *c.runnerUpScore) : std::string("none")));
    std::size_t labelWidth = 4;
    for (const IdentifiedLine& m : c.lines)
        labelWidth = std::max(labelWidth, m.label.size());
    lines.push_back(head + Padded("line", labelWidth) +
                    "  wavelength nm      point  residual nm  weight");
    for (const IdentifiedLine& m : c.lines)
        lines.push_back(head + Padded(m.label, labelWidth) + "  " + Fixed("%13.3f", m.wavelength) +
                        "  " + Fixed("%9.2f", m.peak.position) + "  " +
                        Fixed("%+11.3f", m.residual) + "  " +
                        (m.fitted ? Fixed("%6.2f", m.weight)
                                  : std::string("     -  (not fitted: pattern only)")) +
                        (m.weak ? "  (found where the fit put it)" : ""));
    if (fit.fit)
        if (const std::string u = WavelengthUncertaintyText(*fit.fit); !u.empty())
            lines.push_back(head + u);
    for (const std::string& warning : fit.warnings)
        lines.push_back(head + "warning: " + warning);
    return lines;
}

// The lines a side is calibrated from: a set of the library, or the typed wavelengths.
struct ChosenLines {
    std::string title;
    LineKind kind = LineKind::Emission;
    std::vector<SpectralLine> lines;
};

ChosenLines LinesOf(const LineChoice& choice) {
    ChosenLines chosen;
    if (const LineSet* set = FindLineSet(choice.setKey)) {
        chosen.title = std::string(set->title);
        chosen.kind = set->kind;
        chosen.lines.assign(set->lines.begin(), set->lines.end());
        return chosen;
    }
    chosen.title = (choice.dips ? "dips " : "lines ") + choice.text;
    chosen.kind = choice.dips ? LineKind::Absorption : LineKind::Emission;
    for (double wavelength : choice.wavelengths)
        chosen.lines.push_back({choice.dips ? "dip" : "line", wavelength, 0.0});
    return chosen;
}

// Identifies the known lines in the side's extracted total, with no guess unless the ends'
// wavelengths were typed (then a hint), and gives the fit to the session. False after saying
// why when nothing could be accepted.
bool CalibrateFromSideLines(const Options& options, Side side, MeasurementSession& session,
                            std::vector<std::string>& report, std::ostream& err) {
    const SideOptions& given = OptionsOf(options, side);
    const ChosenLines chosen = LinesOf(*given.lines);
    const TSpectrum& spectrum = session.spectrum(side);
    const std::string option = std::string("--") + SideName(side) +
                               (given.lines->dips ? "-dips " : "-lines ") + given.lines->text;
    // The band as photographed, whatever --linear and --background make of the plotted numbers.
    const BandTotals band = session.bandTotals(side);
    if (!band.problem.empty()) {
        // Its first line: the extraction's own messages were said with the plot's.
        err << "prismara-cli: " << option << ": " << band.problem.substr(0, band.problem.find('\n'))
            << '\n';
        return false;
    }
    IdentificationRequest request{band.total, chosen.kind, chosen.lines, options.fitDegree,
                                  std::nullopt};
    request.colours = &band.colours;
    if (given.wavelengthsGiven)
        request.hint = TypedEnds{given.blueWavelength, given.redWavelength};
    const LineIdentification identification = IdentifyLines(request);
    if (!identification.ok()) {
        err << "prismara-cli: " << option << ": no calibration: " << identification.refusal << '\n';
        return false;
    }
    const std::vector<std::string> lines =
        CalibrationReport(side, chosen.title, identification, options.fitDegree);
    report.insert(report.end(), lines.begin(), lines.end());
    report.push_back(std::string("note: ") + SideTitle(side) + ": lines identified, score " +
                     Fixed("%.2f", identification.score) + " against " +
                     (identification.runnerUpScore
                          ? Fixed("%.2f", *identification.runnerUpScore) + " for the next reading"
                          : std::string("no other reading")));
    const PictureView picture = session.picture(side);
    const SideCalibration fitted =
        SideCalibrationOf(spectrum, identification, chosen.kind, picture.width, picture.height);
    if (given.saveCalibration) {
        const FileResult saved = WriteCalibrationFile(*given.saveCalibration, fitted);
        if (!saved.ok()) {
            err << "prismara-cli: --save-" << SideName(side) << "-calibration: " << saved.error
                << '\n';
            return false;
        }
    }
    session.applyCalibration(side, fitted);
    return true;
}

// Reads each side's saved calibration and puts its band's end points on the side (where
// they were typed too they must be the same); false after saying why one cannot be used.
bool ReadCalibrations(const Options& options, MeasurementSession& session, std::ostream& err) {
    for (Side side : kBothSides) {
        const SideOptions& given = OptionsOf(options, side);
        if (!given.calibrationFile)
            continue;
        const std::string option =
            std::string("--") + SideName(side) + "-calibration " + *given.calibrationFile;
        CalibrationReading reading = ReadCalibrationFile(*given.calibrationFile);
        if (!reading.ok()) {
            err << "prismara-cli: " << option << ": " << reading.error << '\n';
            return false;
        }
        const SideCalibration& c = *reading.calibration;
        const TSpectrum& s = session.spectrum(side);
        if (given.blue && given.red && !c.band.sameEnds(BandEndsOf(s))) {
            err << "prismara-cli: " << option << ": it was made for the band from " << c.band.blueX
                << ',' << c.band.blueY << " to " << c.band.redX << ',' << c.band.redY
                << "; the points given run from " << s.BlueX << ',' << s.BlueY << " to " << s.RedX
                << ',' << s.RedY << '\n';
            return false;
        }
        session.applyCalibration(side, c); // the photograph's size is checked once it is loaded
    }
    return true;
}

// What a saved calibration holds, for standard error.
std::vector<std::string> SavedCalibrationReport(const Options& options,
                                                const MeasurementSession& session) {
    std::vector<std::string> lines;
    for (Side side : kBothSides) {
        const auto& c = session.calibration(side);
        if (!c || !OptionsOf(options, side).calibrationFile)
            continue;
        const std::string head = std::string("calibration: ") + SideName(side) + ": ";
        lines.push_back(head + "from " + *OptionsOf(options, side).calibrationFile + " (" +
                        c->date + "), degree " + std::to_string(c->fit.degree) + ", " +
                        std::to_string(c->lines.size()) + " lines, RMS " +
                        (c->rms ? Fixed("%.3f", *c->rms) + " nm" : std::string("none")) +
                        "; band width then " + std::to_string(c->band.spectrumWidth) + ", now " +
                        std::to_string(options.width));
    }
    return lines;
}

void WriteLines(const std::vector<std::string>& lines, std::ostream& err) {
    for (const std::string& line : lines)
        err << line << '\n';
}

// The trace whose notes are written: the plotted one, or without a plot the one that uses
// every photograph given.
Trace NotesTrace(const Options& options) {
    if (options.plotFile || options.traceGiven)
        return TraceNamed(options.trace);
    if (options.sample.given && options.reference.given)
        return Trace::Absorbance;
    return options.sample.given ? Trace::SampleIntensity : Trace::ReferenceIntensity;
}

void WriteNotes(const std::vector<std::string>& notes, std::ostream& err) {
    for (const std::string& note : notes)
        err << "note: " << note << '\n';
}

// Without a plot, one photograph's memory at a time: each side is decoded, extracted and then
// gives its memory to the next.
int ExtractSides(const Options& options, MeasurementSession& session, MessageSink& messages,
                 std::ostream& err) {
    HeldSink held;
    std::vector<std::string> report;
    for (Side side : kBothSides) {
        if (!OptionsOf(options, side).given)
            continue;
        if (const int status = LoadSide(options, side, session, err); status != kExitOk)
            return status;
        session.extract(side, held);
        if (OptionsOf(options, side).lines &&
            !CalibrateFromSideLines(options, side, session, report, err))
            return kExitFailure;
        session.releasePixels(side);
    }
    session.computeRatio(held);
    held.releaseTo(messages);
    WriteLines(report, err);
    const TracePlan plan = PlanTrace(NotesTrace(options), session.abscissa());
    WriteNotes(session.trustChecks() ? session.notesFor(plan) : session.fitNotesFor(plan), err);
    // The cautions after the trust checks' notes (the pixels are gone, so not whether an end
    // lies off the band).
    if (session.trustChecks())
        WriteNotes(CautionsFor(session, plan, true), err);
    return kExitOk;
}

// Renders the plot into --plot's file; false after saying why it could not be saved.
bool SavePlot(const PlotDescription& plot, const Options& options, RenderPlotFunction renderPlot,
              std::ostream& err) {
    std::string failure;
    if (renderPlot(plot, *options.plotFile, options.paper, failure))
        return true;
    err << "prismara-cli: " << failure << '\n';
    return false;
}

// With a plot: Make Plot over both photographs, as the window's button does. False when the
// plot could not be saved (the numbers are still there to export).
int PlotSides(const Options& options, RenderPlotFunction renderPlot, MeasurementSession& session,
              MessageSink& messages, std::ostream& err, bool& plotSaved) {
    for (Side side : kBothSides) {
        if (!OptionsOf(options, side).given)
            continue;
        if (const int status = LoadSide(options, side, session, err); status != kExitOk)
            return status;
    }
    // The lines are found in a first extraction; Make Plot then extracts with the fit, and
    // repeats any message of the first one.
    std::vector<std::string> report;
    for (Side side : kBothSides) {
        if (!OptionsOf(options, side).lines)
            continue;
        HeldSink repeated;
        session.extract(side, repeated);
        if (!CalibrateFromSideLines(options, side, session, report, err))
            return kExitFailure;
    }
    const Trace trace = TraceNamed(options.trace);
    const PlotDescription plot = session.makePlot(
        trace, options.abscissa == "wavelength" ? Abscissa::Wavelength : Abscissa::Pixel);
    for (const std::string& message : plot.messages)
        messages.showMessage(message);
    WriteLines(report, err);
    // The plot's notes always hold its cautions; a plain run's standard error stays as it was.
    if (session.trustChecks())
        WriteNotes(plot.notes, err);
    // The window stops silently when the trace needs a photograph it does not have; a script
    // rendering many plots should hear why one is empty.
    const TracePlan plan = session.plan();
    const bool needsSample = plan.uses(Side::Sample);
    const bool needsReference = plan.uses(Side::Reference);
    if (session.lacks(plan, Side::Sample) || session.lacks(plan, Side::Reference))
        err << "prismara-cli: --trace " << options.trace << " needs "
            << (needsSample && needsReference ? "both photographs"
                : needsSample                 ? "--sample"
                                              : "--reference")
            << "; the plot shows no trace\n";
    // The report shows the photographs.
    if (!options.reportFile)
        for (Side side : kBothSides)
            session.releasePixels(side);
    plotSaved = !options.plotFile || SavePlot(plot, options, renderPlot, err);
    return kExitOk;
}

std::string Number(double value) {
    return FormatGeneral15(value, '.');
}

std::string Optional(const std::optional<double>& value) {
    return value ? Number(*value) : std::string();
}

// The series' line and unknowns as TSV; the fit's own notes on error. `option` names where
// the series came from.
int WriteSeriesResults(const BeerLambertSeries& series, const std::string& option,
                       std::ostream& out, std::ostream& err) {
    const CalibrationFit fit = FitCalibration(series);
    if (!fit.ok()) {
        err << "prismara-cli: " << option << ": " << fit.error << '\n';
        return kExitFailure;
    }
    out << "quantity\tvalue\tstandard error\n"
        << "slope\t" << Number(fit.slope) << '\t' << Optional(fit.slopeError) << '\n'
        << "intercept\t" << Number(fit.intercept) << '\t' << Optional(fit.interceptError) << '\n'
        << "R2\t" << Number(fit.rSquared) << "\t\n";
    if (fit.molarAbsorptivity)
        out << "molar absorptivity\t" << Number(*fit.molarAbsorptivity) << '\t'
            << Optional(fit.molarAbsorptivityError) << '\n';
    out << "\nunknown\tconcentration\tuncertainty\tmean absorbance\treadings\tnote\n";
    const std::vector<UnknownResult> results = EvaluateUnknowns(fit, series.unknowns);
    for (size_t k = 0; k < results.size(); ++k) {
        const UnknownResult& u = results[k];
        if (!u.ok()) {
            out << u.label << "\t\t\t\t" << u.readingCount << '\t' << u.error << '\n';
            continue;
        }
        // A reading that is only a lower bound makes the concentration one too.
        const bool bounded = k < series.unknowns.size() && series.unknowns[k].anyAtLimit();
        std::string note = u.extrapolated ? "extrapolated" : "";
        if (bounded)
            note += std::string(note.empty() ? "" : "; ") + "lower bound";
        out << u.label << '\t' << Number(u.concentration) << '\t'
            << Optional(u.concentrationUncertainty) << '\t' << Number(u.meanAbsorbance) << '\t'
            << u.readingCount << '\t' << note << '\n';
    }
    out.flush();
    if (!fit.errorsAvailable)
        err << "note: " << fit.errorsMessage << '\n';
    if (const std::string limits = LimitReadingsNote(series); !limits.empty())
        err << "note: " << limits << '\n';
    return out ? kExitOk : kExitFailure;
}

int RunBeerLambert(const std::string& path, std::ostream& out, std::ostream& err) {
    const SeriesLoadResult loaded = LoadSeriesFile(path);
    if (!loaded.ok()) {
        err << "prismara-cli: --beer-lambert " << path << ": " << loaded.error << '\n';
        return kExitFailure;
    }
    return WriteSeriesResults(*loaded.series, "--beer-lambert " + path, out, err);
}

// What comes after the sides are extracted, the same for a measurement file: the peaks, the
// JCAMP-DX file, the export file, the report (of the session's plot; none without --report),
// the measurement file and the series' results.
int FinishRun(const Options& options, MeasurementSession& session, MessageSink& messages,
              bool plotSaved, RenderReportFunction renderReport, std::ostream& out,
              std::ostream& err);

// A measurement file's run: the session restored from it (the photographs checked by their
// bytes), then what the command line overrides, then Make Plot over both sides.
int RunMeasurement(const Options& options, const EditionSettings& edition,
                   RenderPlotFunction renderPlot, RenderReportFunction renderReport,
                   std::ostream& out, std::ostream& err) {
    const std::string& path = *options.measurement;
    const MeasurementReading reading = ReadMeasurementFile(path);
    if (!reading.ok()) {
        err << "prismara-cli: --measurement: " << reading.error << '\n';
        return kExitFailure;
    }
    Measurement measurement = *reading.measurement;
    if (options.widthGiven)
        measurement.bandWidth = options.width;
    measurement.linearise |= options.linear;
    measurement.subtractBackground |= options.background;
    measurement.trustChecks |= options.notes;
    if (options.traceGiven)
        measurement.trace = TraceNamed(options.trace);
    if (options.abscissaGiven)
        measurement.abscissa =
            options.abscissa == "wavelength" ? Abscissa::Wavelength : Abscissa::Pixel;
    MeasurementSession session(edition);
    const MeasurementRestore restored = RestoreMeasurement(
        session, measurement, path, {}, /*bandOnly=*/!options.reportFile.has_value());
    if (!restored.ok()) {
        err << "prismara-cli: " << restored.error << '\n';
        return kExitFailure;
    }
    StreamSink messages(err);
    const PlotDescription plot = session.makePlot();
    for (const std::string& message : plot.messages)
        messages.showMessage(message);
    if (session.trustChecks())
        WriteNotes(plot.notes, err);
    const bool plotSaved = !options.plotFile || SavePlot(plot, options, renderPlot, err);
    if (options.seriesResults) {
        std::ostringstream results;
        const BeerLambertSeries& series = session.beerLambert().series();
        if (WriteSeriesResults(series, "--series-results", results, err) != kExitOk)
            return kExitFailure;
        const FileResult written = ReplaceFile(*options.seriesResults, results.str());
        if (!written.ok()) {
            err << "prismara-cli: --series-results: " << written.error << '\n';
            return kExitFailure;
        }
    }
    return FinishRun(options, session, messages, plotSaved, renderReport, out, err);
}

} // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.beerLambert)
        return RunBeerLambert(*options.beerLambert, out, err);
    const EditionSettings edition =
        options.classic ? EditionSettings::classic() : EditionSettings::current();
    RenderPlotFunction renderPlot = nullptr;
    if (options.plotFile && !(renderPlot = LoadPlotRenderer())) {
        err << "prismara-cli: --plot: this build has no plot renderer\n";
        return kExitUsage;
    }
    RenderReportFunction renderReport = nullptr;
    if (options.reportFile && !(renderReport = LoadReportRenderer())) {
        err << "prismara-cli: --report: this build has no report renderer\n";
        return kExitUsage;
    }

    if (options.measurement)
        return RunMeasurement(options, edition, renderPlot, renderReport, out, err);
    // As after a fresh start: a side without a photograph has no spectrum.
    MeasurementSession session(edition);
    session.setExtractionOptions(
        {.linearise = options.linear, .subtractBackground = options.background});
    session.setTrustChecks(options.notes);
    for (Side side : kBothSides) {
        const SideOptions& given = OptionsOf(options, side);
        if (!given.given)
            continue;
        Calibrate(session, side, given, options.width);
    }
    if (!ReadCalibrations(options, session, err))
        return kExitFailure;
    WriteLines(SavedCalibrationReport(options, session), err);
    StreamSink messages(err);
    bool plotSaved = true;
    const int status = options.plotFile || options.reportFile
                           ? PlotSides(options, renderPlot, session, messages, err, plotSaved)
                           : ExtractSides(options, session, messages, err);
    if (status != kExitOk)
        return status;

    if (options.plotFile || options.reportFile || options.traceGiven) {
        session.setTrace(TraceNamed(options.trace));
        session.setAbscissa(options.abscissa == "wavelength" ? Abscissa::Wavelength
                                                             : Abscissa::Pixel);
    }
    return FinishRun(options, session, messages, plotSaved, renderReport, out, err);
}

namespace {

// The local date and time as the report writes it, e.g. "2026-12-18 14:05".
std::string ReportDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local));
}

int FinishRun(const Options& options, MeasurementSession& session, MessageSink& messages,
              bool plotSaved, RenderReportFunction renderReport, std::ostream& out,
              std::ostream& err) {
    const EditionSettings& edition = session.edition();
    // The peaks and the JCAMP-DX file are of the trace and abscissa set.
    const TracePlan plan = session.plan();
    if (options.peaksFile) {
        const std::vector<SpectrumPeak> peaks =
            PeaksOfTrace(session.spectrum(Side::Sample), session.spectrum(Side::Reference),
                         session.ratio(), plan.trace, plan.drawn, &session.measurableRange());
        const FileResult written =
            ReplaceFile(*options.peaksFile, PeakTableText(peaks, plan.byPixel()));
        if (!written.ok()) {
            err << "prismara-cli: --peaks: " << written.error << '\n';
            return kExitFailure;
        }
        session.recordPeaksUsed();
    }

    if (options.jcampFile) {
        // The owner is the student's line when --report-title gives it.
        const JcampExport jcamp = SessionJcampText(
            session, plan, JcampOriginNow(edition.programName, options.reportTitle));
        const FileResult written =
            jcamp.ok() ? ReplaceFile(*options.jcampFile, jcamp.text) : FileResult{jcamp.error};
        if (!written.ok()) {
            err << "prismara-cli: --jcamp: " << written.error << '\n';
            return kExitFailure;
        }
        session.recordExport(ExportKind::JcampFile, *options.jcampFile);
    }

    const std::string text = ExportText(session.spectrum(Side::Sample),
                                        session.spectrum(Side::Reference), session.ratio(), edition,
                                        EnvironmentDecimalSeparator(), session.exportHeadings());
    // The export file is written before the report, which names it only once it is there; a
    // failure is told at once and ends the run after the report and the measurement file, as
    // it always has.
    bool exportWritten = true;
    if (options.output) {
        const FileResult written = WriteExportFile(*options.output, text, edition, messages);
        if (written.ok()) {
            session.recordExport(ExportKind::ExportFile, *options.output);
        } else {
            err << "prismara-cli: " << written.error << '\n';
            exportWritten = false;
        }
    }

    if (options.reportFile && renderReport) {
        const ReportRequest request{options.reportTitle, ReportDateNow()};
        std::string failure;
        if (!renderReport(session, request, *options.reportFile, failure)) {
            err << "prismara-cli: --report: " << failure << '\n';
            return kExitFailure;
        }
    }

    if (options.saveMeasurement) {
        const FileResult written = WriteMeasurementFile(
            *options.saveMeasurement, MeasurementOfSession(session, *options.saveMeasurement));
        if (!written.ok()) {
            err << "prismara-cli: --save-measurement: " << written.error << '\n';
            return kExitFailure;
        }
    }
    if (options.output)
        return exportWritten && plotSaved ? kExitOk : kExitFailure;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        err << "prismara-cli: could not write the export to standard output\n";
        return kExitFailure;
    }
    messages.showMessage(ExportFormatFor(edition).closingMessage);
    return plotSaved ? kExitOk : kExitFailure;
}

} // namespace

int Main(int argc, char** argv, std::ostream& out, std::ostream& err) {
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
    if (options->version) {
        out << "prismara-cli " << PRISMARA_VERSION << '\n';
        return kExitOk;
    }
    return Run(*options, out, err);
}

} // namespace prismara::cli
