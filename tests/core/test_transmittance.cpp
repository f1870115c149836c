// SPDX-License-Identifier: GPL-3.0-or-later
#include "transmittance.h"

#include "number_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace prismara {
namespace {

// A spectrum as the extraction leaves it: `count` points of a run of `divisor` rows from
// blue towards red, totals from `total`, zeros from `count` on.
TSpectrum Extracted(double blue, double red, int count, int divisor,
                    const std::function<double(int, double)>& total, int capacity = 4097) {
    TSpectrum s(capacity);
    s.BlueWavelength = blue;
    s.RedWavelength = red;
    s.Count = count;
    for (int i = 0; i < count; ++i) {
        s.Wavelength[i] = CalibratedWavelength(blue, red, i, divisor);
        s.Total[i] = total(i, s.Wavelength[i]);
        s.Red[i] = s.Total[i];
    }
    return s;
}

// A spectrum with the given points, its calibration from the first and last wavelength.
TSpectrum Points(const std::vector<double>& wavelengths, const std::vector<double>& totals,
                 int capacity = 64) {
    TSpectrum s(capacity);
    s.BlueWavelength = wavelengths.front();
    s.RedWavelength = wavelengths.back();
    s.Count = static_cast<int32_t>(wavelengths.size());
    for (size_t i = 0; i < wavelengths.size(); ++i) {
        s.Wavelength[i] = wavelengths[i];
        s.Total[i] = totals[i];
    }
    return s;
}

double Quotient(long double a, long double b) {
    return static_cast<double>(a / b);
}
double Absorbance(double t) {
    return static_cast<double>(-std::log(static_cast<long double>(t)) / std::log(10.0L));
}
// Linear interpolation exactly as the computation forms it.
double Interpolated(double v0, double v1, double w0, double w1, double lambda) {
    return static_cast<double>(static_cast<long double>(v0) +
                               (static_cast<long double>(v1) - v0) *
                                   (static_cast<long double>(lambda) - w0) /
                                   (static_cast<long double>(w1) - w0));
}

// The other spectrum's total at a grid wavelength, found afresh by a plain search: the first
// valid point at or above lambda if within 0.01 nm, else interpolation with the one below.
double OtherTotalAt(const TSpectrum& other, double lambda) {
    int j = 0;
    while (other.Wavelength[j] < lambda)
        ++j;
    if (std::fabs(static_cast<long double>(other.Wavelength[j]) - lambda) < 0.01L)
        return other.Total[j];
    return Interpolated(other.Total[j - 1], other.Total[j], other.Wavelength[j - 1],
                        other.Wavelength[j], lambda);
}

// Division by zero or an invalid operation ends the test with SIGFPE while this lives.
class FloatingPointTraps {
public:
    FloatingPointTraps() {
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_DIVBYZERO | FE_INVALID);
    }
    ~FloatingPointTraps() { fedisableexcept(FE_DIVBYZERO | FE_INVALID); }
};

// Results of an earlier computation, to show that nothing stale survives.
RatioResults Stale(int capacity = 4097) {
    RatioResults ratio(capacity);
    ratio.RatioCount = 7;
    for (int i = 0; i < capacity; ++i) {
        ratio.RatioWavelength[i] = 555;
        ratio.Transmittance[i] = 0.5;
    }
    return ratio;
}

void ExpectRising(const RatioResults& ratio) {
    for (int m = 1; m < ratio.RatioCount; ++m)
        ASSERT_LT(ratio.RatioWavelength[m - 1], ratio.RatioWavelength[m]) << "at " << m;
    for (int m = 0; m < ratio.RatioCount; ++m) {
        ASSERT_GE(ratio.RatioWavelength[m], ratio.OverlapStart) << "at " << m;
        ASSERT_LE(ratio.RatioWavelength[m], ratio.OverlapEnd) << "at " << m;
    }
}

// ---- The 2 nm test ---------------------------------------------------------------------

