// SPDX-License-Identifier: GPL-3.0-or-later
#include "cautions.h"

#include "measurement_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace prismara {

namespace {

// The centroid of a channel's light over points 0 .. count - 1; false without light.
bool Centroid(const std::vector<double>& values, int count, double& centroid) {
    double weight = 0, moment = 0;
    for (int i = 0; i < count; ++i) {
        const double v = std::max(0.0, values[size_t(i)]);
        weight += v;
        moment += v * i;
    }
    if (!(weight > 0))
        return false;
    centroid = moment / weight;
    return true;
}

} // namespace

bool EndsReversed(const TSpectrum& spectrum) {
    const int count = std::clamp<int>(spectrum.Count, 0, spectrum.capacity());
    double red = 0, blue = 0;
    if (!Centroid(spectrum.Red, count, red) || !Centroid(spectrum.Blue, count, blue))
        return false;
    return red < blue;
}

bool BandsRunApart(const TSpectrum& sample, const TSpectrum& reference) {
    const int64_t sx = int64_t(sample.RedX) - sample.BlueX,
                  sy = int64_t(sample.RedY) - sample.BlueY;
    const int64_t rx = int64_t(reference.RedX) - reference.BlueX,
                  ry = int64_t(reference.RedY) - reference.BlueY;
    // Differences of 32-bit values need 33 bits, their products 66: use 128 bits.
    return __int128(sx) * rx + __int128(sy) * ry < 0;
}

bool RunLengthsDiffer(const TSpectrum& sample, const TSpectrum& reference) {
    const int64_t a = RunLength(sample), b = RunLength(reference);
    const int64_t longer = std::max(a, b), shorter = std::min(a, b);
    return static_cast<double>(longer - shorter) > kRunLengthMismatch * static_cast<double>(longer);
}

bool EndOffBand(const BandAndStripLight& light) {
    if (light.bandPixels <= 0 || light.stripPixels <= 0)
        return false;
    const double band = light.bandTotal / static_cast<double>(light.bandPixels);
    const double strips = light.stripTotal / static_cast<double>(light.stripPixels);
    return band <= kOffBandRatio * strips;
}

std::vector<std::string> CautionsFor(const MeasurementSession& session, Trace trace, bool plotted) {
    std::vector<std::string> cautions;
    const bool needsSample = TraceUsesSide(trace, Side::Sample) && !session.loaded(Side::Sample);
    const bool needsReference =
        TraceUsesSide(trace, Side::Reference) && !session.loaded(Side::Reference);
    if (needsSample || needsReference) {
        cautions.push_back(std::string("This trace needs ") +
                           (needsSample && needsReference ? "the sample and reference photographs"
                            : needsSample                 ? "the sample photograph"
                                                          : "the reference photograph") +
                           ": load " + (needsSample && needsReference ? "them" : "it") +
                           " and make the plot again.");
        return cautions;
    }
    if (!plotted)
        return cautions;
    for (Side side : kBothSides) {
        if (!TraceUsesSide(trace, side))
            continue;
        const TSpectrum& s = session.spectrum(side);
        const std::string name = SideTitle(side);
        // Off the band, the colours are noise: whether they run the wrong way says nothing.
        const std::optional<BandAndStripLight>& measured = session.extractionDetails(side).light;
        if (EndOffBand(measured ? *measured : MeasureBandAndStrips(session.picture(side), s)))
            cautions.push_back(name + ": the band is hardly brighter than beside it (at most " +
                               "1.2 times). Is an end clicked off the band?");
        else if (EndsReversed(s))
            cautions.push_back(name + ": the red light lies nearer the blue end than the blue "
                                      "light. Were the blue and red ends clicked the wrong way "
                                      "round?");
    }
    if (trace == Trace::Transmittance || trace == Trace::Absorbance) {
        const TSpectrum& sample = session.spectrum(Side::Sample);
        const TSpectrum& reference = session.spectrum(Side::Reference);
        if (BandsRunApart(sample, reference))
            cautions.push_back(
                "The sample's and the reference's bands run in opposite "
                "directions from blue to red. Were one photograph's ends clicked the wrong way "
                "round?");
        if (RunLengthsDiffer(sample, reference))
            cautions.push_back(
                "The sample's and the reference's bands differ in length by more "
                "than 10 % (" +
                std::to_string(RunLength(sample)) + " and " + std::to_string(RunLength(reference)) +
                " points). Were the ends clicked at the same places on both photographs?");
    }
    return cautions;
}

} // namespace prismara
