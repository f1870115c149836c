// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement_session.h"

#include "cautions.h"
#include "export_file.h"
#include "exposure_ranges.h"
#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <span>

namespace prismara {

namespace {

std::span<const double> FirstPoints(const std::vector<double>& values, int32_t count) {
    const auto n = static_cast<size_t>(std::clamp<int64_t>(count, 0, int64_t(values.size())));
    return std::span<const double>(values.data(), n);
}

// A side's four intensity columns against point index or wavelength.
void FeedIntensities(std::span<PlotSeries, 4> channels, const TSpectrum& s, Abscissa abscissa) {
    const auto count = FirstPoints(s.Total, s.Count).size();
    std::vector<double> x;
    if (abscissa == Abscissa::Pixel) {
        x.resize(count);
        std::iota(x.begin(), x.end(), 0.0);
    } else {
        const auto wavelengths = FirstPoints(s.Wavelength, s.Count);
        x.assign(wavelengths.begin(), wavelengths.begin() + std::min(wavelengths.size(), count));
    }
    const std::vector<double>* columns[4] = {&s.Red, &s.Green, &s.Blue, &s.Total};
    for (size_t c = 0; c < 4; ++c) {
        const auto y = FirstPoints(*columns[c], static_cast<int32_t>(x.size()));
        channels[c].x = x;
        channels[c].y.assign(y.begin(), y.end());
    }
}

// "0.21", with the notes' separator.
std::string TwoDecimals(double value, char separator) {
    char text[48];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    std::string out(text, end);
    for (char& c : out)
        if (c == '.')
            c = separator;
    return out;
}

// X of point i of a side in the plot's units.
double PointX(const TSpectrum& s, int i, bool wavelength) {
    return wavelength ? s.Wavelength[static_cast<size_t>(i)] : static_cast<double>(i);
}

// Half the spacing to the neighbouring point on the given side of point i (the other
// neighbour's spacing at an end of the run; half a unit for a single point).
double HalfStep(const TSpectrum& s, int i, int count, int direction, bool wavelength) {
    int j = i + direction;
    if (j < 0 || j >= count)
        j = i - direction;
    if (j < 0 || j >= count)
        return 0.5;
    return 0.5 * std::abs(PointX(s, j, wavelength) - PointX(s, i, wavelength));
}

void AddShadedRuns(std::vector<ShadedRange>& ranges, const TSpectrum& s,
                   const ExtractionDetails& details, Side side, bool wavelength) {
    const int count = std::clamp<int>(s.Count, 0, s.capacity());
    std::vector<PointFlags> flags(details.flags.begin(),
                                  details.flags.begin() +
                                      std::min<std::ptrdiff_t>(count, details.flags.size()));
    const int valid = static_cast<int>(flags.size());
    const std::pair<bool PointFlags::*, ShadedRange::Kind> kinds[] = {
        {&PointFlags::overExposed, ShadedRange::Kind::OverExposed},
        {&PointFlags::tooDark, ShadedRange::Kind::TooDark}};
    for (const auto& [flag, kind] : kinds)
        for (const PointRun& run : FlaggedRuns(flags, flag)) {
            double a = PointX(s, run.first, wavelength);
            double b = PointX(s, run.last, wavelength);
            // A run is drawn from its blue end to its red end whichever way X runs.
            const double step = a <= b ? 1.0 : -1.0;
            a -= step * HalfStep(s, run.first, valid, -1, wavelength);
            b += step * HalfStep(s, run.last, valid, +1, wavelength);
            ranges.push_back({std::min(a, b), std::max(a, b), kind, side});
        }
}

} // namespace

MeasurementSession::MeasurementSession(const EditionSettings& edition)
    : edition_(edition), sides_{SideState(edition.maxSpectrumPoints),
                                SideState(edition.maxSpectrumPoints)},
      ratio_(edition.maxSpectrumPoints) {}

void MeasurementSession::setEnds(Side side, int32_t blueX, int32_t blueY, int32_t redX,
                                 int32_t redY) {
    setBlueEnd(side, blueX, blueY);
    setRedEnd(side, redX, redY);
}

void MeasurementSession::setBlueEnd(Side side, int32_t x, int32_t y) {
    TSpectrum& s = sides_[IndexOf(side)].spectrum;
    s.BlueX = x;
    s.BlueY = y;
}

void MeasurementSession::setRedEnd(Side side, int32_t x, int32_t y) {
    TSpectrum& s = sides_[IndexOf(side)].spectrum;
    s.RedX = x;
    s.RedY = y;
}

void MeasurementSession::setWavelengths(Side side, double blueNm, double redNm) {
    TSpectrum& s = sides_[IndexOf(side)].spectrum;
    s.BlueWavelength = blueNm;
    s.RedWavelength = redNm;
}

void MeasurementSession::setBandWidth(int32_t width) {
    for (SideState& s : sides_)
        s.spectrum.SpectrumWidth = width;
}

void MeasurementSession::setPicture(Side side, const PictureView& picture) {
    SideState& s = sides_[IndexOf(side)];
    s.loaded = true;
    s.picture = picture;
}

void MeasurementSession::clearPicture(Side side) {
    SideState& s = sides_[IndexOf(side)];
    s.loaded = false;
    s.picture = PictureView{};
    s.settings = PhotographSettings{};
}

void MeasurementSession::releasePixels(Side side) {
    sides_[IndexOf(side)].picture = PictureView{};
}

void MeasurementSession::extract(Side side, MessageSink& messages) {
    SideState& s = sides_[IndexOf(side)];
    if (!s.loaded) {
        // Nothing of an earlier photograph may stay behind to be plotted or exported.
        s.spectrum.Count = 0;
        std::fill(s.spectrum.Wavelength.begin(), s.spectrum.Wavelength.end(), 0.0);
        s.details = ExtractionDetails{};
        return;
    }
    if (s.picture.data == nullptr)
        return;
    // Both options off give exactly the plain sums; the details cost only their flags.
    ExtractSpectrum(s.picture, s.spectrum, messages, options_, &s.details);
    applyFittedCalibration(s);
}

void MeasurementSession::setFittedCalibration(Side side, std::optional<DispersionFit> fit,
                                              const FitSummary& summary) {
    SideState& s = sides_[IndexOf(side)];
    s.fit = std::move(fit);
    s.fitSummary = summary;
    if (s.loaded && s.spectrum.Count > 0)
        applyFittedCalibration(s);
}

// A fit made for another band does not describe this one.
bool MeasurementSession::FitApplies(const SideState& s) {
    return s.fit && s.fit->pointCount == RunLength(s.spectrum) && DispersionProblem(*s.fit).empty();
}

bool MeasurementSession::isFitted(Side side) const {
    return FitApplies(sides_[IndexOf(side)]);
}

void MeasurementSession::applyFittedCalibration(SideState& s) const {
    if (!FitApplies(s))
        return;
    TSpectrum& spectrum = s.spectrum;
    const int64_t run = RunLength(spectrum);
    const int count = std::clamp<int>(spectrum.Count, 0, spectrum.capacity());
    const std::vector<double> wavelengths = FittedWavelengths(*s.fit, count);
    std::copy(wavelengths.begin(), wavelengths.end(), spectrum.Wavelength.begin());
    // The same ends as the straight line's: point 0 and one point past the last.
    spectrum.BlueWavelength = FittedWavelength(*s.fit, 0.0);
    spectrum.RedWavelength = FittedWavelength(*s.fit, static_cast<double>(run));
}

void MeasurementSession::computeRatio(MessageSink& messages) {
    ratioNotes_.clear();
    if (!(loaded(Side::Sample) && loaded(Side::Reference))) {
        ratio_.RatioCount = 0; // no ratio belongs to this plot
        return;
    }
    if (options_.subtractBackground)
        ratioNotes_ = ComputeTransmittanceAbsorbance(spectrum(Side::Sample),
                                                     spectrum(Side::Reference), ratio_, messages,
                                                     RatioOptions{.leaveOutDarkReference = true});
    else
        ComputeTransmittanceAbsorbance(spectrum(Side::Sample), spectrum(Side::Reference), ratio_,
                                       messages);
}

std::array<StripOutline, 2> MeasurementSession::backgroundStrips(Side side) const {
    return BackgroundStripOutlines(spectrum(side));
}

std::string MeasurementSession::headingSuffix() const {
    return ExportHeadingSuffix(options_);
}

ExportHeadingMarks MeasurementSession::exportHeadings() const {
    return {headingSuffix(), isFitted(Side::Sample), isFitted(Side::Reference)};
}

std::vector<std::string> MeasurementSession::fitNotesFor(Trace trace) const {
    std::vector<std::string> notes;
    for (Side side : kBothSides) {
        if (!TraceUsesSide(trace, side) || !loaded(side) || !isFitted(side))
            continue;
        const SideState& s = sides_[IndexOf(side)];
        std::string note =
            std::string(SideTitle(side)) + ": fitted, degree " + FormatInteger(s.fit->degree);
        const FitSummary& summary = s.fitSummary;
        if (summary.lineCount > 0) {
            note += ", " + FormatInteger(static_cast<int64_t>(summary.lineCount)) + " lines, ";
            note += summary.rms ? "RMS " + TwoDecimals(*summary.rms, noteSeparator_) + " nm"
                                : std::string("no check possible");
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

std::vector<std::string> MeasurementSession::notesFor(Trace trace) const {
    std::vector<std::string> notes = fitNotesFor(trace);
    if (options_.linearise && options_.subtractBackground)
        notes.push_back("Intensities sRGB-linearised; background beside the band subtracted.");
    else if (options_.linearise)
        notes.push_back("Intensities sRGB-linearised.");
    else if (options_.subtractBackground)
        notes.push_back("Background beside the band subtracted.");
    for (Side side : kBothSides) {
        if (!TraceUsesSide(trace, side) || !loaded(side))
            continue;
        const SideState& s = sides_[IndexOf(side)];
        for (std::string& note :
             ExposureNotes(SideTitle(side), s.spectrum, s.details, noteSeparator_))
            notes.push_back(std::move(note));
        for (const std::string& note : s.details.notes)
            notes.push_back(std::string(SideTitle(side)) + ": " + note);
    }
    if (trace == Trace::Transmittance || trace == Trace::Absorbance) {
        notes.insert(notes.end(), ratioNotes_.begin(), ratioNotes_.end());
        for (std::string& note : SettingsMismatchNotes(photographSettings(Side::Sample),
                                                       photographSettings(Side::Reference)))
            notes.push_back(std::move(note));
    }
    return notes;
}

std::vector<ShadedRange> MeasurementSession::shadedRangesFor(Trace trace, Abscissa abscissa) const {
    // Transmittance and absorbance always lie at their wavelengths.
    const bool wavelength = abscissa == Abscissa::Wavelength || !IsIntensityTrace(trace);
    std::vector<ShadedRange> ranges;
    for (Side side : kBothSides)
        if (TraceUsesSide(trace, side) && loaded(side))
            AddShadedRuns(ranges, spectrum(side), sides_[IndexOf(side)].details, side, wavelength);
    return ranges;
}

PlotDescription MeasurementSession::makePlot(Trace trace, Abscissa abscissa) {
    PlotDescription plot = describePlot(trace, abscissa);
    // The pixels are still there to look at; the cautions explain an empty or nonsense plot,
    // so they come whatever the trust checks.
    for (std::string& caution : CautionsFor(*this, trace, plot.content.has_value()))
        plot.notes.push_back(std::move(caution));
    return plot;
}

PlotDescription MeasurementSession::describePlot(Trace trace, Abscissa abscissa) {
    PlotDescription plot;
    CollectingSink messages(plot.messages);
    for (Side side : kBothSides)
        extract(side, messages);
    computeRatio(messages);

    const TSpectrum& Sample = spectrum(Side::Sample);
    const TSpectrum& Reference = spectrum(Side::Reference);
    XAxisChange& x = plot.xAxis.emplace();
    if (AbscissaOf(trace, abscissa) == Abscissa::Pixel) {
        x.title = "Pixel";
        // Only a side with a picture needs a pixel range; the other one's points may well
        // still be at their start values.
        const bool coincide = (loaded(Side::Reference) && CalibrationPointsCoincide(Reference)) ||
                              (loaded(Side::Sample) && CalibrationPointsCoincide(Sample));
        if (coincide) {
            messages.showMessage(kScaleParametersMessage);
            x.min = 0;
            x.span = 100;
            x.increment = 20;
            x.titleShow = false;
            return plot;
        }
        const double length = static_cast<double>(PixelAbscissaSpan(Sample, Reference));
        x.min = 0;
        x.span = length;
        x.increment = length / 5;
    } else {
        x.title = "Wavelength (nm)";
        const WavelengthAbscissa range = WavelengthAbscissaOf(Sample, Reference);
        if (range.tooNarrow) {
            messages.showMessage(kWavelengthRangeMessage);
            return plot;
        }
        x.min = range.lo;
        x.span = range.span;
        x.increment = range.increment;
    }

    // Nothing to plot for a side without a picture.
    for (Side side : kBothSides)
        if (TraceUsesSide(trace, side) && !loaded(side))
            return plot;

    x.titleShow = true;
    plot.content = describeContent(trace, abscissa);
    if (trustChecks()) {
        plot.notes = notesFor(trace);
        plot.shaded = shadedRangesFor(trace, abscissa);
    } else {
        plot.notes = fitNotesFor(trace);
    }
    return plot;
}

PlotContent MeasurementSession::describeContent(Trace trace, Abscissa abscissa) const {
    PlotContent content;
    const TSpectrum& Sample = spectrum(Side::Sample);
    const TSpectrum& Reference = spectrum(Side::Reference);
    if (IsIntensityTrace(trace))
        content.yIntensitySpan =
            static_cast<double>(IntensitySpan(LargestTotal(Sample, Reference)));
    content.roles = RolesFor(trace);

    auto sampleChannels = std::span<PlotSeries, 4>(content.series.data(), 4);
    auto referenceChannels = std::span<PlotSeries, 4>(content.series.data() + 4, 4);
    switch (trace) {
    case Trace::SampleIntensity:
        FeedIntensities(sampleChannels, Sample, abscissa);
        break;
    case Trace::ReferenceIntensity:
        FeedIntensities(referenceChannels, Reference, abscissa);
        break;
    case Trace::BothIntensities:
        FeedIntensities(sampleChannels, Sample, abscissa);
        FeedIntensities(referenceChannels, Reference, abscissa);
        break;
    case Trace::Transmittance:
    case Trace::Absorbance: {
        // Transmittance and absorbance always lie at their wavelengths.
        const auto x = FirstPoints(ratio_.RatioWavelength, ratio_.RatioCount);
        const auto& values =
            trace == Trace::Transmittance ? ratio_.Transmittance : ratio_.Absorbance;
        const auto y = FirstPoints(values, static_cast<int32_t>(x.size()));
        content.series[0].x.assign(x.begin(), x.end());
        content.series[0].y.assign(y.begin(), y.end());
        break;
    }
    }
    return content;
}

} // namespace prismara
