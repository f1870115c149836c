// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration_file.h"
#include "number_format.h"

#include "calibration_examples.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace prismara {
namespace {

SideCalibration Example() {
    return test_examples::LampCalibration();
}

const char kExampleText[] = R"json({
  "format": "Prismara calibration",
  "version": 3,
  "date": "2024-06-11T14:05:09Z",
  "photograph": {
    "width": 1600,
    "height": 1200
  },
  "band": {
    "blue": [
      120,
      340
    ],
    "red": [
      880,
      352
    ],
    "width": 5
  },
  "fit": {
    "degree": 2,
    "points": 761,
    "coefficients": [
      544.1234567890124,
      181.7,
      -0.0059
    ],
    "covariance": [
      0.01,
      0.0,
      0.002,
      0.0,
      0.04,
      0.0,
      0.002,
      0.0,
      0.09
    ],
    "bend": [
      0.1,
      0.0,
      -0.25,
      0.5
    ],
    "lines": [
      {
        "label": "Hg 435.833",
        "kind": "emission",
        "wavelength": 435.833,
        "position": 111.86,
        "residual": -0.052
      },
      {
        "label": "Tb 542.400 + Hg 546.074 (mean)",
        "kind": "emission",
        "wavelength": 544.237,
        "position": 350.25,
        "residual": 0.1
      },
      {
        "label": "Eu 611.600",
        "kind": "emission",
        "wavelength": 611.6,
        "position": 505.07,
        "residual": 0.3333333333333333
      }
    ],
    "rms": 0.28
  }
}
)json";

// The same file before the fit kept its covariance and bend (version 2).
std::string Version2Text() {
    std::string text = kExampleText;
    text.replace(text.find("\"version\": 3"), 12, "\"version\": 2");
    const auto from = text.find("    \"covariance\"");
    text.erase(from, text.find("    \"lines\"") - from);
    return text;
}

// And before lines had a kind (version 1): every one of them an emission line.
std::string Version1Text() {
    std::string text = Version2Text();
    text.replace(text.find("\"version\": 2"), 12, "\"version\": 1");
    const std::string kind = "        \"kind\": \"emission\",\n";
    for (auto at = text.find(kind); at != std::string::npos; at = text.find(kind))
        text.erase(at, kind.size());
    return text;
}

SideCalibration WithoutUncertainty(SideCalibration c) {
    c.fit.covariance.clear();
    c.fit.nextDegreeDifference.clear();
    return c;
}

void ExpectSame(const SideCalibration& a, const SideCalibration& b) {
    EXPECT_EQ(a.fit.degree, b.fit.degree);
    EXPECT_EQ(a.fit.coefficients, b.fit.coefficients); // bit for bit
    EXPECT_EQ(a.fit.pointCount, b.fit.pointCount);
    EXPECT_EQ(a.fit.covariance, b.fit.covariance);
    EXPECT_EQ(a.fit.nextDegreeDifference, b.fit.nextDegreeDifference);
    EXPECT_EQ(a.band, b.band);
    EXPECT_EQ(a.photographWidth, b.photographWidth);
    EXPECT_EQ(a.photographHeight, b.photographHeight);
    EXPECT_EQ(a.date, b.date);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t k = 0; k < a.lines.size(); ++k) {
        EXPECT_EQ(a.lines[k].label, b.lines[k].label);
        EXPECT_EQ(a.lines[k].wavelength, b.lines[k].wavelength);
        EXPECT_EQ(a.lines[k].position, b.lines[k].position);
        EXPECT_EQ(a.lines[k].residual, b.lines[k].residual);
        EXPECT_EQ(a.lines[k].kind, b.lines[k].kind);
    }
    EXPECT_EQ(a.rms, b.rms);
}

TEST(CalibrationFile, WritesAndReadsTheDocumentedTextInEveryLocale) {
    // A comma locale where one is installed; the text must not change.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(CalibrationText(Example()), kExampleText);
    const CalibrationReading reading = ParseCalibrationText(kExampleText);
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(reading.calibration) << reading.error;
    ExpectSame(*reading.calibration, Example());
    for (const std::string& older : {Version2Text(), Version1Text()}) {
        const CalibrationReading reading = ParseCalibrationText(older);
        ASSERT_TRUE(reading.calibration) << reading.error;
        ExpectSame(*reading.calibration, WithoutUncertainty(Example()));
        EXPECT_FALSE(WavelengthUncertainty(reading.calibration->fit, 10).has_value());
    }
    // As the dialog, prismara-cli, the lab report and JCAMP-DX state it.
    const double at500 = IndexOfWavelength(Example().fit, 500);
    EXPECT_NEAR(FittedWavelength(Example().fit, at500), 500, 1e-9);
    EXPECT_EQ(WavelengthUncertaintyText(Example().fit),
              "u(λ) at 500 nm: " + FormatFixed(*WavelengthUncertainty(Example().fit, at500), 2) +
                  " nm");
    EXPECT_EQ(WavelengthUncertaintyText(WithoutUncertainty(Example()).fit), "");
    // u at a point: the covariance's share and the bend's, at t = 0 (the middle) and t = 1.
    EXPECT_NEAR(*WavelengthUncertainty(Example().fit, 380), std::hypot(0.1, 0.1), 1e-12);
    EXPECT_NEAR(*WavelengthUncertainty(Example().fit, 760),
                std::sqrt(0.01 + 0.04 + 0.09 + 2 * 0.002 + 0.35 * 0.35), 1e-12);
}

