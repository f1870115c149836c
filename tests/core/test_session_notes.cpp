// SPDX-License-Identifier: GPL-3.0-or-later
// What Make Plot tells beside the plot: the extraction's options, the ranges that cannot be
// trusted (as notes and as shaded X intervals), the background and ratio notes, the camera
// settings' mismatch, and the export headings that say how the numbers were made.
#include "cautions.h"
#include "csv_file.h"
#include "export_file.h"
#include "measurement_session.h"
#include "number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace prismara;

namespace {

// A vertical band at x = 20 from y = 5 to y = 45 (41 points): rows 5-14 saturated, rows
// 36-45 nearly black, the rest mid grey; black around the band, so the background is 0.
struct BandPicture {
    // Wide enough for the band in columns 19-21 and for the background strips on both sides of it,
    // which reach from column 14 to column 26.
    static constexpr int kWidth = 40, kHeight = 60;
    // Three bytes a pixel with no padding between rows; the zeros are the black surround.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kWidth * kHeight * 3, 0);
    BandPicture() {
        // Paints three columns, the same width that CalibrateBand reads, so no black pixel enters
        // a point. The rows divide into 10 saturated, 21 grey and 10 nearly black. The pixel at x
        // = 19, y = 5, for example, begins at byte (5 * 40 + 19) * 3 = 657. The three channels are
        // equal, so each exposure range applies to all of them.
        for (int y = 5; y <= 45; ++y) {
            const std::uint8_t v = y <= 14 ? 255 : y >= 36 ? 2 : 120;
            for (int x = 19; x <= 21; ++x)
                for (int c = 0; c < 3; ++c)
                    bytes[(size_t(y) * kWidth + x) * 3 + c] = v;
        }
    }
    // 24 bits a pixel and 120 bytes a row. The view points into `bytes`, so the BandPicture must
    // outlive whatever reads through it.
    PictureView view() const { return {kWidth, kHeight, 24, kWidth * 3, bytes.data()}; }
};

// Lays 400 to 720 nm over the 41 points, a step of 320 / 41 = 7.80 nm, with the blue end at the
// top, where the band is saturated. Tests also call it to put a side back on these values after a
// fit has rewritten its typed wavelengths.
void CalibrateBand(MeasurementSession& session, Side side) {
    session.setWavelengths(side, 400.0, 720.0);
    session.setEnds(side, 20, 5, 20, 45);
    session.setBandWidth(3);
}

// Both sides get the same picture and calibration, so a difference between their notes comes from
// the trace or from what the test changed. The picture is declared before the session and is
// therefore destroyed after it, which keeps the views' bytes alive as long as the session.
struct Loaded {
    BandPicture picture;
    MeasurementSession session{EditionSettings::current()};
    Loaded(ExtractionOptions options = {}) {
        session.setExtractionOptions(options);
        // Turned on here because the exposure notes and the shading depend on it while no
        // extraction option is set; tests of the quiet state turn it off again.
        session.setTrustChecks(true);
        for (Side side : kBothSides) {
            CalibrateBand(session, side);
            session.setPicture(side, picture.view());
        }
    }
};

// Searching backwards from position 0 can match nowhere but at the start, so the rest of the text
// is not scanned. An empty `start` matches any text.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

int CountStarting(const std::vector<std::string>& notes, const std::string& start) {
    int n = 0;
    for (const std::string& note : notes)
        n += StartsWith(note, start);
    return n;
}

// One set of options with the note that opens the plot's notes and the mark that ends the
// headings. The suffix carries its own leading blank, since it is appended directly to a column's
// name.
struct OptionCase {
    const char* name;
    ExtractionOptions options;
    const char* firstNote; // "" when none names the options
    const char* suffix;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

// The two flags are linearise, then subtractBackground. With both on there is still one note, its
// halves joined by a semicolon, and one bracket in the suffix.
const OptionCase kOptionCases[] = {
    {"none", {}, "", ""},
    {"linearised", {true, false}, "Intensities sRGB-linearised.", " [lin]"},
    {"background", {false, true}, "Background beside the band subtracted.", " [bg]"},
    {"both",
     {true, true},
     "Intensities sRGB-linearised; background beside the band subtracted.",
     " [lin bg]"},
};

class SessionOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SessionOptions, NameThemselvesFirstAndMarkTheHeadings) {
    const OptionCase& c = GetParam();
    Loaded loaded(c.options);
    const PlotDescription plot = loaded.session.makePlot(Trace::Absorbance, Abscissa::Wavelength);
    ASSERT_TRUE(plot.content);
    // Stops here if there are no notes, because front() on an empty vector is undefined.
    ASSERT_FALSE(plot.notes.empty());
    // With no option set, the first place falls to the exposure notes, and the sample's saturated
    // rows 5-14 come first among those.
    if (*c.firstNote)
        EXPECT_EQ(plot.notes.front(), c.firstNote);
    else
        EXPECT_TRUE(StartsWith(plot.notes.front(), "Sample over-exposed"));
    // The session's own suffix and the free function must agree, so that an export is marked the
    // same whichever of them supplies the text.
    EXPECT_EQ(loaded.session.headingSuffix(), c.suffix);
    EXPECT_EQ(ExportHeadingSuffix(c.options), c.suffix);
}

INSTANTIATE_TEST_SUITE_P(Session, SessionOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TraceNotes {
    Trace trace;
    int sampleNotes, referenceNotes; // over-exposed and too-dark notes per side
};

TEST(SessionNotes, ExposureNotesForTheSidesTheTraceUses) {
    // A side in use gives two notes, one for its saturated rows and one for its nearly black ones.
    // A ratio uses both sides, so it expects the same counts as the plot of both intensities.
    const TraceNotes table[] = {
        {Trace::SampleIntensity, 2, 0}, {Trace::ReferenceIntensity, 0, 2},
        {Trace::BothIntensities, 2, 2}, {Trace::Transmittance, 2, 2},
        {Trace::Absorbance, 2, 2},
    };
    Loaded loaded;
    for (const TraceNotes& row : table) {
        const PlotDescription plot = loaded.session.makePlot(row.trace, Abscissa::Pixel);
        // The blank after the side's name matters: exposure notes begin "Sample over-exposed",
        // whereas notes beginning "Sample:" are about other things and must not be counted.
        EXPECT_EQ(CountStarting(plot.notes, "Sample "), row.sampleNotes);
        EXPECT_EQ(CountStarting(plot.notes, "Reference "), row.referenceNotes);
        // Make Plot and a direct request for the same trace must give identical notes in identical
        // order.
        EXPECT_EQ(plot.notes,
                  loaded.session.notesFor(PlanTrace(row.trace, loaded.session.abscissa())));
    }
}

TEST(SessionNotes, NoneUnlessAskedForOrAnOptionIsOn) {
    Loaded loaded;
    // Undoes the fixture's setting. The plot then carries neither notes nor shading, though
    // notesFor still answers when called directly.
    loaded.session.setTrustChecks(false);
    PlotDescription plot = loaded.session.makePlot(Trace::Absorbance, Abscissa::Pixel);
    EXPECT_TRUE(plot.notes.empty());
    EXPECT_TRUE(plot.shaded.empty());
    EXPECT_FALSE(loaded.session.notesFor(PlanTrace(Trace::Absorbance, loaded.session.abscissa()))
                     .empty()); // asked for directly
    // Turning on linearisation alone brings back both notes and shading, with the trust checks
    // still off.
    loaded.session.setExtractionOptions({true, false});
    plot = loaded.session.makePlot(Trace::Absorbance, Abscissa::Pixel);
    EXPECT_FALSE(plot.notes.empty());
    EXPECT_FALSE(plot.shaded.empty());
}

TEST(SessionNotes, NoneWhenMakePlotStopsBeforeTheChannels) {
    Loaded loaded;
    // Absorbance needs both sides, so taking away the reference stops the plot before there is
    // anything to note about exposure.
    loaded.session.clearPicture(Side::Reference);
    const PlotDescription plot = loaded.session.makePlot(Trace::Absorbance, Abscissa::Pixel);
    EXPECT_FALSE(plot.content);
    // Only the caution that says why the plot stopped (cautions.h).
    EXPECT_EQ(plot.notes, std::vector<std::string>{"This trace needs the reference photograph: "
                                                   "load it and make the plot again."});
    EXPECT_TRUE(plot.shaded.empty());
}

TEST(SessionNotes, CameraSettingsCompareForTheRatioOnly) {
    Loaded loaded;
    // The exposure times differ, 1/100 against 1/50, while the next two values are equal, so
    // exactly one mismatch note is expected. The fourth value is the orientation, left unset.
    loaded.session.setPhotographSettings(Side::Sample, {1.0 / 100, 2.8, 100, std::nullopt});
    loaded.session.setPhotographSettings(Side::Reference, {1.0 / 50, 2.8, 100, std::nullopt});
    const std::vector<std::string> mismatch =
        SettingsMismatchNotes(loaded.session.photographSettings(Side::Sample),
                              loaded.session.photographSettings(Side::Reference));
    // Makes sure that mismatch[0], used in the lambda below, exists and is the sole note to look
    // for.
    ASSERT_EQ(mismatch.size(), 1u);
    // Makes a plot of the given trace and looks for the mismatch note word for word, so that
    // exposure notes in the same list do not count.
    auto has = [&](Trace trace) {
        const std::vector<std::string> notes =
            loaded.session.makePlot(trace, Abscissa::Pixel).notes;
        return std::find(notes.begin(), notes.end(), mismatch[0]) != notes.end();
    };
    EXPECT_FALSE(has(Trace::SampleIntensity));
    // Showing both intensities together is not enough to bring the note; the two sides have to be
    // divided by each other.
    EXPECT_FALSE(has(Trace::BothIntensities));
    EXPECT_TRUE(has(Trace::Transmittance));
    EXPECT_TRUE(has(Trace::Absorbance));

    loaded.session.clearPicture(Side::Reference); // its settings go with it
    EXPECT_FALSE(loaded.session.photographSettings(Side::Reference).exposureTime);
}

TEST(SessionNotes, BackgroundLeavesOutTheDarkReferenceAndSaysSo) {
    Loaded plain;
    plain.session.makePlot(Trace::Absorbance, Abscissa::Wavelength);
    // Background subtraction is on and linearisation off. The surround is black, so 0 is
    // subtracted and the intensities stay the same; the smaller ratio count comes from the points
    // left out.
    Loaded background({false, true});
    const PlotDescription plot =
        background.session.makePlot(Trace::Absorbance, Abscissa::Wavelength);
    // The reference's ten nearly black rows hold 18 of 2295 at the top: under 1 %.
    EXPECT_LT(background.session.ratio().RatioCount, plain.session.ratio().RatioCount);
    // Exactly the ten points of rows 36-45 are missing. Their sum is 3 columns * 3 channels * 2 =
    // 18, against 3 * 3 * 255 = 2295 at the top, or about 0.8 %.
    EXPECT_EQ(background.session.ratio().RatioCount + 10, plain.session.ratio().RatioCount);
    EXPECT_EQ(CountStarting(plot.notes, "Background"), 1);
    EXPECT_GT(plot.notes.size(), 5u); // option, 2 x 2 exposure notes, left-out points
}

TEST(SessionShading, RunsInTheTracesUnitsWidenedByHalfAPoint) {
    Loaded loaded;
    // Dividing by 41, not 40, puts 720 nm one step past the last point: point 40 lies at about
    // 712.2 nm.
    const double step = 320.0 / 41; // nm between points
    // Takes fractional positions, as the shading ends halfway between points: -0.5 gives about
    // 396.1 nm and 9.5 about 474.1 nm.
    auto wavelength = [&](double i) { return 400.0 + step * i; };
    struct Row {
        Trace trace;
        Abscissa abscissa;
        std::vector<ShadedRange> expected;
    };
    using K = ShadedRange::Kind;
    // Points 0-9 are saturated and 31-40 nearly black, so half a point more at each end gives -0.5
    // to 9.5 and 30.5 to 40.5. The order counts, since rows are compared by index: over-exposed
    // before too dark, and the sample before the reference.
    const Row table[] = {
        {Trace::SampleIntensity,
         Abscissa::Pixel,
         {{-0.5, 9.5, K::OverExposed, Side::Sample}, {30.5, 40.5, K::TooDark, Side::Sample}}},
        {Trace::ReferenceIntensity,
         Abscissa::Wavelength,
         {{wavelength(-0.5), wavelength(9.5), K::OverExposed, Side::Reference},
          {wavelength(30.5), wavelength(40.5), K::TooDark, Side::Reference}}},
        // The ratio lies at wavelengths whatever the abscissa.
        {Trace::Transmittance,
         Abscissa::Pixel,
         {{wavelength(-0.5), wavelength(9.5), K::OverExposed, Side::Sample},
          {wavelength(30.5), wavelength(40.5), K::TooDark, Side::Sample},
          {wavelength(-0.5), wavelength(9.5), K::OverExposed, Side::Reference},
          {wavelength(30.5), wavelength(40.5), K::TooDark, Side::Reference}}},
    };
    for (const Row& row : table) {
        const PlotDescription plot = loaded.session.makePlot(row.trace, row.abscissa);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(plot.shaded.size(), row.expected.size());
        for (size_t j = 0; j < row.expected.size(); ++j) {
            // Compared within a tolerance, because the plot may reach the same wavelength by a
            // different order of floating-point steps.
            EXPECT_NEAR(plot.shaded[j].from, row.expected[j].from, 1e-9);
            EXPECT_NEAR(plot.shaded[j].to, row.expected[j].to, 1e-9);
            EXPECT_EQ(plot.shaded[j].kind, row.expected[j].kind);
            EXPECT_EQ(plot.shaded[j].side, row.expected[j].side);
        }
    }
}

TEST(SessionShading, DetailsStayAfterThePixelsAreReleased) {
    Loaded loaded;
    // Extraction reports through a sink; this one drops the messages, as the test looks at the
    // details alone.
    class Quiet : public MessageSink {
    public:
        void showMessage(const std::string&) override {}
    } quiet;
    loaded.session.extract(Side::Sample, quiet);
    // Releasing the pixels is not the same as clearing the picture. The next extraction has no
    // pixels to read and must leave the earlier details standing, with one flag for each of the
    // band's 41 points.
    loaded.session.releasePixels(Side::Sample);
    loaded.session.extract(Side::Sample, quiet);
    EXPECT_EQ(loaded.session.extractionDetails(Side::Sample).flags.size(), 41u);
    // Clearing takes the picture itself away, so the extraction after it must leave no flags
    // behind.
    loaded.session.clearPicture(Side::Sample);
    loaded.session.extract(Side::Sample, quiet);
    EXPECT_TRUE(loaded.session.extractionDetails(Side::Sample).flags.empty());
}

TEST(SessionStrips, OutlinesLieBesideTheBandOnBothSides) {
    Loaded loaded;
    const std::array<StripOutline, 2> strips = loaded.session.backgroundStrips(Side::Sample);
    // The band is vertical, so the strips differ from it in x alone. Columns 24 to 26 cover x = 24
    // to 27 from edge to edge, which is why the upper limits are 27 and 17, one more than the last
    // column.
    for (const StripOutline& strip : strips) {
        // Starting values beyond any column, so that the first corner replaces both.
        double lo = 1e9, hi = -1e9;
        for (const PicturePoint& p : strip.corners)
            lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        // Width 3: h = 1, gap 2, strips 3 wide: columns 24..26 and 14..16 of the photograph.
        EXPECT_TRUE((lo >= 14 && hi <= 17) || (lo >= 24 && hi <= 27)) << lo << " " << hi;
    }
}

// The headings of every export format; the default stays exactly as it was.
TEST(ExportHeadings, IntensityAndRatioColumnsCarryTheSuffix) {
    // Just the heading line is compared, so spectra and a ratio without measured points will do.
    TSpectrum none(8);
    const RatioResults ratio(8);
    // Cuts the text at the first CR LF. Where there is none, find gives npos and the whole text is
    // returned.
    auto header = [](const std::string& text) { return text.substr(0, text.find("\r\n")); };
    // The suffix goes on intensities, transmittance and absorbance. Pixel numbers and wavelengths
    // stay unmarked, because the options do not alter them.
    const std::string current =
        header(ExportText(none, none, ratio, EditionSettings::current(), '.', " [lin bg]"));
    EXPECT_EQ(current,
              "pixel number\twavelength\tIsample(red) [lin bg]\tIsample(green) [lin bg]\t"
              "Isample(blue) [lin bg]\tIsample(total) [lin bg]\tpixel number\twavelength\t"
              "Iref(red) [lin bg]\tIref(green) [lin bg]\tIref(blue) [lin bg]\t"
              "Iref(total) [lin bg]\twavelength\tTransmittance [lin bg]\tAbsorbance [lin bg]");
    // The classic edition separates its headings with a comma and a blank, the current one with
    // tabs and the CSV with a bare comma; the suffix has to sit before the separator in all three.
    const std::string classic =
        header(ExportText(none, none, ratio, EditionSettings::classic(), '.', " [bg]"));
    EXPECT_TRUE(StartsWith(classic, "pixel number, wavelength, Isample(red) [bg], I"));
    EXPECT_TRUE(classic.ends_with("wavelength, Transmittance [bg], Absorbance [bg]"));
    const std::string csv = header(CsvText(none, none, ratio, " [lin]"));
    EXPECT_TRUE(StartsWith(csv, "pixel number,wavelength,Isample(red) [lin],"));
    EXPECT_TRUE(csv.ends_with("Iref(total) [lin],wavelength,Transmittance [lin],Absorbance [lin]"));

    // Leaving out the last argument must give each edition's own heading, unchanged.
    for (const EditionSettings& edition : {EditionSettings::current(), EditionSettings::classic()})
        EXPECT_EQ(header(ExportText(none, none, ratio, edition, '.')),
                  ExportFormatFor(edition).header);
    EXPECT_EQ(header(CsvText(none, none, ratio)), JoinedExportHeadings(","));
}

TEST(ExportHeadings, AFittedSidesWavelengthSaysFitInEveryFormat) {
    TSpectrum none(8);
    const RatioResults ratio(8);
    auto header = [](const std::string& text) { return text.substr(0, text.find("\r\n")); };
    // The fields are the suffix, whether the sample is fitted and whether the reference is. The
    // ratio's wavelength column is marked as soon as either side is fitted: here by the sample
    // alone, and by the reference alone further down.
    const ExportHeadingMarks sample{" [lin]", true, false};
    EXPECT_EQ(header(ExportText(none, none, ratio, EditionSettings::current(), '.', sample)),
              "pixel number\twavelength [fit]\tIsample(red) [lin]\tIsample(green) [lin]\t"
              "Isample(blue) [lin]\tIsample(total) [lin]\tpixel number\twavelength\t"
              "Iref(red) [lin]\tIref(green) [lin]\tIref(blue) [lin]\tIref(total) [lin]\t"
              "wavelength [fit]\tTransmittance [lin]\tAbsorbance [lin]");
    // An empty suffix with a fit shows that the two marks are independent of each other.
    const ExportHeadingMarks reference{"", false, true};
    EXPECT_EQ(header(ExportText(none, none, ratio, EditionSettings::classic(), '.', reference)),
              "pixel number, wavelength, Isample(red), Isample(green), Isample(blue), "
              "Isample(total), pixel number, wavelength [fit], Iref(red), Iref(green), "
              "Iref(blue), Iref(total), wavelength [fit], Transmittance, Absorbance");
    EXPECT_EQ(header(CsvText(none, none, ratio, reference)),
              "pixel number,wavelength,Isample(red),Isample(green),Isample(blue),"
              "Isample(total),pixel number,wavelength [fit],Iref(red),Iref(green),Iref(blue),"
              "Iref(total),wavelength [fit],Transmittance,Absorbance");
    // No mark at all: the headings as ever.
    EXPECT_EQ(header(ExportText(none, none, ratio, EditionSettings::classic(), '.',
                                ExportHeadingMarks{})),
              ExportFormatFor(EditionSettings::classic()).header);
}

} // namespace

namespace {

// A calibration from `lines` reference lines made for the side's band as it is now.
SideCalibration FitOnBand(const MeasurementSession& session, Side side, const DispersionFit& fit,
                          std::size_t lines = 0, std::optional<double> rms = std::nullopt) {
    const TSpectrum& s = session.spectrum(side);
    SideCalibration c;
    c.fit = fit;
    // Records the ends as they stand at this moment; the fit holds only as long as the side keeps
    // them, so tests call this after the band has been set.
    c.band = BandEndsOf(s);
    // The lines keep their default values, because the note needs no more than their number.
    // Without an rms it says "no check possible".
    c.lines.resize(lines);
    c.rms = rms;
    return c;
}

TEST(SessionFittedCalibration, GivesTheFitsWavelengthsWhileItFitsTheBand) {
    Loaded loaded;
    class Quiet : public MessageSink {
    public:
        void showMessage(const std::string&) override {}
    } quiet;
    DispersionFit fit{2, {560.0, 170.0, -6.0}, 41, {}, {}}; // the band's run: 41 points
    // Extracted before the fit is applied, so that there is a spectrum for the fit to change on
    // the spot.
    loaded.session.extract(Side::Sample, quiet);
    // At once on the extracted spectrum.
    loaded.session.applyCalibration(Side::Sample, FitOnBand(loaded.session, Side::Sample, fit));
    // A reference to the session's own spectrum, so the checks after later extractions see the new
    // values through it.
    const TSpectrum& s = loaded.session.spectrum(Side::Sample);
    const std::vector<double> expected = FittedWavelengths(fit, 41);
    // The first 41 entries are compared, one for each point of the band.
    EXPECT_EQ(std::vector<double>(s.Wavelength.begin(), s.Wavelength.begin() + 41), expected);
    EXPECT_EQ(s.BlueWavelength, FittedWavelength(fit, 0));
    // The red end is taken at 41, one past the last point, as on the straight line, where 720 nm
    // also falls at 41.
    EXPECT_EQ(s.RedWavelength, FittedWavelength(fit, 41));
    loaded.session.extract(Side::Sample, quiet); // and at every extraction after
    EXPECT_EQ(std::vector<double>(s.Wavelength.begin(), s.Wavelength.begin() + 41), expected);

    // The plot says so whether or not the other notes are on, and the export's headings.
    loaded.session.setTrustChecks(false);
    // Applied again with 5 lines and an RMS, which the note rounds from 0.2149 to 0.21.
    loaded.session.applyCalibration(Side::Sample,
                                    FitOnBand(loaded.session, Side::Sample, fit, 5, 0.2149));
    const PlotDescription plot = loaded.session.makePlot(Trace::BothIntensities, Abscissa::Pixel);
    // The whole list is compared: with the trust checks off, the fit note stands alone.
    EXPECT_EQ(plot.notes,
              std::vector<std::string>{"Sample: fitted, degree 2, 5 lines, RMS 0.21 nm"});
    EXPECT_EQ(loaded.session.exportHeadings().sampleFitted, true);
    EXPECT_EQ(loaded.session.exportHeadings().referenceFitted, false);
    loaded.session.applyCalibration(Side::Sample, FitOnBand(loaded.session, Side::Sample, fit, 3));
    // The separator affects numbers with decimals; this note has none, so its wording stays the
    // same.
    loaded.session.setNoteDecimalSeparator(',');
    EXPECT_EQ(loaded.session.fitNotesFor(PlanTrace(Trace::Transmittance, Abscissa::Pixel)),
              std::vector<std::string>{"Sample: fitted, degree 2, 3 lines, no check possible"});
    EXPECT_TRUE(
        loaded.session.fitNotesFor(PlanTrace(Trace::ReferenceIntensity, Abscissa::Pixel)).empty());

    // A fit whose band was changed is left unused; without a fit the straight line is back.
    loaded.session.applyCalibration(Side::Reference,
                                    FitOnBand(loaded.session, Side::Reference, fit));
    // Moving the red end up one row leaves 40 points where the fit was made for 41.
    loaded.session.setRedEnd(Side::Reference, 20, 44); // 40 points
    // Applying the fit rewrote the typed wavelengths, so the straight line's ends are set again
    // before it is checked.
    loaded.session.setWavelengths(Side::Reference, 400.0, 720.0);
    loaded.session.extract(Side::Reference, quiet);
    // Point 1 lies at 400 + 320 / 40 = 408 nm, on the straight line over the shortened band.
    EXPECT_EQ(loaded.session.spectrum(Side::Reference).Wavelength[1], 400.0 + 320.0 / 40);
    // Clearing the fit is followed by CalibrateBand, since the typed wavelengths still need to go
    // back to 400 and 720. Point 1 is then at 400 + 320 / 41, about 407.8 nm.
    loaded.session.clearCalibration(Side::Sample);
    CalibrateBand(loaded.session, Side::Sample);
    loaded.session.extract(Side::Sample, quiet);
    EXPECT_EQ(s.Wavelength[1], CalibratedWavelength(400.0, 720.0, 1, 41));
    EXPECT_FALSE(loaded.session.isFitted(Side::Reference));
    // Make Plot drops the fit that no longer holds, and says so first.
    EXPECT_EQ(loaded.session.makePlot(Trace::BothIntensities, Abscissa::Pixel).notes,
              std::vector<std::string>{"Reference: calibrated by its two ends again, as its end "
                                       "points or wavelengths were changed."});
    EXPECT_FALSE(loaded.session.calibration(Side::Reference).has_value());
    // The dropped fit is reported once; the next plot has nothing left to say.
    EXPECT_TRUE(loaded.session.makePlot(Trace::BothIntensities, Abscissa::Pixel).notes.empty());
    EXPECT_EQ(loaded.session.exportHeadings().sampleFitted, false);
}

// The one rule for when a fit holds, whichever value was changed since it was applied.
TEST(SessionFittedCalibration, HoldsOnlyWhileItsEndsAndWavelengthsAreTheAppliedOnes) {
    const DispersionFit fit{2, {560.0, 170.0, -6.0}, 41, {}, {}};
    // Each entry changes one of the four values a fit depends on and leaves the others as they
    // were, so a failure points to a single comparison.
    const std::pair<const char*, void (*)(MeasurementSession&)> changes[] = {
        {"blue end", [](MeasurementSession& s) { s.setBlueEnd(Side::Sample, 1, 0); }},
        {"red end", [](MeasurementSession& s) { s.setRedEnd(Side::Sample, 40, 5); }},
        {"blue nm",
         [](MeasurementSession& s) {
             // A change of 0.1 nm is one step of the rounding used for the typed wavelengths, and
             // it must already end the fit.
             s.setWavelengths(Side::Sample, s.typedWavelengths(Side::Sample).first + 0.1,
                              s.typedWavelengths(Side::Sample).second);
         }},
        {"red nm", [](MeasurementSession& s) {
             s.setWavelengths(Side::Sample, s.typedWavelengths(Side::Sample).first,
                              s.typedWavelengths(Side::Sample).second - 0.1);
         }}};
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A fresh session for each change, because the change before has already ended its fit.
        Loaded loaded;
        // An empty string means accepted; a refusal returns its reason, as the checks after the
        // loop expect.
        EXPECT_EQ(loaded.session.applyCalibration(Side::Sample,
                                                  FitOnBand(loaded.session, Side::Sample, fit)),
                  "");
        EXPECT_TRUE(loaded.session.isFitted(Side::Sample));
        // The ends show the fitted wavelengths to 0.1 nm, as the fields do.
        EXPECT_EQ(loaded.session.typedWavelengths(Side::Sample).first,
                  RoundWavelength(FittedWavelength(fit, 0)));
        change(loaded.session);
        EXPECT_FALSE(loaded.session.isFitted(Side::Sample));
    }
    // A fit made on a photograph of another size is refused and changes nothing.
    Loaded loaded;
    SideCalibration other = FitOnBand(loaded.session, Side::Sample, fit);
    // One pixel too wide, 41 against the picture's 40, with the height equal, so the width alone
    // must cause the refusal.
    other.photographWidth = loaded.session.picture(Side::Sample).width + 1;
    other.photographHeight = loaded.session.picture(Side::Sample).height;
    EXPECT_NE(loaded.session.applyCalibration(Side::Sample, other), "");
    // And so is a fit whose wavelengths fall along the band.
    EXPECT_NE(loaded.session.applyCalibration(
                  Side::Sample,
                  FitOnBand(loaded.session, Side::Sample, DispersionFit{1, {560.0, -170.0}, 41, {}, {}})),
              "");
    // Checked after both refusals: neither may leave a calibration behind.
    EXPECT_FALSE(loaded.session.calibration(Side::Sample).has_value());
}

} // namespace