struct OverlapCase {
    double sampleRed;
    bool computes;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << "sample to " << c.sampleRed << " nm, " << (c.computes ? "computes" : "too small");
}

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, ExactlyTwoNanometresComputes) {
    const TSpectrum sample =
        Extracted(400, GetParam().sampleRed, 100, 100, [](int, double) { return 9.0; });
    const TSpectrum reference = Extracted(400, 500, 50, 50, [](int, double) { return 3.0; });
    RatioResults ratio = Stale();
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    EXPECT_EQ(ratio.OverlapStart, 400);
    EXPECT_EQ(ratio.OverlapEnd, GetParam().sampleRed);
    if (GetParam().computes) {
        EXPECT_TRUE(sink.lines.empty());
        EXPECT_EQ(ratio.RatioCount, 1); // the reference point at 400 only; 402 is not reached
        EXPECT_EQ(ratio.Transmittance[0], 3.0);
    } else {
        EXPECT_EQ(sink.lines, std::vector<std::string>{kOverlapTooSmallMessage});
        EXPECT_EQ(ratio.RatioCount, 0); // never the earlier computation's results
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OverlapTest,
                         ::testing::Values(OverlapCase{402.0, true}, OverlapCase{401.99, false},
                                           OverlapCase{300.0, false}),
                         [](const auto& info) {
                             // 401.99 as "sample_to_401_99".
                             std::ostringstream text;
                             text << "sample_to_" << info.param.sampleRed;
                             std::string name = text.str();
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// ---- Paired case -----------------------------------------------------------------------

TEST(Paired, SameCalibrationDividesPointByPoint) {
    auto sampleTotal = [](int i, double) { return i == 5 ? 0.0 : 1000.0 + 3 * i; };
    auto referenceTotal = [](int i, double) { return i == 7 ? 0.0 : 2000.0 - i; };
    const TSpectrum sample = Extracted(400, 720, 321, 321, sampleTotal);
    const TSpectrum reference = Extracted(400, 720, 321, 321, referenceTotal);
    RatioResults ratio = Stale();
    CollectingSink sink;
    {
        FloatingPointTraps traps;
        ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    }
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(ratio.RatioCount, 321);
    for (int m = 0; m < 321; ++m) {
        ASSERT_EQ(ratio.RatioWavelength[m], sample.Wavelength[m]);
        if (m == 7)
            continue;
        const double t = Quotient(sample.Total[m], reference.Total[m]);
        ASSERT_EQ(ratio.Transmittance[m], t) << m;
        if (m != 5) {
            ASSERT_EQ(ratio.Absorbance[m], Absorbance(t)) << m;
        }
    }
    // A sample total of 0: transmittance 0, the marker as absorbance.
    EXPECT_EQ(ratio.Transmittance[5], 0.0);
    EXPECT_EQ(ratio.Absorbance[5], -0.12345);
    // A dark reference: 2.0, written in the export as -0.301029995663981.
    EXPECT_EQ(ratio.Transmittance[7], 2.0);
    EXPECT_EQ(FormatGeneral15(ratio.Absorbance[7], '.'), "-0.301029995663981");
}

// Equal counts whose wavelengths drift apart: points are divided directly only while they
// lie at the same wavelength, elsewhere the reference is interpolated at the sample's.
TEST(Paired, DriftingWavelengthsAreInterpolated) {
    auto threeTimes = [](int, double w) { return 3 * w; };
    auto same = [](int, double w) { return w; };
    const TSpectrum sample = Extracted(400, 720, 321, 321, threeTimes); // 320/321 nm apart
    const TSpectrum reference = Extracted(400, 721, 321, 321, same);    // 1 nm apart, up to 720
    RatioResults ratio = Stale();
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    ASSERT_EQ(ratio.RatioCount, 321);
    int direct = 0;
    for (int m = 0; m < 321; ++m) {
        ASSERT_EQ(ratio.RatioWavelength[m], sample.Wavelength[m]);
        if (std::fabs(sample.Wavelength[m] - reference.Wavelength[m]) < 0.01) {
            ++direct;
            ASSERT_EQ(ratio.Transmittance[m], Quotient(sample.Total[m], reference.Total[m]));
        } else {
            // Index pairing would give 3 * 719.0 / 720 at the red end.
            ASSERT_NEAR(ratio.Transmittance[m], 3.0, 1e-12) << m;
        }
    }
    EXPECT_EQ(direct, 4);
}

// ---- Reference grid ----------------------------------------------------------------------

TEST(ReferenceGrid, EveryReferencePointIsAGridPoint) {
    auto sampleTotal = [](int i, double) { return 100.0 + 77.7 * std::sin(i); };
    auto referenceTotal = [](int i, double) { return i == 20 ? 0.0 : 500.0 + i; };
    const TSpectrum sample = Extracted(400, 720, 321, 321, sampleTotal);
    const TSpectrum reference = Extracted(400, 720, 161, 161, referenceTotal);
    const TSpectrum referenceBefore = reference;
    RatioResults ratio = Stale();
    CollectingSink sink;
    {
        FloatingPointTraps traps;
        ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    }
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(ratio.RatioCount, 161);
    for (int k = 0; k < 161; ++k) {
        const double lambda = reference.Wavelength[k];
        ASSERT_EQ(ratio.RatioWavelength[k], lambda);
        const double s = OtherTotalAt(sample, lambda);
        // A dark reference point divides by 0.01 and stays 0 in the record.
        const double divisor = k == 20 ? 0.01 : reference.Total[k];
        ASSERT_EQ(ratio.Transmittance[k], Quotient(s, divisor)) << k;
    }
    EXPECT_EQ(reference.Total[20], 0.0);
    EXPECT_EQ(reference.Total, referenceBefore.Total);
}

// A grid wavelength 0.005 nm below a point of the other spectrum takes that point's total;
// 0.005 nm above one, the total is interpolated.
TEST(ReferenceGrid, CoincidenceIsTestedOnTheUpperNeighbourOnly) {
    const TSpectrum sample = Points({400, 401, 402, 403, 404, 405}, {10, 20, 30, 40, 50, 60});
    const TSpectrum reference = Points({400, 401.995, 403.005, 405}, {10, 10, 10, 10});
    RatioResults ratio(64);
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    ASSERT_EQ(ratio.RatioCount, 4);
    EXPECT_EQ(ratio.Transmittance[0], 1.0);
    EXPECT_EQ(ratio.Transmittance[1], 3.0);
    EXPECT_EQ(ratio.Transmittance[2], Quotient(Interpolated(40, 50, 403, 404, 403.005), 10));
    EXPECT_NE(ratio.Transmittance[2], 4.0);
    EXPECT_EQ(ratio.Transmittance[3], 6.0);
}

// ---- Sample grid ---------------------------------------------------------------------------

TEST(SampleGrid, DarkReferenceDividesByTheFloor) {
    auto dark = [](int i, double) { return i >= 40 && i <= 44 ? 0.0 : 800.0; };
    const TSpectrum sample = Extracted(400, 720, 161, 161, [](int, double) { return 4.0; });
    const TSpectrum reference = Extracted(400, 720, 321, 321, dark);
    RatioResults ratio = Stale();
    CollectingSink sink;
    {
        FloatingPointTraps traps;
        ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    }
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(ratio.RatioCount, 161);
    int floored = 0;
    for (int k = 0; k < 161; ++k) {
        ASSERT_EQ(ratio.RatioWavelength[k], sample.Wavelength[k]);
        const double r = OtherTotalAt(reference, sample.Wavelength[k]);
        floored += r < 1e-50;
        ASSERT_EQ(ratio.Transmittance[k], Quotient(4.0, r < 1e-50 ? 0.01 : r)) << k;
    }
    // Grid points 21 and 22 lie between two dark reference points (40 to 44); 20 and 23
    // have one lit neighbour.
    EXPECT_EQ(floored, 2);
    EXPECT_EQ(ratio.Transmittance[21], 400.0);
    EXPECT_EQ(ratio.Absorbance[21], Absorbance(400.0));
    EXPECT_GT(ratio.Transmittance[20], 4.0 / 800.0);
    EXPECT_LT(ratio.Transmittance[20], 1.0);
}

// ---- Grids that do not fit ---------------------------------------------------------------

// Two sides calibrated 10 nm apart: the grid is the counted points only, so it covers the
// common range and nothing outside it, and each point is divided by the reference at its
// own wavelength.
TEST(Grid, SidesCalibratedTenNanometresApart) {
    auto threeTimes = [](int, double w) { return 3 * w; };
    auto same = [](int, double w) { return w; };
    // Sample below with more points (reference grid), then above with fewer (sample grid).
    for (const bool sampleBelow : {true, false}) {
        const TSpectrum sample = sampleBelow ? Extracted(400, 720, 321, 321, threeTimes)
                                             : Extracted(410, 730, 300, 300, threeTimes);
        const TSpectrum reference =
            sampleBelow ? Extracted(410, 730, 300, 300, same) : Extracted(400, 720, 321, 321, same);
        RatioResults ratio = Stale();
        CollectingSink sink;
        ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
        EXPECT_EQ(ratio.OverlapStart, 410);
        EXPECT_EQ(ratio.OverlapEnd, 720);
        ExpectRising(ratio);
        EXPECT_GT(ratio.RatioCount, 280);
        EXPECT_LT(ratio.RatioWavelength[0], 411.1);
        EXPECT_GT(ratio.RatioWavelength[ratio.RatioCount - 1], 718.0);
        // 3 wherever the division meets the right wavelength; a point of the other side up
        // to 0.01 nm away shifts it by at most 3 * 0.01 / 410, a 10 nm slip by 0.07.
        for (int m = 0; m < ratio.RatioCount; ++m)
            ASSERT_NEAR(ratio.Transmittance[m], 3.0, 1e-4) << m;
    }
}

// A spectrum cut short by the capacity ends below its red wavelength: grid points above its
// last valid point are left out. Entries beyond Count are poisoned and must not be read.
TEST(Grid, PointsBeyondTheOtherSpectrumAreLeftOut) {
    TSpectrum sample = Extracted(
        400, 720, 100, 321, [](int, double) { return 6.0; }, 100);
    const TSpectrum reference = Extracted(400, 720, 81, 81, [](int, double) { return 2.0; });
    const double lastSample = sample.Wavelength[99]; // about 498.7 nm
    sample.Count = 90;
    for (int i = 90; i < 100; ++i)
        sample.Total[i] = std::numeric_limits<double>::quiet_NaN();
    RatioResults ratio = Stale();
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    ASSERT_GT(ratio.RatioCount, 0);
    ExpectRising(ratio);
    EXPECT_LE(ratio.RatioWavelength[ratio.RatioCount - 1], sample.Wavelength[89]);
    EXPECT_LT(sample.Wavelength[89], lastSample);
    for (int m = 0; m < ratio.RatioCount; ++m)
        ASSERT_EQ(ratio.Transmittance[m], 3.0) << m;
    // Reference points 0 to 22, up to the last one below sample point 89 (488.7 nm).
    EXPECT_EQ(ratio.RatioCount, 23);
}

TEST(Grid, NoPointInTheCommonRange) {
    TSpectrum sample = Extracted(400, 720, 1, 321, [](int, double) { return 6.0; });
    const TSpectrum reference = Extracted(500, 720, 100, 100, [](int, double) { return 2.0; });
    RatioResults ratio = Stale();
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(ratio.RatioCount, 0);
    sample.Count = 0; // nothing extracted on one side
    ratio = Stale();
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    EXPECT_EQ(ratio.RatioCount, 0);
}

// Records and results of different capacities, and a Count beyond the arrays, stay in bounds.
TEST(Grid, NeverWritesPastTheResultArrays) {
    TSpectrum sample = Extracted(400, 720, 321, 321, [](int, double) { return 6.0; });
    TSpectrum reference = Extracted(400, 720, 321, 321, [](int, double) { return 2.0; });
    RatioResults small(10);
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, small, sink);
    EXPECT_EQ(small.RatioCount, 10);
    sample.Count = 100000;
    reference.Count = -5;
    RatioResults ratio(4097);
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    EXPECT_EQ(ratio.RatioCount, 0); // no reference point to divide by
}

// Leaving out a dark reference: the three grids (paired, reference, sample) each drop the
// points whose reference is at most 1 % of its largest, and the default keeps them.
TEST(Transmittance, LeavesOutDarkReferencePointsOnlyWhenAsked) {
    const std::vector<double> w = {500, 501, 502, 503, 504};
    const TSpectrum reference = Points(w, {1000, 10, 10.01, -3, 800});
    const struct {
        const char* name;
        TSpectrum sample;
        std::vector<double> kept;
        const char* note;
    } cases[] = {
        {"paired", Points(w, {500, 5, 5, 1, 400}), {500, 502, 504}, "2 points"},
        {"reference grid",
         Points({500, 500.5, 501, 501.5, 502, 503, 504}, {1, 1, 1, 1, 1, 1, 1}),
         {500, 502, 504},
         "2 points"},
        {"sample grid", Points({500, 503, 504}, {1, 1, 1}), {500, 504}, "1 point"},
    };
    for (const auto& c : cases) {
        RatioResults ratio(64);
        CollectingSink sink;
        const std::vector<std::string> notes =
            ComputeTransmittanceAbsorbance(c.sample, reference, ratio, sink, {true});
        ASSERT_EQ(ratio.RatioCount, int(c.kept.size())) << c.name;
        for (size_t j = 0; j < c.kept.size(); ++j)
            EXPECT_EQ(ratio.RatioWavelength[j], c.kept[j]) << c.name;
        EXPECT_EQ(notes, std::vector<std::string>{
                             "Transmittance and absorbance leave out " + std::string(c.note) +
                             " where the reference is at most 1 % of its brightest: there it is "
                             "too dark to divide by."});

        RatioResults plain(64), withDefaults(64);
        ComputeTransmittanceAbsorbance(c.sample, reference, plain, sink);
        EXPECT_TRUE(
            ComputeTransmittanceAbsorbance(c.sample, reference, withDefaults, sink, {}).empty());
        ASSERT_EQ(withDefaults.RatioCount, plain.RatioCount) << c.name;
        EXPECT_GT(plain.RatioCount, ratio.RatioCount) << c.name;
        for (int j = 0; j < plain.RatioCount; ++j) {
            EXPECT_EQ(withDefaults.Transmittance[j], plain.Transmittance[j]) << c.name;
            EXPECT_EQ(withDefaults.Absorbance[j], plain.Absorbance[j]) << c.name;
        }
    }
}

} // namespace
} // namespace prismara
