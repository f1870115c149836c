// SPDX-License-Identifier: GPL-3.0-or-later
#include "transmittance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace prismara {

namespace {

// A wavelength of the other spectrum this close above a grid wavelength is taken as the same.
constexpr long double kCoincidence = 0.01L;

// Indices of the valid points inside [start, end], in index order (rising wavelength for
// an extracted spectrum).
std::vector<int> PointsInRange(const TSpectrum& spectrum, double start, double end) {
    std::vector<int> points;
    const int count = ValidCount(spectrum);
    for (int i = 0; i < count; ++i)
        if (start <= spectrum.Wavelength[i] && spectrum.Wavelength[i] <= end)
            points.push_back(i);
    return points;
}

bool Coincide(double a, double b) {
    return std::fabs(static_cast<long double>(a) - static_cast<long double>(b)) < kCoincidence;
}

// The total of one spectrum at rising wavelengths, found by a single forward pass.
class ForwardLookup {
public:
    explicit ForwardLookup(const TSpectrum& spectrum)
        : spectrum_(spectrum), count_(ValidCount(spectrum)) {}

    // The total at `lambda`: the upper neighbour's own total when it lies within 0.01 nm,
    // else interpolated between the two neighbours. Nothing when the spectrum does not
    // bracket `lambda`. `adjacentMessages` reports two equal neighbouring wavelengths.
    std::optional<double> valueAt(double lambda, MessageSink* adjacentMessages) {
        const std::vector<double>& W = spectrum_.Wavelength;
        const std::vector<double>& V = spectrum_.Total;
        while (j_ < count_ && W[j_] < lambda)
            ++j_;
        if (j_ >= count_)
            return std::nullopt; // above the last valid wavelength
        const bool adjacentIdentical = j_ >= 1 && W[j_] == W[j_ - 1];
        if (adjacentIdentical && adjacentMessages != nullptr)
            adjacentMessages->showMessage(kAdjacentWavelengthsMessage);
        if (Coincide(W[j_], lambda))
            return V[j_];
        if (j_ == 0)
            return std::nullopt; // below the first wavelength
        if (adjacentIdentical)
            return V[j_]; // no interval to interpolate in
        const long double lower = V[j_ - 1];
        const long double rise = static_cast<long double>(V[j_]) - lower;
        const long double offset = static_cast<long double>(lambda) - W[j_ - 1];
        const long double width = static_cast<long double>(W[j_]) - W[j_ - 1];
        return static_cast<double>(lower + rise * offset / width);
    }

private:
    const TSpectrum& spectrum_;
    int count_;
    int j_ = 0; // only moves forward
};

double Quotient(double numerator, double divisor) {
    return static_cast<double>(static_cast<long double>(numerator) /
                               static_cast<long double>(divisor));
}

// A dark reference would divide by zero; the record itself keeps what was measured.
double FlooredDivisor(double reference) {
    return reference < kDivisorFloorLimit ? kDivisorFloor : reference;
}

double AbsorbanceOf(double transmittance) {
    if (!(transmittance > 0))
        return kNoAbsorbanceMarker;
    return static_cast<double>(-std::log(static_cast<long double>(transmittance)) /
                               std::log(10.0L));
}

class RatioWriter {
public:
    explicit RatioWriter(RatioResults& ratio)
        : ratio_(ratio),
          capacity_(static_cast<int>(std::min(
              {ratio.RatioWavelength.size(), ratio.Transmittance.size(), ratio.Absorbance.size(),
               ratio.ReferenceTotal.size(), ratio.SampleTotal.size()}))) {}

    void add(double wavelength, double transmittance, double sampleTotal, double referenceTotal) {
        if (count_ >= capacity_)
            return;
        ratio_.RatioWavelength[count_] = wavelength;
        ratio_.Transmittance[count_] = transmittance;
        ratio_.Absorbance[count_] = AbsorbanceOf(transmittance);
        ratio_.ReferenceTotal[count_] = referenceTotal;
        ratio_.SampleTotal[count_] = sampleTotal;
        ++count_;
    }
    int count() const { return count_; }

private:
    RatioResults& ratio_;
    int capacity_;
    int count_ = 0;
};

// Which reference values a computation keeps: all of them, or those above a floor.
class ReferenceFilter {
public:
    ReferenceFilter(const TSpectrum& reference, const RatioOptions& options) {
        if (!options.leaveOutDarkReference)
            return;
        active_ = true;
        const int count = ValidCount(reference);
        double largest = 0;
        bool any = false;
        for (int i = 0; i < count; ++i)
            if (!any || reference.Total[i] > largest)
                largest = reference.Total[i], any = true;
        floor_ = kDarkReferenceFraction * largest;
    }
    bool keeps(double referenceTotal) {
        if (!active_ || referenceTotal > floor_)
            return true;
        ++leftOut_;
        return false;
    }
    int leftOut() const { return leftOut_; }

private:
    bool active_ = false;
    double floor_ = 0;
    int leftOut_ = 0;
};

std::string LeftOutNote(int points) {
    return "Transmittance and absorbance leave out " + std::to_string(points) +
           (points == 1 ? " point" : " points") +
           " where the reference is at most 1 % of its brightest: there it is too dark to "
           "divide by.";
}

void Compute(const TSpectrum& Sample, const TSpectrum& Reference, RatioResults& ratio,
             MessageSink& messages, ReferenceFilter& filter);

} // namespace

