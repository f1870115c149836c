// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot as a function of the measurement session: which trace needs which side, the
// axes, the stops part-way, the channels' roles and data.
#include "cautions.h"
#include "extraction.h"
#include "measurement_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace prismara;

namespace {

// A 24-bit picture, different in every pixel and channel.
struct Picture {
    // Rows are stored top to bottom with no padding, so the buffer holds width * height * 3 bytes
    // and the pixel at (x, y) starts at byte (y * width + x) * 3.
    int width, height;
    std::vector<std::uint8_t> bytes;
    Picture(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &bytes[(size_t(y) * w + x) * 3];
                // The casts keep the low eight bits. In the 60 by 50 picture no channel reaches
                // 256: blue ends at 59 + 98 = 157, green at 248, red at 236. In the 520 by 310 one
                // all three wrap, red every 64 columns.
                p[0] = std::uint8_t((x + 2 * y) % 256); // blue, green, red
                p[1] = std::uint8_t((y * 5 + 3) % 256);
                p[2] = std::uint8_t((x * 4) % 256);
            }
    }
    // The view carries a pointer into bytes and owns nothing, so the Picture must outlive whatever
    // reads through the view, and bytes must not be resized meanwhile. The stride is width * 3
    // because the rows are unpadded.
    PictureView view() const { return {width, height, 24, width * 3, bytes.data()}; }
};

// Lets a test call extract directly when the messages it may raise are not under test.
class NullSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

// The calibration of one side: two wavelengths in nm and the pixel at which each lies. Tables fill
// it by position, in the order blue, red, blueX, blueY, redX, redY, so reordering the fields would
// silently change their rows.
struct Band {
    double blue = 400.0, red = 720.0;
    int32_t blueX = 0, blueY = 0, redX = 0, redY = 0;
};

// Writes the fields straight into a spectrum, for the axis rules that take a TSpectrum and need no
// session.
void Calibrate(TSpectrum& s, const Band& b, int32_t width = 3) {
    s.BlueWavelength = b.blue;
    s.RedWavelength = b.red;
    s.BlueX = b.blueX, s.BlueY = b.blueY, s.RedX = b.redX, s.RedY = b.redY;
    s.SpectrumWidth = width;
}

// The same calibration by way of the session's setters. The ends and wavelengths belong to the
// given side, but setBandWidth takes no side: when both sides are calibrated, the later call's
// width is the one left standing.
void Calibrate(MeasurementSession& session, Side side, const Band& b, int32_t width = 3) {
    session.setWavelengths(side, b.blue, b.red);
    session.setEnds(side, b.blueX, b.blueY, b.redX, b.redY);
    session.setBandWidth(width);
}

// Both sides overlap from 420 to 700 nm: 51 sample points and 31 reference points.
const Band kSampleBand{400.0, 700.0, 5, 5, 45, 35};
// The counts come from the distance between the ends, plus one: the sample runs 40 across and 30
// down, which is 50 pixels and 51 points; the reference runs 30 straight down, giving 31. The
// reference's 300 nm over 30 steps is 10 nm a point, so 29 of its points lie from 420 to 700 nm,
// the size expected of the ratio traces below.
const Band kReferenceBand{420.0, 720.0, 10, 2, 10, 32};

