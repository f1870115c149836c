// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_witness.h"

#include <algorithm>
#include <cmath>

namespace prismara {

namespace {

// A peak's channels must rise above their bases by about its prominence in all (at least and at
// most these shares of it) to count.
constexpr double kLeastColourShare = 0.6;
constexpr double kMostColourShare = 1.6;
// A ratio's denominator is never taken below this share of the line's summed colour, so a
// channel that is all but absent does not make the ratio leap with the noise.
constexpr double kRatioFloorShare = 0.05;

// Takes its own copy because nth_element reorders the values. An even count gives the upper of the
// two middle values: {2, 3, 4, 10} gives 4, not 3.5. No values give 0.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The floor on the denominator tames a nearly absent blue: red 0, green 95, blue 1 sum to 96, so
// the divisor is 4.8 and the ratio about 20 instead of 95. The sum must be above zero, which holds
// for each colour the constructor stores.
double GreenOverBlue(const PeakColour& c) {
    const double sum = c.red + c.green + c.blue;
    return c.green / std::max(c.blue, kRatioFloorShare * sum);
}

double RedOverGreen(const PeakColour& c) {
    const double sum = c.red + c.green + c.blue;
    return c.red / std::max(c.green, kRatioFloorShare * sum);
}

// One lobe of the CIE observer's fit: a Gaussian with a different width on either side.
double Lobe(double wavelength, double centre, double below, double above) {
    // At the centre t is 0 with either width, so the two halves meet at 1 without a step.
    const double t = (wavelength - centre) / (wavelength < centre ? below : above);
    return std::exp(-0.5 * t * t);
}

int Encoded(double linear) {
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

// The bounds are inclusive. The gaps between the ranges, and a NaN, which fails each comparison,
// end at None.
LeadingChannel LeadingChannelAt(double wavelength) {
    if (wavelength >= 425 && wavelength <= 465)
        return LeadingChannel::Blue;
    if (wavelength >= 520 && wavelength <= 560)
        return LeadingChannel::Green;
    if (wavelength >= 600 && wavelength <= 680)
        return LeadingChannel::RedOverGreen;
    return LeadingChannel::None;
}

// One empty entry per peak is made first, and each early exit below leaves entries empty. Indices
// into colours_ therefore stay those of `peaks`, and an empty entry means no evidence.
ColourWitness::ColourWitness(const BandColours& colours, std::span<const Peak> peaks)
    : colours_(peaks.size()) {
    const std::size_t n = colours.size();
    if (n < 3 || !colours.complete(n) || peaks.empty())
        return;
    // Each channel's base: its running lower envelope over about three line widths, as the
    // peak finder takes the total's.
    std::vector<double> widths;
    for (const Peak& p : peaks)
        widths.push_back(p.width);
    // The upper limit is held at 2 or more because std::clamp needs its bounds in order; in a band
    // of fewer than 12 points, n / 6 would fall below the lower bound.
    const double largest = std::max(2.0, static_cast<double>(n) / 6);
    // The median keeps one very broad peak from widening the envelope for all. A median width of 6
    // in a band of 600 points gives 9.
    const auto half =
        static_cast<std::size_t>(std::lround(std::clamp(1.5 * Median(widths), 2.0, largest)));
    const std::vector<double> redBase = LowerEnvelope(colours.red, half);
    const std::vector<double> greenBase = LowerEnvelope(colours.green, half);
    const std::vector<double> blueBase = LowerEnvelope(colours.blue, half);
    const double last = static_cast<double>(n - 1);
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        const Peak& p = peaks[j];
        // Must come before the casts to std::size_t below: converting a NaN or a negative position
        // is undefined, and a position past the last point would index outside the channels.
        if (!std::isfinite(p.position) || p.position < 0 || p.position > last)
            continue;
        bool beside = false;
        // Strictly greater, so a peak does not rule itself out, and two equally prominent
        // neighbours both remain.
        for (const Peak& q : peaks)
            beside = beside || (q.prominence > p.prominence &&
                                std::fabs(q.position - p.position) <= kChromaReach);
        if (beside)
            continue;
        // The clipping check covers at least 1.5 points or half the width, plus one point more, on
        // either side. Width 6 at 100.4 has a reach of 4 and checks points 96 to 105, cut off at
        // the band's ends.
        const double reach = std::max(1.5, p.width / 2) + 1;
        const auto from = static_cast<std::size_t>(std::max(0.0, std::floor(p.position - reach)));
        const auto to = static_cast<std::size_t>(std::min(last, std::ceil(p.position + reach)));
        bool clipped = false;
        for (std::size_t i = from; i <= to; ++i)
            clipped = clipped || colours.clipped[i];
        if (clipped)
            continue;
        // The colour is read at the single point nearest the peak. A channel at or below its base
        // counts as 0, so it cannot cancel another channel's rise.
        const auto i = static_cast<std::size_t>(std::lround(p.position));
        PeakColour c{std::max(0.0, colours.red[i] - redBase[i]),
                     std::max(0.0, colours.green[i] - greenBase[i]),
                     std::max(0.0, colours.blue[i] - blueBase[i])};
        // The channels' rises above their own bases add up to about the total's: far less or
        // far more means a base that is not the line's (a line on a slope of its own colour).
        const double sum = c.red + c.green + c.blue;
        // Written as negated comparisons so that a NaN is refused too. A prominence of 100 accepts
        // sums from 60 to 160. Passing also means the sum is above zero, which the ratio functions
        // rely on.
        if (!(p.prominence > 0) || !(sum >= kLeastColourShare * p.prominence) ||
            !(sum <= kMostColourShare * p.prominence))
            continue;
        colours_[j] = c;
    }
}

// An index past the end is answered with None, like a peak without evidence, so callers need not
// check first.
ColourWitness::Verdict ColourWitness::verdict(std::size_t j, double wavelength) const {
    if (j >= colours_.size() || !colours_[j])
        return Verdict::None;
    const PeakColour& c = *colours_[j];
    double leading = 0, other = 0;
    switch (LeadingChannelAt(wavelength)) {
    case LeadingChannel::None:
        return Verdict::None;
    case LeadingChannel::Blue:
        leading = c.blue, other = std::max(c.green, c.red);
        break;
    case LeadingChannel::Green:
        leading = c.green, other = std::max(c.blue, c.red);
        break;
    case LeadingChannel::RedOverGreen:
        leading = c.red, other = c.green;
        break;
    }
    // With the leading channel at 100, another channel at 125 or more contradicts, one up to about
    // 66 agrees, and anything between says nothing.
    if (other >= kContradiction * leading)
        return Verdict::Contradicts;
    if (leading >= kAgreement * other)
        return Verdict::Agrees;
    return Verdict::None;
}

ColourWitness::Reading
ColourWitness::judge(std::span<const std::pair<std::size_t, double>> lines) const {
    Reading reading;
    for (const auto& [j, wavelength] : lines) {
        const Verdict v = verdict(j, wavelength);
        reading.agreements += v == Verdict::Agrees;
        reading.contradicted = reading.contradicted || v == Verdict::Contradicts;
    }
    // Every pair is compared, not only neighbours, so a slow fall adds up: ratios 4, 3 and 1.9
    // pass from line to line, but 4 against 1.9 is more than a halving.
    for (std::size_t a = 0; a < lines.size(); ++a) {
        const auto& [ja, wa] = lines[a];
        if (ja >= colours_.size() || !colours_[ja])
            continue;
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            const auto& [jb, wb] = lines[b];
            // Entries at the same wavelength have no order to test, and a pair given in falling
            // order is skipped as well.
            if (jb >= colours_.size() || !colours_[jb] || !(wb > wa))
                continue;
            const PeakColour &ca = *colours_[ja], &cb = *colours_[jb];
            // Since wa is below wb, testing wb alone keeps both lines under 600 nm; the next test
            // likewise needs only wa above 470. So 436 with 546 is judged by green/blue alone, and
            // 546 with 612 by red/green alone.
            if (wb < 600 && GreenOverBlue(cb) * kOrderFall <= GreenOverBlue(ca))
                reading.contradicted = true;
            if (wa > 470 && RedOverGreen(cb) * kOrderFall <= RedOverGreen(ca))
                reading.contradicted = true;
        }
    }
    return reading;
}

SwatchColour WavelengthColour(double wavelength) {
    // The negated form sends a NaN to black along with wavelengths outside the range.
    if (!(wavelength >= 380 && wavelength <= 780))
        return {};
    const double l = wavelength;
    const double x = 1.056 * Lobe(l, 599.8, 37.9, 31.0) + 0.362 * Lobe(l, 442.0, 16.0, 26.7) -
                     0.065 * Lobe(l, 501.1, 20.4, 26.2);
    const double y = 0.821 * Lobe(l, 568.8, 46.9, 40.5) + 0.286 * Lobe(l, 530.9, 16.3, 31.1);
    const double z = 1.217 * Lobe(l, 437.0, 11.8, 36.0) + 0.681 * Lobe(l, 459.0, 26.0, 13.8);
    double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    double b = 0.0557 * x - 0.2040 * y + 1.0570 * z;
    // Negatives go before the largest is taken. Dividing by that largest brings one component to
    // 255, so the dim ends of the spectrum appear as bright as its middle.
    r = std::max(r, 0.0), g = std::max(g, 0.0), b = std::max(b, 0.0);
    const double top = std::max({r, g, b});
    if (!(top > 0))
        return {};
    return {Encoded(r / top), Encoded(g / top), Encoded(b / top)};
}

// No sRGB encoding here, since the channels are already stored, encoded values; they are only
// scaled. Red 20, green 80, blue 40 become 64, 255, 128, and a colour with nothing above zero
// becomes black.
SwatchColour RecordedColour(const PeakColour& c) {
    const double top = std::max({c.red, c.green, c.blue});
    if (!(top > 0))
        return {};
    auto scaled = [top](double v) { return static_cast<int>(std::lround(255 * v / top)); };
    return {scaled(c.red), scaled(c.green), scaled(c.blue)};
}

} // namespace prismara