void ComputeTransmittanceAbsorbance(const TSpectrum& Sample, const TSpectrum& Reference,
                                    RatioResults& ratio, MessageSink& messages) {
    ReferenceFilter keepAll(Reference, RatioOptions{});
    Compute(Sample, Reference, ratio, messages, keepAll);
}

std::vector<std::string> ComputeTransmittanceAbsorbance(const TSpectrum& Sample,
                                                        const TSpectrum& Reference,
                                                        RatioResults& ratio, MessageSink& messages,
                                                        const RatioOptions& options) {
    ReferenceFilter filter(Reference, options);
    Compute(Sample, Reference, ratio, messages, filter);
    std::vector<std::string> notes;
    if (filter.leftOut() > 0)
        notes.push_back(LeftOutNote(filter.leftOut()));
    return notes;
}

namespace {

void Compute(const TSpectrum& Sample, const TSpectrum& Reference, RatioResults& ratio,
             MessageSink& messages, ReferenceFilter& filter) {
    ratio.OverlapStart = Sample.BlueWavelength > Reference.BlueWavelength
                             ? Sample.BlueWavelength
                             : Reference.BlueWavelength;
    ratio.OverlapEnd = Sample.RedWavelength < Reference.RedWavelength ? Sample.RedWavelength
                                                                      : Reference.RedWavelength;
    if (static_cast<long double>(ratio.OverlapEnd) - ratio.OverlapStart < 2.0L) {
        // No results rather than an earlier computation's shown as this one's.
        ratio.RatioCount = 0;
        messages.showMessage(kOverlapTooSmallMessage);
        return;
    }

    const std::vector<int> samplePoints =
        PointsInRange(Sample, ratio.OverlapStart, ratio.OverlapEnd);
    const std::vector<int> referencePoints =
        PointsInRange(Reference, ratio.OverlapStart, ratio.OverlapEnd);
    RatioWriter out(ratio);

    if (referencePoints.size() < samplePoints.size()) {
        // Reference grid: the sample's total is brought onto each reference wavelength.
        ForwardLookup sample(Sample);
        for (const int k : referencePoints) {
            const double lambda = Reference.Wavelength[k];
            const std::optional<double> s = sample.valueAt(lambda, &messages);
            if (s && filter.keeps(Reference.Total[k]))
                out.add(lambda, Quotient(*s, FlooredDivisor(Reference.Total[k])), *s,
                        Reference.Total[k]);
        }
    } else {
        // Sample grid, and the paired case, where the k-th points of the two sides are
        // divided directly as long as they lie at the same wavelength.
        const bool paired = referencePoints.size() == samplePoints.size();
        ForwardLookup reference(Reference);
        for (size_t q = 0; q < samplePoints.size(); ++q) {
            const int k = samplePoints[q];
            const double lambda = Sample.Wavelength[k];
            if (paired && Coincide(Reference.Wavelength[referencePoints[q]], lambda)) {
                const double r = Reference.Total[referencePoints[q]];
                if (!filter.keeps(r))
                    continue;
                out.add(lambda, r > 0 ? Quotient(Sample.Total[k], r) : kDarkReferenceTransmittance,
                        Sample.Total[k], r);
                continue;
            }
            const std::optional<double> r = reference.valueAt(lambda, nullptr);
            if (r && filter.keeps(*r))
                out.add(lambda, Quotient(Sample.Total[k], FlooredDivisor(*r)), Sample.Total[k], *r);
        }
    }
    ratio.RatioCount = out.count();
}

} // namespace

int ValidCount(const RatioResults& ratio) {
    return ClampedCount(ratio.RatioCount,
                        std::min({ratio.RatioWavelength.size(), ratio.Transmittance.size(),
                                  ratio.Absorbance.size()}));
}

} // namespace prismara