// One press of Make Plot: what is chosen, loaded and calibrated, then what the description must
// hold. The rows are filled by position, so a new field has to be given its place in the existing
// rows too.
struct Case {
    // Also becomes the test's name once punctuation is replaced, so two rows must not differ in
    // punctuation alone.
    const char* name;
    Trace trace;
    Abscissa abscissa;
    bool sampleLoaded, referenceLoaded;
    std::optional<Band> sample, reference; // none: the defaults of a fresh start
    // Compared as a whole list, so an extra message or another order fails as well.
    std::vector<std::string> messages;
    // The X axis as described; nullopt fields are left alone.
    std::string xTitle;
    // Compared as optionals: nullopt here demands that the plot leave the field unset, and is not
    // a way to skip the check.
    std::optional<double> xMin, xSpan, xIncrement;
    std::optional<bool> xTitleShow;
    bool content;                 // Make Plot got to the channels
    // Channels 0 to 3 belong to the sample and 4 to 7 to the reference; a ratio is drawn in
    // channel 0 alone. When content is true there must be an entry for each channel, since the
    // test indexes the list up to kPlotChannelCount.
    std::vector<int> seriesSizes; // per channel, when it did
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would show the row as raw bytes rather than by name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// These two strings must stay above kCases. Objects in one source file are initialised in the
// order they are defined, and the table copies both while it is being built.
const std::string kScale = kScaleParametersMessage;
const std::string kRange = kWavelengthRangeMessage;

// The expected axes follow from both calibrations, even that of a side the trace does not use. By
// wavelength, the axis runs from the smaller blue end to the larger red end: 400 and 420, 700 and
// 720 give a minimum of 400 and a span of 320. By pixel, it starts at 0 and spans the longer band,
// 50 against 30. The increment is a fifth of the span, 64 or 10. When a loaded side's points
// coincide, the pixel axis is 0 to 100 instead, with its title hidden. A trace whose side is not
// loaded stops without a message.
const Case kCases[] = {
    {"sample intensity against pixels",
     Trace::SampleIntensity,
     Abscissa::Pixel,
     true,
     true,
     kSampleBand,
     kReferenceBand,
     {},
     "Pixel",
     0.0,
     50.0,
     10.0,
     true,
     true,
     {51, 51, 51, 51, 0, 0, 0, 0}},
    {"reference intensity against wavelength",
     Trace::ReferenceIntensity,
     Abscissa::Wavelength,
     true,
     true,
     kSampleBand,
     kReferenceBand,
     {},
     "Wavelength (nm)",
     400.0,
     320.0,
     64.0,
     true,
     true,
     {0, 0, 0, 0, 31, 31, 31, 31}},
    {"both intensities",
     Trace::BothIntensities,
     Abscissa::Pixel,
     true,
     true,
     kSampleBand,
     kReferenceBand,
     {},
     "Pixel",
     0.0,
     50.0,
     10.0,
     true,
     true,
     {51, 51, 51, 51, 31, 31, 31, 31}},
    {"transmittance with pixels chosen is drawn on the wavelength axis",
     Trace::Transmittance,
     Abscissa::Pixel,
     true,
     true,
     kSampleBand,
     kReferenceBand,
     {},
     "Wavelength (nm)",
     400.0,
     320.0,
     64.0,
     true,
     true,
     {29, 0, 0, 0, 0, 0, 0, 0}},
    {"absorbance against wavelength",
     Trace::Absorbance,
     Abscissa::Wavelength,
     true,
     true,
     kSampleBand,
     kReferenceBand,
     {},
     "Wavelength (nm)",
     400.0,
     320.0,
     64.0,
     true,
     true,
     {29, 0, 0, 0, 0, 0, 0, 0}},
    {"the smaller blue end and the larger red end",
     Trace::BothIntensities,
     Abscissa::Wavelength,
     true,
     true,
     Band{450.5, 700.0, 5, 5, 45, 35},
     Band{420.0, 650.0, 10, 2, 10, 32},
     {},
     "Wavelength (nm)",
     420.0,
     280.0,
     56.0,
     true,
     true,
     {51, 51, 51, 51, 31, 31, 31, 31}},
    {"a 500.4-pixel band beside a 300-pixel band",
     Trace::BothIntensities,
     Abscissa::Pixel,
     true,
     true,
     Band{400, 720, 0, 0, 500, 20},
     Band{400, 720, 3, 0, 3, 300},
     {},
     "Pixel",
     0.0,
     500.0,
     100.0,
     true,
     true,
     {501, 501, 501, 501, 301, 301, 301, 301}},
    {"the loaded sample's points coincide",
     Trace::SampleIntensity,
     Abscissa::Pixel,
     true,
     true,
     Band{400, 700, 7, 8, 7, 8},
     kReferenceBand,
     {kScale},
     "Pixel",
     0.0,
     100.0,
     20.0,
     false,
     false,
     {}},
    {"the loaded reference's points coincide",
     Trace::BothIntensities,
     Abscissa::Pixel,
     true,
     true,
     kSampleBand,
     Band{400, 700, 7, 8, 7, 8},
     {kScale},
     "Pixel",
     0.0,
     100.0,
     20.0,
     false,
     false,
     {}},
    {"a side without a photograph needs no pixel range",
     Trace::SampleIntensity,
     Abscissa::Pixel,
     true,
     false,
     kSampleBand,
     Band{400, 700, 7, 8, 7, 8},
     {},
     "Pixel",
     0.0,
     50.0,
     10.0,
     true,
     true,
     {51, 51, 51, 51, 0, 0, 0, 0}},
    {"wavelength range under 0.1 nm",
     Trace::BothIntensities,
     Abscissa::Wavelength,
     true,
     false,
     Band{400.0, 400.0, 5, 5, 45, 35},
     Band{400.0, 400.09, 10, 2, 10, 32},
     {kRange},
     "Wavelength (nm)",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     false,
     {}},
    {"the trace needs the reference, not loaded (pixel)",
     Trace::ReferenceIntensity,
     Abscissa::Pixel,
     true,
     false,
     kSampleBand,
     std::nullopt,
     {},
     "Pixel",
     0.0,
     50.0,
     10.0,
     std::nullopt,
     false,
     {}},
    {"the trace needs both sides, one loaded (wavelength)",
     Trace::Transmittance,
     Abscissa::Wavelength,
     true,
     false,
     kSampleBand,
     std::nullopt,
     {},
     "Wavelength (nm)",
     400.0,
     320.0,
     64.0,
     std::nullopt,
     false,
     {}},
    {"nothing loaded: the unused side's calibration still spans the axis",
     Trace::SampleIntensity,
     Abscissa::Wavelength,
     false,
     false,
     std::nullopt,
     std::nullopt,
     {},
     "Wavelength (nm)",
     400.0,
     320.0,
     64.0,
     std::nullopt,
     false,
     {}},
};

// Carries the parameter and no state; each row builds its own session in the test body.
class MakePlotRules : public ::testing::TestWithParam<Case> {};

// Sets up a session from the row, presses Make Plot once and checks the result in the order the
// command proceeds: messages, axis, whether it reached the channels, then their sizes and values.
TEST_P(MakePlotRules, DescribesTheAxisTheStopsAndTheChannels) {
    const Case& c = GetParam();
    const Picture picture(60, 50), large(520, 310);
    MeasurementSession session(EditionSettings::current());
    // The sample's red X alone selects the picture, and both sides then get the same one. The row
    // with ends at x = 500 and y = 300 needs the 520 by 310 picture; the other rows fit in 60 by
    // 50.
    const bool big = c.sample && c.sample->redX > 60;
    // A side without a band is not calibrated at all, which leaves the session's own defaults in
    // force. They matter to the axis: with the sample at 400 to 700 nm and no reference band, the
    // expected span is still 320, because the default red end is 720.
    if (c.sample)
        Calibrate(session, Side::Sample, *c.sample);
    if (c.reference)
        Calibrate(session, Side::Reference, *c.reference);
    if (c.sampleLoaded)
        session.setPicture(Side::Sample, (big ? large : picture).view());
    if (c.referenceLoaded)
        session.setPicture(Side::Reference, (big ? large : picture).view());

    // No extract call comes before this: makePlot extracts the loaded sides itself, and the
    // spectra read further down are the ones it left in the session.
    const PlotDescription plot = session.makePlot(c.trace, c.abscissa);

    EXPECT_EQ(plot.messages, c.messages);
    // An assertion that ends the test, since the following lines dereference the axis.
    ASSERT_TRUE(plot.xAxis);
    EXPECT_EQ(plot.xAxis->title, c.xTitle);
    EXPECT_EQ(plot.xAxis->min, c.xMin);
    EXPECT_EQ(plot.xAxis->span, c.xSpan);
    EXPECT_EQ(plot.xAxis->increment, c.xIncrement);
    EXPECT_EQ(plot.xAxis->titleShow, c.xTitleShow);
    // Also ends the test on a mismatch, so that past the early return below the content is known
    // to exist.
    ASSERT_EQ(plot.content.has_value(), c.content);
    // Without the trust checks the notes are the cautions alone. This gradient is no spectrum
    // (as bright beside the band as on it, red and blue anywhere), so most of them fire here;
    // test_cautions.cpp tests when each does.
    const TracePlan plan = PlanTrace(c.trace, c.abscissa);
    // The cautions are worked out afresh from the session as makePlot left it, so this call has to
    // come after it.
    EXPECT_EQ(plot.notes, CautionsFor(session, plan, c.content));
    if (!c.content)
        return;
    for (int i = 0; i < kPlotChannelCount; ++i) {
        const PlotSeries& series = plot.content->series[size_t(i)];
        EXPECT_EQ(int(series.x.size()), c.seriesSizes[size_t(i)]) << "channel " << i;
        EXPECT_EQ(series.x.size(), series.y.size());
    }
    const TSpectrum& sample = session.spectrum(Side::Sample);
    const PlotSeries& first = plot.content->series[0];
    // Values are checked where channel 0 shows the sample's red or a ratio. For the reference
    // trace channel 0 is empty, and the sizes above are what is tested. By pixel the X value is
    // the point's index, 0 to 50 for 51 points, not a coordinate in the picture.
    if (!plan.ratio && c.trace != Trace::ReferenceIntensity) {
        for (size_t i = 0; i < first.x.size(); ++i) {
            EXPECT_EQ(first.x[i], c.abscissa == Abscissa::Pixel ? double(i) : sample.Wavelength[i]);
            EXPECT_EQ(first.y[i], sample.Red[i]);
            EXPECT_EQ(plot.content->series[3].y[i], sample.Total[i]);
        }
    } else if (plan.ratio) {
        // The ratio has its own wavelength list, shorter than the sample's, so its points must be
        // compared with RatioWavelength and not with either spectrum's wavelengths.
        const RatioResults& ratio = session.ratio();
        for (size_t i = 0; i < first.x.size(); ++i) {
            EXPECT_EQ(first.x[i], ratio.RatioWavelength[i]);
            EXPECT_EQ(first.y[i], c.trace == Trace::Transmittance ? ratio.Transmittance[i]
                                                                  : ratio.Absorbance[i]);
        }
    }
    // An intensity plot brings a Y span with it; a ratio has none, as its Y range is fixed by the
    // trace's roles.
    EXPECT_EQ(plot.content->yIntensitySpan.has_value(), !plan.ratio);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "both intensities"
// becomes "both_intensities". The cast is needed because isalnum is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Session, MakePlotRules, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(MakePlot, ExtractsEveryLoadedSideAndClearsTheOthers) {
    const Picture picture(60, 50);
    MeasurementSession session(EditionSettings::current());
    Calibrate(session, Side::Sample, kSampleBand);
    Calibrate(session, Side::Reference, kReferenceBand);
    session.setPicture(Side::Sample, picture.view());
    session.setPicture(Side::Reference, picture.view());
    session.makePlot(Trace::SampleIntensity, Abscissa::Pixel);
    EXPECT_EQ(session.spectrum(Side::Reference).Count, 31); // extracted though not plotted
    // The ratio is computed as well, although the trace asked for is a plain intensity.
    EXPECT_GT(session.ratio().RatioCount, 0);

    // The session still holds the first plot's reference spectrum and ratio at this point. The
    // second makePlot has to empty them, values as well as counts, or a later reader could mix two
    // measurements.
    session.clearPicture(Side::Reference);
    session.makePlot(Trace::SampleIntensity, Abscissa::Pixel);
    EXPECT_EQ(session.spectrum(Side::Reference).Count, 0);
    EXPECT_EQ(session.spectrum(Side::Reference).Wavelength[0], 0.0);
    EXPECT_EQ(session.ratio().RatioCount, 0); // no older ratio belongs to this plot
}

// Guards against state carried from one press to the next, such as sums added to instead of
// started afresh. The comparison is exact, since the same input must go through the same
// arithmetic.
TEST(MakePlot, PressingTwiceDescribesTheSamePlot) {
    const Picture picture(60, 50);
    MeasurementSession session(EditionSettings::classic());
    Calibrate(session, Side::Sample, kSampleBand);
    Calibrate(session, Side::Reference, kReferenceBand);
    session.setPicture(Side::Sample, picture.view());
    session.setPicture(Side::Reference, picture.view());
    const PlotDescription first = session.makePlot(Trace::BothIntensities, Abscissa::Wavelength);
    const PlotDescription second = session.makePlot(Trace::BothIntensities, Abscissa::Wavelength);
    for (size_t i = 0; i < first.content->series.size(); ++i) {
        EXPECT_EQ(first.content->series[i].x, second.content->series[i].x);
        EXPECT_EQ(first.content->series[i].y, second.content->series[i].y);
    }
}

TEST(MakePlot, ExtractionMessagesComeFirstAndDoNotStopTheCommand) {
    // One byte a pixel, hence the depth of 8 and the stride of 60 in the view below. Extraction
    // reports this format, yet the plot must still reach its channels.
    std::vector<std::uint8_t> grey(60 * 50, 128);
    MeasurementSession session(EditionSettings::current());
    Calibrate(session, Side::Sample, kSampleBand);
    session.setPicture(Side::Sample, PictureView{60, 50, 8, 60, grey.data()});
    const PlotDescription plot = session.makePlot(Trace::SampleIntensity, Abscissa::Pixel);
    // Must stop the test when the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(plot.messages.empty());
    EXPECT_EQ(plot.messages.front(), std::string(kPixelFormatMessage));
    EXPECT_TRUE(plot.content);
}

TEST(MakePlot, ReleasedPixelsKeepTheSpectrum) {
    // Not const, unlike the pictures in the other tests, because its bytes are overwritten below.
    Picture picture(60, 50);
    MeasurementSession session(EditionSettings::current());
    Calibrate(session, Side::Sample, kSampleBand);
    session.setPicture(Side::Sample, picture.view());
    NullSink none;
    session.extract(Side::Sample, none);
    // Point 10 of 50 steps lies at (5 + 8, 5 + 6) = (13, 11), where the picture's red is 52. Once
    // the buffer is zeroed, a second reading of the pixels would therefore show.
    const double red = session.spectrum(Side::Sample).Red[10];
    session.releasePixels(Side::Sample);
    std::fill(picture.bytes.begin(), picture.bytes.end(), 0); // the memory goes to another
    // With the pixels released, extract must leave the spectrum as it is and not touch the old
    // buffer. The side still counts as loaded.
    session.extract(Side::Sample, none);
    EXPECT_TRUE(session.loaded(Side::Sample));
    EXPECT_EQ(session.spectrum(Side::Sample).Red[10], red);
}

// Whatever is chosen, the X axis says what the plotted X values are and spans them all.
TEST(MakePlot, TheAxisTitleAndRangeMatchThePlottedValues) {
    const Picture picture(60, 50);
    const Trace traces[] = {Trace::SampleIntensity, Trace::ReferenceIntensity,
                            Trace::BothIntensities, Trace::Transmittance, Trace::Absorbance};
    for (Trace trace : traces)
        for (Abscissa abscissa : {Abscissa::Pixel, Abscissa::Wavelength})
            for (int loadedSides = 1; loadedSides <= 3; ++loadedSides) {
                MeasurementSession session(EditionSettings::current());
                Calibrate(session, Side::Sample, kSampleBand);
                Calibrate(session, Side::Reference, kReferenceBand);
                // loadedSides is used as two bits: 1 loads the sample, 2 the reference, 3 both.
                // Zero is left out, as nothing would be plotted.
                if (loadedSides & 1)
                    session.setPicture(Side::Sample, picture.view());
                if (loadedSides & 2)
                    session.setPicture(Side::Reference, picture.view());
                const PlotDescription plot = session.makePlot(trace, abscissa);
                // Fifteen combinations of trace and abscissa... share these checks, so a failure
                // needs the numbers that identify its round.
                SCOPED_TRACE(testing::Message()
                             << int(trace) << " " << int(abscissa) << " " << loadedSides);
                // The plan decides the axis, not the abscissa asked for: a ratio is drawn by
                // wavelength even when pixels are chosen.
                const bool byPixel = PlanTrace(trace, abscissa).byPixel();
                EXPECT_EQ(plot.xAxis->title, byPixel ? "Pixel" : "Wavelength (nm)");
                // A trace whose side is not loaded has no channels. Its title has been checked by
                // then, but there are no X values to compare.
                if (!plot.content)
                    continue;
                for (const PlotSeries& series : plot.content->series)
                    for (double x : series.x) {
                        // Both limits are inclusive, because the last point may sit on the end of
                        // the axis: index 50 on a span of 50, or 720 nm on 400 + 320.
                        EXPECT_GE(x, *plot.xAxis->min);
                        EXPECT_LE(x, *plot.xAxis->min + *plot.xAxis->span);
                    }
            }
}

TEST(MakePlot, TheRatioChannelIsNamedForWhatItShows) {
    // The STREQ form compares the characters; EXPECT_EQ on C strings would compare their
    // addresses.
    EXPECT_STREQ(PlanTrace(Trace::Transmittance, Abscissa::Pixel).roles.channels[0].title,
                 "Transmittance");
    EXPECT_STREQ(PlanTrace(Trace::Absorbance, Abscissa::Pixel).roles.channels[0].title,
                 "Absorbance");
    EXPECT_FALSE(PlanTrace(Trace::Absorbance, Abscissa::Wavelength).roles.legendVisible);
}

// One trace's expected plan: the sides it reads, whether it is a ratio, and the axis it falls back
// on.
struct TraceSides {
    Trace trace;
    bool sample, reference, ratio;
    Abscissa drawnForPixel; // the axis drawn when Pixel Number is chosen
};

TEST(MakePlot, WhichTraceNeedsWhichSide) {
    const TraceSides table[] = {
        {Trace::SampleIntensity, true, false, false, Abscissa::Pixel},
        {Trace::ReferenceIntensity, false, true, false, Abscissa::Pixel},
        {Trace::BothIntensities, true, true, false, Abscissa::Pixel},
        {Trace::Transmittance, true, true, true, Abscissa::Wavelength},
        {Trace::Absorbance, true, true, true, Abscissa::Wavelength},
    };
    for (const TraceSides& row : table) {
        for (Abscissa chosen : {Abscissa::Pixel, Abscissa::Wavelength}) {
            const TracePlan plan = PlanTrace(row.trace, chosen);
            EXPECT_EQ(plan.trace, row.trace);
            EXPECT_EQ(plan.uses(Side::Sample), row.sample);
            EXPECT_EQ(plan.uses(Side::Reference), row.reference);
            EXPECT_EQ(plan.ratio, row.ratio);
            // A choice of wavelength is kept for each trace. A choice of pixels is kept for
            // intensities and replaced by wavelength for the two ratios, which is what
            // drawnForPixel records.
            EXPECT_EQ(plan.drawn,
                      chosen == Abscissa::Wavelength ? Abscissa::Wavelength : row.drawnForPixel);
            EXPECT_EQ(plan.byPixel(), plan.drawn == Abscissa::Pixel);
            // Only a ratio fixes the Y axis.
            EXPECT_EQ(plan.roles.setsYRange, row.ratio);
        }
    }
    // Indexes 0 to 4 cover the five traces; one step past either end must give an empty result
    // instead of a trace.
    EXPECT_EQ(TraceAt(4), Trace::Absorbance);
    EXPECT_FALSE(TraceAt(5));
    EXPECT_FALSE(TraceAt(-1));
}

TEST(AxisRules, IntensitySpanIsTheNearestWholePowerOfE) {
    // The span is e^k rounded to a whole number. For 255, ln is 5.54, k is Round(6.04) = 6 and e^6
    // = 403.4 gives 403. The entry for 1 pins the rounding of a tie: 0 + 0.5 has to go down to 0
    // for a span of 1, where rounding halves up would give 3. Zero has no logarithm and needs its
    // own answer.
    const std::pair<double, int64_t> table[] = {
        {30000, 59874}, {255, 403}, {765, 1097}, {1, 1}, // k = Round(ln M + 0.5): 11, 6, 7, 0
        {1.2, 3},       {4.48, 7},  {0.5, 1},    {0, 1}, // just below e^1.5; below 1: span 1
    };
    for (const auto& [largest, span] : table)
        EXPECT_EQ(IntensitySpan(largest), span) << largest;
}

TEST(AxisRules, PixelSpanAndCoincidingPoints) {
    TSpectrum a(10), b(10);
    // The first band is the square root of 500 * 500 + 20 * 20, about 500.4 pixels, and the second
    // is 300. The longer one wins and is rounded to 500.
    Calibrate(a, {400, 720, 0, 0, 500, 20});
    Calibrate(b, {400, 720, 3, 0, 3, 300});
    EXPECT_EQ(PixelAbscissaSpan(a, b), 500);
    // A 3-4-5 triangle gives a length of exactly 5, beside a band of length 0. A side whose points
    // coincide does not disturb the span; it is reported by CalibrationPointsCoincide instead.
    Calibrate(a, {400, 720, 0, 0, 3, 4});
    Calibrate(b, {400, 720, 0, 0, 0, 0});
    EXPECT_EQ(PixelAbscissaSpan(a, b), 5);
    EXPECT_TRUE(CalibrationPointsCoincide(b));
    EXPECT_FALSE(CalibrationPointsCoincide(a));
}

} // namespace