namespace {

TEST(SessionFittedCalibration, PlotsOfAFittedSideNameTheFitWithOrWithoutTheTrustChecks) {
    const DispersionFit fit{2, {560.0, 170.0, -6.0}, 41, {}, {}};
    for (bool trust : {false, true}) {
        Loaded loaded;
        // Overrides the fixture, which always turns the checks on.
        loaded.session.setTrustChecks(trust);
        EXPECT_EQ(
            CountStarting(loaded.session.makePlot(Trace::BothIntensities, Abscissa::Pixel).notes,
                          "Sample: fitted"),
            0); // a plot without a fit is as it was
        loaded.session.applyCalibration(Side::Sample,
                                        FitOnBand(loaded.session, Side::Sample, fit, 5, 0.2149));
        loaded.session.applyCalibration(Side::Reference,
                                        FitOnBand(loaded.session, Side::Reference, fit, 3));
        // With a comma as separator, the RMS of 0.2149 reads "0,21".
        loaded.session.setNoteDecimalSeparator(',');
        const std::vector<std::string> notes =
            loaded.session.makePlot(Trace::BothIntensities, Abscissa::Pixel).notes;
        // Counted and not compared as a whole list, because with the trust checks on the exposure
        // notes are there too.
        EXPECT_EQ(CountStarting(notes, "Sample: fitted, degree 2, 5 lines, RMS 0,21 nm"), 1);
        EXPECT_EQ(CountStarting(notes, "Reference: fitted, degree 2, 3 lines, no check possible"),
                  1);
        // Only the sides the trace uses.
        EXPECT_EQ(
            CountStarting(loaded.session.makePlot(Trace::SampleIntensity, Abscissa::Pixel).notes,
                          "Reference: fitted"),
            0);
    }
}

// The notes about the photograph itself: one table per rule, then each in a plot's notes.
TEST(PhotographNotes, TurnedShortAndCutOff) {
    // The numbers are EXIF orientations. A missing value and 1, which means stored upright, give
    // no note.
    struct Turn {
        std::optional<int> orientation;
        const char* says; // "" for no note
    } turns[] = {{std::nullopt, ""},
                 {1, ""},
                 {6, "turned a quarter turn clockwise"},
                 {3, "turned half a turn"},
                 {2, "mirrored left to right"}};
    for (const Turn& t : turns) {
        PhotographSettings settings;
        settings.orientation = t.orientation;
        const std::string note = OrientationNote("Sample", settings);
        // An empty expectation is handled apart, as find("") succeeds in any text and would prove
        // nothing.
        if (*t.says == '\0') {
            EXPECT_EQ(note, "");
            continue;
        }
        EXPECT_TRUE(StartsWith(note, "Sample: This photograph is stored turned: Prismara shows "
                                     "and measures it as stored"))
            << note;
        EXPECT_NE(note.find(t.says), std::string::npos) << note;
    }

    // A band from (20, 5) to (20, 45), 3 wide, in a picture 60 rows high.
    TSpectrum band(64);
    // Set directly, without a session or a picture, as the caution needs just the band's ends and
    // width and the picture's height.
    band.BlueX = 20, band.BlueY = 5, band.RedX = 20, band.RedY = 45, band.SpectrumWidth = 3;
    // The first field says whether the file ends early, the second gives the first row that did
    // not arrive, if known. From row 50, 60 - 50 = 10 rows are lost and the band, ending at row
    // 45, lies above them; from row 40, 20 are lost and the band runs into them. With no row
    // known, the third field decides between the last two wordings.
    struct Cut {
        CutOff cut;
        const char* says;
    } cuts[] = {
        {{false, std::nullopt, false}, ""},
        {{true, 50, false},
         "its last 10 rows (from row 50 down) never arrived and show grey. "
         "The band lies above them."},
        {{true, 40, false},
         "its last 20 rows (from row 40 down) never arrived and show grey. "
         "The band crosses them"},
        {{true, std::nullopt, false}, "ends early, so its finest detail is missing"},
        {{true, std::nullopt, true}, "ends early, below the band, whose rows arrived whole"},
    };
    for (const Cut& c : cuts) {
        const std::string note = CutOffCaution("Reference", band, 60, c.cut);
        if (*c.says == '\0')
            EXPECT_EQ(note, "");
        else
            EXPECT_NE(note.find(c.says), std::string::npos) << note;
    }

    // The band of the fixture is 41 points: noted against wavelength only.
    Loaded loaded;
    // Only the orientation is given; 6 is the quarter turn from the table above.
    loaded.session.setPhotographSettings(Side::Sample,
                                         {std::nullopt, std::nullopt, std::nullopt, 6});
    const std::vector<std::string> pixel =
        loaded.session.makePlot(Trace::SampleIntensity, Abscissa::Pixel).notes;
    const std::vector<std::string> nm =
        loaded.session.makePlot(Trace::SampleIntensity, Abscissa::Wavelength).notes;
    // Against pixels, the width of a point in nanometres does not matter, so this note is left
    // out. Against wavelength it gives 320 / 41, shown as 7.8 nm.
    EXPECT_EQ(CountStarting(pixel, "Sample: the band is only"), 0);
    EXPECT_EQ(CountStarting(nm, "Sample: the band is only 41 points long, so each point spans "
                                "7.8 nm"),
              1);
    EXPECT_EQ(CountStarting(pixel, "Sample: This photograph is stored turned"), 1);
    EXPECT_EQ(CountStarting(nm, "Reference:"), 0); // the trace does not use it
}

} // namespace