TEST(CalibrationFile, KeepsEachLinesKind) {
    SideCalibration dips = Example();
    for (CalibrationFileLine& line : dips.lines)
        line.kind = LineKind::Absorption;
    const std::string text = CalibrationText(dips);
    EXPECT_NE(text.find("\"kind\": \"absorption\""), std::string::npos);
    const CalibrationReading reading = ParseCalibrationText(text);
    ASSERT_TRUE(reading.calibration) << reading.error;
    for (const CalibrationFileLine& line : reading.calibration->lines)
        EXPECT_EQ(line.kind, LineKind::Absorption);
}

TEST(CalibrationFile, RoundTripsThroughAFileBitForBit) {
    char path[] = "/tmp/prismara-calibration-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SideCalibration original = Example();
    original.rms.reset();
    ASSERT_TRUE(WriteCalibrationFile(path, original).ok());
    const CalibrationReading reading = ReadCalibrationFile(path);
    std::remove(path);
    ASSERT_TRUE(reading.calibration) << reading.error;
    ExpectSame(*reading.calibration, original);
}

TEST(CalibrationFile, AcceptsCrLfLineEndsAndOtherLayouts) {
    std::string text = kExampleText;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    const CalibrationReading reading = ParseCalibrationText(text);
    ASSERT_TRUE(reading.calibration) << reading.error;
    ExpectSame(*reading.calibration, Example());
    // Keys in another order, all on one line, as another program might write them.
    const CalibrationReading reordered = ParseCalibrationText(
        R"({"fit":{"rms":null,"lines":[{"label":"a","wavelength":450,"position":100,)"
        R"("residual":0},{"label":"b","wavelength":550,"position":300,"residual":0}],)"
        R"("coefficients":[500,100],"points":401,"degree":1},"band":{"width":1,"red":[400,0],)"
        R"("blue":[0,0]},"photograph":{"height":10,"width":400},"date":"","version":1,)"
        R"("format":"Prismara calibration"})");
    ASSERT_TRUE(reordered.calibration) << reordered.error;
    EXPECT_EQ(reordered.calibration->fit.coefficients, (std::vector<double>{500, 100}));
    EXPECT_FALSE(reordered.calibration->rms);
}

TEST(CalibrationFile, IsRefusedOnAPhotographOfAnotherSize) {
    const SideCalibration c = Example();
    EXPECT_EQ(CalibrationSizeProblem(c, 1600, 1200), "");
    EXPECT_EQ(CalibrationSizeProblem(c, 1200, 1600),
              "The calibration was made on a photograph of 1600 x 1200 pixels; this one has "
              "1200 x 1600. A calibration holds only for photographs of the same size from the "
              "same camera and spectroscope.");
}