// prismara-cli's load: only the part the band and its strips read is decoded, with the numbers
// of the whole photograph; moving the band afterwards is a mistake the session refuses.
TEST(LoadPhotograph, TheBandAloneGivesTheWholePhotographsNumbers) {
    const std::string photograph = std::string(PRISMARA_TEST_DATA) + "/cli/sample.jpg";
    MeasurementSession whole(EditionSettings::current()), band(EditionSettings::current());
    // Both sessions get the same options, ends and width, and they get them before loading: a
    // band-only load uses them to settle which rows to decode. Background subtraction is on so
    // that the strips beside the band are read too.
    for (MeasurementSession* session : {&whole, &band}) {
        session->setExtractionOptions({.linearise = false, .subtractBackground = true});
        session->setEnds(Side::Sample, 4, 22, 60, 26);
        session->setBandWidth(5);
    }
    ASSERT_EQ(whole.loadPhotograph(Side::Sample, photograph).status, DecodeStatus::Ok);
    ASSERT_EQ(band.loadPhotograph(Side::Sample, photograph, {.bandOnly = true}).status,
              DecodeStatus::Ok);
    // The view of a partial load still reports the whole photograph's 64 by 48, so coordinates
    // keep their meaning; top tells where the decoded rows begin.
    const PictureView part = band.picture(Side::Sample);
    EXPECT_EQ(part.width, 64);
    EXPECT_EQ(part.height, 48);
    EXPECT_GT(part.top, 0); // the rows above and below the band were not decoded
    CollectingSink messages;
    whole.extract(Side::Sample, messages);
    band.extract(Side::Sample, messages);
    const TSpectrum& a = whole.spectrum(Side::Sample);
    const TSpectrum& b = band.spectrum(Side::Sample);
    // Equal counts are asserted first, as the loop indexes both spectra up to a.Count. The totals
    // must then match exactly, not merely closely.
    ASSERT_EQ(b.Count, a.Count);
    for (int i = 0; i < a.Count; ++i)
        ASSERT_EQ(b.Total[i], a.Total[i]) << i;

    // Moves the band 20 rows up, from rows 22 to 26 to rows 2 to 6. Setting the ends is accepted;
    // the refusal comes when extract needs the pixels.
    band.setEnds(Side::Sample, 4, 2, 60, 6);
    EXPECT_THROW(band.extract(Side::Sample, messages), std::logic_error);
}

