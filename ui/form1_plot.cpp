// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: extraction, transmittance and absorbance, and the plot's channels.
#include "form1.h"

#include "extraction.h"
#include "plot_scaling.h"
#include "plot_view.h"

#include <QSysInfo>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

namespace prismara::ui {

namespace {

// The extraction reads the working bitmap in place where its layout is one the extraction
// knows; other layouts (none of which the loader makes) are converted to 24 bits first so
// the sums stay right. Grey pictures go through as 8 bits, which the extraction refuses.
PictureView ViewOf(const QImage& image, QImage& converted) {
    int bits = 0;
    switch (image.format()) {
    case QImage::Format_BGR888:
        bits = 24;
        break;
    case QImage::Format_Grayscale8:
        bits = 8;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // Stored as 0xAARRGGBB words: blue, green, red, unused bytes on a little-endian machine.
        bits = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 32 : 0;
        break;
    case QImage::Format_RGB16:
        bits = 16;
        break;
    case QImage::Format_RGB555:
        bits = 15;
        break;
    default:
        break;
    }
    const QImage* source = &image;
    if (bits == 0 && !image.isNull()) {
        converted = image.convertToFormat(QImage::Format_BGR888);
        source = &converted;
        bits = 24;
    }
    return PictureView{source->width(), source->height(), bits, source->bytesPerLine(),
                       source->constBits()};
}

// A side without a picture has no spectrum: nothing of an earlier photograph may stay
// behind to be plotted or exported as this plot's.
void ClearSpectrum(TSpectrum& spectrum) {
    spectrum.Count = 0;
    std::fill(spectrum.Wavelength.begin(), spectrum.Wavelength.end(), 0.0);
}

std::span<const double> FirstPoints(const std::vector<double>& values, int32_t count) {
    const auto n = static_cast<size_t>(std::clamp<int64_t>(count, 0, int64_t(values.size())));
    return std::span<const double>(values.data(), n);
}

} // namespace

void TForm1::Button1Click() {
    const int trace = RadioGroup1->itemIndex();
    const bool usesSample = SelectionUsesSample(trace);
    const bool usesReference = SelectionUsesReference(trace);

    // 1. The fields are the calibration; a field that is not a number ends the command here.
    if (usesSample)
        ReadSpectrumParameters(0);
    if (usesReference)
        ReadSpectrumParameters(1);

    // 2. Every loaded side is extracted whatever is plotted, so a command that stops below has
    // still refreshed what the export writes. Messages do not stop the command.
    for (int side = 0; side < 2; ++side) {
        if (LoadedOf(side)) {
            QImage converted;
            ExtractSpectrum(ViewOf(BitmapOf(side), converted), SpectrumOf(side), Messages());
        } else {
            ClearSpectrum(SpectrumOf(side));
        }
    }
    if (SampleLoaded && ReferenceLoaded)
        ComputeTransmittanceAbsorbance(Sample, Reference, Ratio, Messages());
    else
        Ratio.RatioCount = 0; // no ratio belongs to this plot

    // 3. The X axis, by the abscissa.
    TiPlotAxis& xAxis = iXYPlot1->XAxis(0);
    TiPlotAxis& yAxis = iXYPlot1->YAxis(0);
    const bool byPixel = RadioGroup2->itemIndex() == 0;
    if (byPixel) {
        xAxis.setTitle(QStringLiteral("Pixel"));
        // Only a side with a picture needs a pixel range; the other one's points may well
        // still be at their start values.
        const bool coincide = (ReferenceLoaded && CalibrationPointsCoincide(Reference)) ||
                              (SampleLoaded && CalibrationPointsCoincide(Sample));
        if (coincide) {
            ShowMessage(QString::fromLatin1(kScaleParametersMessage));
            xAxis.setMin(0);
            xAxis.setSpan(100);
            xAxis.setDesiredIncrement(20);
            xAxis.setTitleShow(false);
            return;
        }
        const double length = static_cast<double>(PixelAbscissaSpan(Sample, Reference));
        xAxis.setMin(0);
        xAxis.setSpan(length);
        xAxis.setDesiredIncrement(length / 5);
    } else {
        xAxis.setTitle(QStringLiteral("Wavelength (nm)"));
        const WavelengthAbscissa range = WavelengthAbscissaOf(Sample, Reference);
        if (range.tooNarrow) {
            ShowMessage(QString::fromLatin1(kWavelengthRangeMessage));
            return;
        }
        xAxis.setMin(range.lo);
        xAxis.setSpan(range.span);
        xAxis.setDesiredIncrement(range.increment);
    }

    // 4. Nothing to plot for a side without a picture.
    if ((usesSample && !SampleLoaded) || (usesReference && !ReferenceLoaded))
        return;

    // 5.-6.
    xAxis.setTitleShow(true);
    if (IsIntensitySelection(trace))
        yAxis.setSpan(static_cast<double>(IntensitySpan(LargestTotal(Sample, Reference))));

    // 7. Every channel is emptied, so pressing twice gives the same plot.
    for (int i = 0; i < iXYPlot1->ChannelCount(); ++i) {
        TiPlotChannel& channel = iXYPlot1->Channel(i);
        if (channel.count() > 0)
            channel.deletePoints(channel.count());
    }

    // 8.-10.
    const PlotRoles roles = RolesFor(trace);
    iXYPlot1->Legend(0).setVisible(true);
    for (int i = 0; i < iXYPlot1->ChannelCount(); ++i) {
        const ChannelRole& role = roles.channels[static_cast<size_t>(i)];
        TiPlotChannel& channel = iXYPlot1->Channel(i);
        if (role.title)
            channel.setTitleText(QString::fromLatin1(role.title));
        channel.setVisible(role.visible);
        channel.setVisibleInLegend(role.inLegend);
    }
    if (roles.setsYRange) {
        yAxis.setTitle(QString::fromLatin1(roles.yTitle));
        yAxis.setMin(roles.yMin);
        yAxis.setSpan(roles.ySpan);
    }
    if (!roles.legendVisible)
        iXYPlot1->Legend(0).setVisible(false);
    yAxis.setTitle(QString::fromLatin1(roles.yTitle));
    yAxis.setTitleShow(true);

    // 11. The points. Transmittance and absorbance always lie at their wavelengths.
    auto feed = [&](int firstChannel, const TSpectrum& s) {
        const auto count = FirstPoints(s.Total, s.Count).size();
        std::vector<double> indexes;
        std::span<const double> x = FirstPoints(s.Wavelength, s.Count);
        if (byPixel) {
            indexes.resize(count);
            std::iota(indexes.begin(), indexes.end(), 0.0);
            x = indexes;
        }
        x = x.first(std::min(x.size(), count));
        const std::vector<double>* columns[4] = {&s.Red, &s.Green, &s.Blue, &s.Total};
        for (int c = 0; c < 4; ++c)
            iXYPlot1->Channel(firstChannel + c)
                .addPoints(x, FirstPoints(*columns[c], static_cast<int32_t>(x.size())));
    };
    switch (trace) {
    case kTraceSample:
        feed(0, Sample);
        break;
    case kTraceReference:
        feed(4, Reference);
        break;
    case kTraceBoth:
        feed(0, Sample);
        feed(4, Reference);
        break;
    case kTraceTransmittance:
    case kTraceAbsorbance: {
        const auto x = FirstPoints(Ratio.RatioWavelength, Ratio.RatioCount);
        const auto& y = trace == kTraceTransmittance ? Ratio.Transmittance : Ratio.Absorbance;
        iXYPlot1->Channel(0).addPoints(x, FirstPoints(y, static_cast<int32_t>(x.size())));
        break;
    }
    default:
        break;
    }
}

} // namespace prismara::ui
