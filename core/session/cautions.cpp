// SPDX-License-Identifier: GPL-3.0-or-later
#include "cautions.h"

#include "measurement_session.h"
#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace prismara {

namespace {

// The centroid over points 0 .. count - 1 of the light where `over` outweighs `under`; false
// without such light.
bool ExcessCentroid(const std::vector<double>& over, const std::vector<double>& under, int count,
                    double& centroid) {
    // The centroid is the mean index weighted by the excess: an excess of 1 at point 10 and 3 at
    // point 20 gives 17.5. Negative totals are cut to zero before the subtraction, so a negative
    // `under` can't create an excess. On failure `centroid` is left untouched.
    double weight = 0, moment = 0;
    for (int i = 0; i < count; ++i) {
        const double v =
            std::max(0.0, std::max(0.0, over[size_t(i)]) - std::max(0.0, under[size_t(i)]));
        weight += v;
        moment += v * i;
    }
    if (!(weight > 0))
        return false;
    centroid = moment / weight;
    return true;
}

// Compares the summed difference between red and blue with their summed light. A grey picture has
// nearly equal channels and fails, which keeps EndsReversed from judging a direction out of colour
// noise. The `light > 0` test is needed because an all-dark spectrum would otherwise pass as 0 >=
// 0.
bool ShowsColour(const TSpectrum& s, int count) {
    double colour = 0, light = 0;
    for (int i = 0; i < count; ++i) {
        const double red = std::max(0.0, s.Red[size_t(i)]), blue = std::max(0.0, s.Blue[size_t(i)]);
        colour += std::abs(red - blue);
        light += red + blue;
    }
    return light > 0 && colour >= kColourShare * light;
}

} // namespace

bool EndsReversed(const TSpectrum& spectrum) {
    const int count = std::clamp<int>(spectrum.Count, 0, spectrum.capacity());
    double red = 0, blue = 0;
    if (!ShowsColour(spectrum, count) || !ExcessCentroid(spectrum.Red, spectrum.Blue, count, red) ||
        !ExcessCentroid(spectrum.Blue, spectrum.Red, count, blue))
        return false;
    // The red centroid must lie before the blue one by a share of the index span, so a slight
    // overlap the wrong way is not reported. The span is at least 1, which keeps the margin from
    // vanishing for a single point.
    return red <= blue - kCentroidSeparation * std::max(1, count - 1);
}

std::string CutOffCaution(const char* side, const TSpectrum& band, int pictureHeight,
                          const CutOff& cut) {
    if (!cut.cutOff)
        return {};
    const std::string opening = std::string(side) + ": the photograph's file ends early";
    // A cut below the band is settled first, so the row arithmetic further down is not reached for
    // it.
    if (cut.belowBand)
        return opening + ", below the band, whose rows arrived whole. Take or copy the "
                         "photograph again.";
    const std::optional<int> firstMissingRow = cut.firstMissingRow;
    // An unknown first missing row, or one at or past the picture's height, means no row is absent
    // as a whole. Past this point at least one row is missing.
    if (!firstMissingRow || *firstMissingRow >= pictureHeight)
        return opening + ", so its finest detail is missing. Take or copy the photograph again.";
    const int missing = pictureHeight - *firstMissingRow;
    // The band's lowest pixel: its lower end, widened across by half the band's width.
    const double dx = double(band.RedX) - band.BlueX, dy = double(band.RedY) - band.BlueY;
    const double length = std::hypot(dx, dy);
    // The share of the half width that points down the picture: 1 for a level band, 0 for an
    // upright one. With dx = 30 and dy = 40 it is 0.6, so a width of 20 reaches 6 rows below the
    // lower end. A band of zero length takes 1, the widest reach.
    const double across = length > 0 ? std::abs(dx) / length : 1.0;
    // Rows count downwards, so the larger Y is the lower end. A level band at row 400 with a width
    // of 20 reaches row 410 and crosses a cut that starts at row 405.
    const double lowest = std::max(band.BlueY, band.RedY) + (band.SpectrumWidth / 2) * across;
    return opening + ": its last " + FormatInteger(missing) + (missing == 1 ? " row" : " rows") +
           " (from row " + FormatInteger(*firstMissingRow) +
           " down) never arrived and show grey. " +
           (lowest >= *firstMissingRow ? "The band crosses them, so its spectrum is wrong there."
                                       : "The band lies above them.") +
           " Take or copy the photograph again.";
}

// The sign of the dot product of the two blue-to-red vectors decides: (100, 0) and (-90, 5) give
// -9000, so they run apart. Bands at right angles, or one of zero length, give 0 and are not
// reported.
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
    // The difference is measured against the longer run, so swapping the two sides changes
    // nothing. Lengths of 1000 and 880 differ by 0.12. Two zero lengths compare 0 > 0 and count as
    // equal.
    return static_cast<double>(longer - shorter) > kRunLengthMismatch * static_cast<double>(longer);
}

bool EndOffBand(const BandAndStripLight& light) {
    if (light.bandPixels <= 0 || light.stripPixels <= 0)
        return false;
    // Means per pixel are compared because the band and the strips beside it may cover different
    // areas. Totals of 1000 over 10 pixels and 1800 over 20 give 100 and 90, a ratio of about
    // 1.11. If both are wholly dark, 0 <= 0 holds and the end counts as off the band.
    const double band = light.bandTotal / static_cast<double>(light.bandPixels);
    const double strips = light.stripTotal / static_cast<double>(light.stripPixels);
    return band <= kOffBandRatio * strips;
}

std::vector<std::string> CautionsFor(const MeasurementSession& session, const TracePlan& plan,
                                     bool plotted) {
    std::vector<std::string> cautions;
    const bool needsSample = session.lacks(plan, Side::Sample);
    const bool needsReference = session.lacks(plan, Side::Reference);
    // A lacking photograph is reported whether or not anything was plotted, and it is the only
    // caution then, since the later checks read the spectra of the sides in use.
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
        if (!plan.uses(side))
            continue;
        const TSpectrum& s = session.spectrum(side);
        const std::string name = SideTitle(side);
        // A cut-off file doesn't end the checks for this side; the band and colour tests below
        // still run and may add a second caution.
        if (std::string cut =
                CutOffCaution(SideTitle(side), s, session.photographHeight(side),
                              {session.photographCutOff(side), session.firstMissingRow(side),
                               session.cutBelowBand(side)});
            !cut.empty())
            cautions.push_back(std::move(cut));
        // Off the band, the colours are noise: whether they run the wrong way says nothing.
        const std::optional<BandAndStripLight>& measured = session.extractionDetails(side).light;
        // Light already measured during extraction is used when present; otherwise it is measured
        // here from the picture.
        if (EndOffBand(measured ? *measured : MeasureBandAndStrips(session.picture(side), s)))
            cautions.push_back(name + ": the band is hardly brighter than beside it (at most " +
                               "1.2 times). Is an end clicked off the band?");
        else if (EndsReversed(s))
            cautions.push_back(name + ": the red light lies nearer the blue end than the blue "
                                      "light. Were the blue and red ends clicked the wrong way "
                                      "round?");
    }
    // Only a ratio trace compares the two sides with each other. Direction and length are tested
    // independently, so both cautions can appear, after those for the single sides.
    if (plan.ratio) {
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