// What became of a plot (the lab report's source) stays with it while the measurement is what
// the plot shows, and goes with the first change to it.
struct MadePlotChange {
    const char* name;
    // Applied to a session that has just made a plot of both intensities against wavelength,
    // calibrated with kSampleBand and kReferenceBand. Whether a row changes anything is relative
    // to that state.
    std::function<void(MeasurementSession&)> change;
    bool current; // the plot and its record are still there
};

TEST(MadePlot, ItsRecordLastsUntilWhatThePlotShowsChanges) {
    // Declared before the table because one of its lambdas captures the picture by reference.
    const Picture picture(60, 50);
    // The rows that set the same ends or wavelengths repeat the values of kSampleBand and
    // kReferenceBand exactly. If those constants change, these rows must follow, or they turn into
    // real changes and lose the plot.
    const MadePlotChange table[] = {
        {"nothing", [](MeasurementSession&) {}, true},
        {"saved", [](MeasurementSession& s) { s.markSaved(); }, true},
        {"the same ends again",
         [](MeasurementSession& s) { s.setEnds(Side::Sample, 5, 5, 45, 35); }, true},
        {"the same wavelengths again",
         [](MeasurementSession& s) { s.setWavelengths(Side::Reference, 420.0, 720.0); }, true},
        {"the series' unit", [](MeasurementSession& s) { s.beerLambert().setUnit("mol/L"); }, true},
        {"the pixels given up", [](MeasurementSession& s) { s.releasePixels(Side::Sample); }, true},
        {"an end moved", [](MeasurementSession& s) { s.setRedEnd(Side::Sample, 44, 35); }, false},
        {"a wavelength", [](MeasurementSession& s) { s.setWavelengths(Side::Sample, 401, 700); },
         false},
        {"the band width", [](MeasurementSession& s) { s.setBandWidth(5); }, false},
        {"the trace", [](MeasurementSession& s) { s.setTrace(Trace::Transmittance); }, false},
        {"the abscissa", [](MeasurementSession& s) { s.setAbscissa(Abscissa::Pixel); }, false},
        {"an option", [](MeasurementSession& s) { s.setExtractionOptions({.linearise = true}); },
         false},
        {"the trust checks", [](MeasurementSession& s) { s.setTrustChecks(true); }, false},
        {"another photograph",
         [&picture](MeasurementSession& s) { s.setPicture(Side::Reference, picture.view()); },
         false},
        {"a photograph taken away", [](MeasurementSession& s) { s.clearPicture(Side::Sample); },
         false},
        {"a calibration dropped", [](MeasurementSession& s) { s.clearCalibration(Side::Sample); },
         false},
    };
    for (const MadePlotChange& row : table) {
        SCOPED_TRACE(row.name);
        MeasurementSession session(EditionSettings::current());
        EXPECT_EQ(session.madePlot(), nullptr);
        Calibrate(session, Side::Sample, kSampleBand);
        Calibrate(session, Side::Reference, kReferenceBand);
        session.setPicture(Side::Sample, picture.view());
        session.setPicture(Side::Reference, picture.view());
        const PlotDescription plot = session.makePlot(Trace::BothIntensities, Abscissa::Wavelength);
        ASSERT_NE(session.madePlot(), nullptr);
        EXPECT_EQ(session.madePlot()->description.notes, plot.notes);
        EXPECT_EQ(session.madePlot()->description.content->series[3].y, plot.content->series[3].y);
        EXPECT_TRUE(session.madePlot()->exports.empty());
        EXPECT_FALSE(session.madePlot()->peaksUsed);
        // Recorded before the change, so that a row which keeps the plot can show that its earlier
        // history is kept too, not just the plot.
        session.recordExport(ExportKind::CsvFile, "numbers.csv");

        row.change(session);
        // What is done after the change is not this plot's.
        session.recordExport(ExportKind::ExportFile, "later.txt");
        // For the rows that drop the plot, this and the export above it are called with no plot to
        // attach to. They must neither fail nor bring a record back.
        session.recordPeaksUsed();
        if (!row.current) {
            EXPECT_EQ(session.madePlot(), nullptr);
            continue;
        }
        ASSERT_NE(session.madePlot(), nullptr);
        // Ends the test unless there are exactly two entries, since both are indexed next. They
        // stand in the order they were recorded.
        ASSERT_EQ(session.madePlot()->exports.size(), 2u);
        EXPECT_EQ(session.madePlot()->exports[0].kind, ExportKind::CsvFile);
        EXPECT_EQ(session.madePlot()->exports[0].path, "numbers.csv");
        EXPECT_EQ(session.madePlot()->exports[1].path, "later.txt");
        EXPECT_TRUE(session.madePlot()->peaksUsed);
    }
}