struct DamagedCase {
    const char* name;
    std::string text;
    const char* error;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Replaced(std::string_view from, std::string_view to) {
    std::string text = kExampleText;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class CalibrationFileDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(CalibrationFileDamaged, IsRefusedWithItsProblemNamed) {
    const CalibrationReading reading = ParseCalibrationText(GetParam().text);
    EXPECT_FALSE(reading.calibration);
    EXPECT_EQ(reading.error, GetParam().error);
}

constexpr char kNotOurs[] = "This is not a Prismara calibration file: it is not a JSON object "
                            "with \"format\": \"Prismara calibration\".";
constexpr char kNotJson[] = "The calibration file is damaged: it is not valid JSON (cut short, or "
                            "changed by hand).";

INSTANTIATE_TEST_SUITE_P(
    Table, CalibrationFileDamaged,
    ::testing::Values(
        DamagedCase{"Empty", "", "The calibration file is empty."},
        DamagedCase{"Blank", " \n\r\n", "The calibration file is empty."},
        DamagedCase{"Enormous", std::string(kCalibrationFileLimit + 1, 'x'),
                    "The calibration file is larger than 64 KiB: it is not a calibration file."},
        DamagedCase{"AnExport", "pixel number\twavelength\r\n", kNotJson},
        DamagedCase{"OtherJson", R"({"format": "GeoJSON", "type": "Point"})", kNotOurs},
        DamagedCase{"AList", "[1, 2, 3]", kNotOurs},
        DamagedCase{"NewerVersion", Replaced("\"version\": 3", "\"version\": 4"),
                    "The calibration file has version 4, which this version of Prismara does not "
                    "read (it reads version 3)."},
        DamagedCase{"ShortCovariance", Replaced("0.09\n", "0.09,\n      1\n"),
                    "The calibration file is damaged: \"covariance\" does not hold (degree + 1)^2 "
                    "numbers."},
        DamagedCase{"NegativeVariance", Replaced("      0.09\n", "      -0.09\n"),
                    "The calibration file is damaged: \"covariance\" has a negative variance."},
        DamagedCase{"AsymmetricCovariance", Replaced("0.01,\n      0.0,\n      0.002",
                                                     "0.01,\n      0.0,\n      0.003"),
                    "The calibration file is damaged: \"covariance\" is not symmetric."},
        DamagedCase{"ShortBend", Replaced("-0.25,\n      0.5", "-0.25"),
                    "The calibration file is damaged: \"bend\" does not hold degree + 2 numbers."},
        DamagedCase{"UnknownKind", Replaced("\"kind\": \"emission\"", "\"kind\": \"glow\""),
                    "The calibration file is damaged: a line's kind is neither \"emission\" nor "
                    "\"absorption\"."},
        DamagedCase{"NoKind", Replaced("\"kind\": \"emission\",", ""),
                    "The calibration file is damaged: a line has no \"kind\"."},
        DamagedCase{"CutShort", std::string(kExampleText).substr(0, 300), kNotJson},
        DamagedCase{"Binary", Replaced("\"width\": 5", std::string("\"width\": 5\0", 11)),
                    kNotJson},
        DamagedCase{"DeeplyNested", std::string(5000, '[') + std::string(5000, ']'),
                    "This is not a Prismara calibration file: it nests deeper than one ever "
                    "does."},
        DamagedCase{"CommaDecimal", Replaced("181.7", "181,7"),
                    "The calibration file is damaged: \"coefficients\" does not hold degree + 1 "
                    "numbers."},
        DamagedCase{"CoefficientAsText", Replaced("181.7", "\"181.7\""),
                    "The calibration file is damaged: a coefficient is not a number."},
        DamagedCase{"Degree5", Replaced("\"degree\": 2", "\"degree\": 5"),
                    "The calibration file is damaged: the degree is not between 1 and 3."},
        DamagedCase{"MissingKey", Replaced("\"width\": 5", "\"wide\": 5"),
                    "The calibration file is damaged: \"band\" has no \"width\"."},
        DamagedCase{"UnknownKey", Replaced("\"width\": 5", "\"width\": 5, \"colour\": 1"),
                    "The calibration file is damaged: \"band\" has an unknown key \"colour\"."},
        DamagedCase{"WidthOutOfRange", Replaced("\"width\": 5", "\"width\": 101"),
                    "The calibration file is damaged: the band width is not between 1 and 100."},
        DamagedCase{"HugeNumber", Replaced("\"width\": 1600", "\"width\": 18446744073709551615"),
                    "The calibration file is damaged: the photograph's width is out of range."},
        DamagedCase{"PointsDisagree", Replaced("\"points\": 761", "\"points\": 800"),
                    "The calibration file is damaged: its band's end points give 761 points, its "
                    "fit 800."},
        DamagedCase{"PointOffThePhotograph", Replaced("880,\n      352", "1880,\n      352"),
                    "The calibration file is damaged: the band's end points lie outside its "
                    "photograph."},
        DamagedCase{"BadPoint", Replaced("880,\n      352", "880.5,\n      352"),
                    "The calibration file is damaged: the band's red end is not a whole number."},
        DamagedCase{"LineOutsideBand", Replaced("505.07", "900"),
                    "The calibration file is damaged: a line lies outside the band."},
        DamagedCase{"LineWithoutLabel", Replaced("\"Eu 611.600\"", "\"\""),
                    "The calibration file is damaged: a line's label is not a text."},
        DamagedCase{"TooFewLines",
                    Replaced(R"(,
      {
        "label": "Eu 611.600",
        "kind": "emission",
        "wavelength": 611.6,
        "position": 505.07,
        "residual": 0.3333333333333333
      })",
                             ""),
                    "The calibration file is damaged: a fit of degree 2 needs at least 3 lines."},
        DamagedCase{"NegativeRms", Replaced("\"rms\": 0.28", "\"rms\": -1"),
                    "The calibration file is damaged: \"rms\" is below 0."},
        DamagedCase{"Swapped", Replaced("181.7", "-181.7"),
                    "The calibration file cannot be used. The fitted wavelengths fall from the "
                    "blue end to the red end: the blue and red ends of the band look swapped."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalibrationFile, AMissingFileIsNamed) {
    const CalibrationReading reading = ReadCalibrationFile("/nonexistent/side.json");
    EXPECT_FALSE(reading.calibration);
    EXPECT_EQ(reading.error,
              "Could not read \"/nonexistent/side.json\": No such file or directory.");
}

TEST(CalibrationFile, AnEnormousFileIsRefusedWithoutReadingItAll) {
    char path[] = "/tmp/prismara-calibration-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 50 * 1024 * 1024), 0);
    close(fd);
    const CalibrationReading reading = ReadCalibrationFile(path);
    std::remove(path);
    EXPECT_FALSE(reading.calibration);
    EXPECT_EQ(reading.error,
              "The calibration file is larger than 64 KiB: it is not a calibration file.");
}

} // namespace
} // namespace prismara
