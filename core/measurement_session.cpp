// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement_session.h"

#include "extraction.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace prismara {

namespace {

class CollectingSink : public MessageSink {
public:
    explicit CollectingSink(std::vector<std::string>& lines) : lines_(lines) {}
    void showMessage(const std::string& text) override { lines_.push_back(text); }

private:
    std::vector<std::string>& lines_;
};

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

} // namespace

MeasurementSession::MeasurementSession(const EditionSettings& edition)
    : edition_(edition), sides_{SideState(edition.maxSpectrumPoints),
                                SideState(edition.maxSpectrumPoints)},
      ratio_(edition.maxSpectrumPoints) {}

void MeasurementSession::setPicture(Side side, const PictureView& picture) {
    SideState& s = sides_[IndexOf(side)];
    s.loaded = true;
    s.picture = picture;
}

void MeasurementSession::clearPicture(Side side) {
    SideState& s = sides_[IndexOf(side)];
    s.loaded = false;
    s.picture = PictureView{};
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
        return;
    }
    if (s.picture.data != nullptr)
        ExtractSpectrum(s.picture, s.spectrum, messages);
}

void MeasurementSession::computeRatio(MessageSink& messages) {
    if (loaded(Side::Sample) && loaded(Side::Reference))
        ComputeTransmittanceAbsorbance(spectrum(Side::Sample), spectrum(Side::Reference), ratio_,
                                       messages);
    else
        ratio_.RatioCount = 0; // no ratio belongs to this plot
}

PlotDescription MeasurementSession::makePlot(Trace trace, Abscissa abscissa) {
    PlotDescription plot;
    CollectingSink messages(plot.messages);
    for (Side side : kBothSides)
        extract(side, messages);
    computeRatio(messages);

    const TSpectrum& Sample = spectrum(Side::Sample);
    const TSpectrum& Reference = spectrum(Side::Reference);
    XAxisChange& x = plot.xAxis.emplace();
    if (abscissa == Abscissa::Pixel) {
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