TEST(MadePlot, ALaterPlotStartsAFreshRecord) {
    const Picture picture(60, 50);
    MeasurementSession session(EditionSettings::current());
    Calibrate(session, Side::Sample, kSampleBand);
    session.setPicture(Side::Sample, picture.view());
    session.makePlot(Trace::SampleIntensity, Abscissa::Wavelength);
    // Gives the first plot a history, so that the empty record after the second makePlot proves a
    // reset and not merely a fresh start.
    session.recordExport(ExportKind::JcampFile, "spectrum.jdx");
    session.recordPeaksUsed();
    // Pressed again with nothing changed: the same plot made anew, with nothing yet done to it.
    const PlotDescription again = session.makePlot(Trace::SampleIntensity, Abscissa::Wavelength);
    ASSERT_NE(session.madePlot(), nullptr);
    EXPECT_TRUE(session.madePlot()->exports.empty());
    EXPECT_FALSE(session.madePlot()->peaksUsed);
    EXPECT_EQ(session.madePlot()->description.xAxis->title, again.xAxis->title);
    // The record keeps the plan beside the description, so a reader can tell which trace and axis
    // the plot was made with.
    EXPECT_EQ(session.madePlot()->plan.trace, Trace::SampleIntensity);
    EXPECT_EQ(session.madePlot()->plan.drawn, Abscissa::Wavelength);
    // Another measurement is another session, which has made no plot.
    session = MeasurementSession(EditionSettings::current());
    // Assigning a new session over the old one must replace the record as well, leaving no plot
    // behind.
    EXPECT_EQ(session.madePlot(), nullptr);
}
