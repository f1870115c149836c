// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace prismara {
namespace {

SideCalibration Example() {
    SideCalibration c;
    c.fit = {2, {544.12345678901234, 181.7, -5.9e-3}, 800};
    c.blueX = 120;
    c.blueY = 340;
    c.redX = 880;
    c.redY = -3;
    c.spectrumWidth = 5;
    c.lines = {{"Hg 435.833", 435.833, 111.86, -0.052},
               {"Tb 542.400 + Hg 546.074 (mean)", 544.237, 350.25, 0.1},
               {"Eu 611.600", 611.6, 505.07, 1.0 / 3}};
    c.rms = 0.28;
    return c;
}

const char kExampleText[] = "Prismara calibration 1\n"
                            "degree=2\n"
                            "coefficients=544.12345678901238 181.69999999999999 "
                            "-0.0058999999999999999\n"
                            "points=800\n"
                            "blue=120,340\n"
                            "red=880,-3\n"
                            "width=5\n"
                            "line=435.83300000000003 111.86 -0.051999999999999998 Hg 435.833\n"
                            "line=544.23699999999997 350.25 0.10000000000000001 Tb 542.400 + "
                            "Hg 546.074 (mean)\n"
                            "line=611.60000000000002 505.06999999999999 0.33333333333333331 "
                            "Eu 611.600\n"
                            "rms=0.28000000000000003\n"
                            "end\n";

void ExpectSame(const SideCalibration& a, const SideCalibration& b) {
    EXPECT_EQ(a.fit.degree, b.fit.degree);
    EXPECT_EQ(a.fit.coefficients, b.fit.coefficients); // bit for bit
    EXPECT_EQ(a.fit.pointCount, b.fit.pointCount);
    EXPECT_EQ(a.blueX, b.blueX);
    EXPECT_EQ(a.blueY, b.blueY);
    EXPECT_EQ(a.redX, b.redX);
    EXPECT_EQ(a.redY, b.redY);
    EXPECT_EQ(a.spectrumWidth, b.spectrumWidth);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t k = 0; k < a.lines.size(); ++k) {
        EXPECT_EQ(a.lines[k].label, b.lines[k].label);
        EXPECT_EQ(a.lines[k].wavelength, b.lines[k].wavelength);
        EXPECT_EQ(a.lines[k].position, b.lines[k].position);
        EXPECT_EQ(a.lines[k].residual, b.lines[k].residual);
    }
    EXPECT_EQ(a.rms, b.rms);
}

TEST(CalibrationFile, WritesTheDocumentedTextInEveryLocale) {
    // A comma locale where one is installed; the text must not change.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(CalibrationText(Example()), kExampleText);
    std::setlocale(LC_ALL, "C");
}

TEST(CalibrationFile, RoundTripsThroughAFileBitForBit) {
    char path[] = "/tmp/prismara-calibration-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SideCalibration original = Example();
    original.rms.reset();
    ASSERT_TRUE(WriteCalibrationFile(path, original).ok);
    const CalibrationReading reading = ReadCalibrationFile(path);
    std::remove(path);
    ASSERT_TRUE(reading.calibration) << reading.error;
    ExpectSame(*reading.calibration, original);
}

TEST(CalibrationFile, AcceptsCrLfLineEnds) {
    std::string text = kExampleText;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    const CalibrationReading reading = ParseCalibrationText(text);
    ASSERT_TRUE(reading.calibration) << reading.error;
    ExpectSame(*reading.calibration, Example());
}

struct DamagedCase {
    const char* name;
    std::string text;
    const char* error;
};

std::string Replaced(std::string_view from, std::string_view to) {
    std::string text = kExampleText;
    text.replace(text.find(from), from.size(), to);
    return text;
}

class CalibrationFileDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(CalibrationFileDamaged, IsRefusedWithItsProblemNamed) {
    const CalibrationReading reading = ParseCalibrationText(GetParam().text);
    EXPECT_FALSE(reading.calibration);
    EXPECT_EQ(reading.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalibrationFileDamaged,
    ::testing::Values(
        DamagedCase{"Empty", "", "The calibration file is empty."},
        DamagedCase{"Enormous", std::string(kCalibrationFileLimit + 1, 'x'),
                    "The calibration file is larger than 64 KiB: it is not a calibration file."},
        DamagedCase{"NotACalibration", "pixel number;wavelength\n",
                    "This is not a Prismara calibration file: it does not start with \"Prismara "
                    "calibration 1\"."},
        DamagedCase{"NewerFormat", Replaced("calibration 1", "calibration 2"),
                    "The calibration file has a format this version does not read (\"Prismara "
                    "calibration 2\")."},
        DamagedCase{"CutInALine", std::string(kExampleText).substr(0, 60),
                    "The calibration file is cut short: it ends before its \"end\" line."},
        DamagedCase{"NoEnd", Replaced("end\n", ""),
                    "The calibration file is cut short: it ends before its \"end\" line."},
        DamagedCase{"TextAfterEnd", std::string(kExampleText) + "degree=3\n",
                    "The calibration file is damaged: there is text after its \"end\" line."},
        DamagedCase{"Binary", Replaced("points=800", std::string("points=8\0\0", 10)),
                    "The calibration file is damaged: it holds bytes that are not text."},
        DamagedCase{"CommaDecimal", Replaced("181.69999999999999", "181,69999999999999"),
                    "The calibration file is damaged: line 3 has a coefficient that is not a "
                    "number, or too many."},
        DamagedCase{"TooFewCoefficients", Replaced(" -0.0058999999999999999", ""),
                    "The calibration file is damaged: line 3 does not give degree + 1 "
                    "coefficients."},
        DamagedCase{"Degree5", Replaced("degree=2", "degree=5"),
                    "The calibration file is damaged: line 2 has a degree other than 1, 2 or 3."},
        DamagedCase{"MissingKey", Replaced("width=5\n", ""),
                    "The calibration file is damaged: line 7 should give \"width=\"."},
        DamagedCase{"HugePointCount", Replaced("points=800", "points=2000000"),
                    "The calibration file is damaged: line 4 gives a number of points that is not "
                    "between 2 and 1000000."},
        DamagedCase{"BadPoint", Replaced("blue=120,340", "blue=120;340"),
                    "The calibration file is damaged: line 5 does not give the point as x,y in "
                    "whole pixels."},
        DamagedCase{"LineOutsideBand", Replaced("505.06999999999999", "900"),
                    "The calibration file is damaged: line 10 puts a line outside the band."},
        DamagedCase{"LineWithoutLabel", Replaced(" Eu 611.600", ""),
                    "The calibration file is damaged: line 10 does not give a line as "
                    "wavelength, position, residual, label."},
        DamagedCase{"TooFewLines",
                    Replaced("line=611.60000000000002 505.06999999999999 0.33333333333333331 "
                             "Eu 611.600\n",
                             ""),
                    "The calibration file is damaged: a fit of degree 2 needs at least 3 lines."},
        DamagedCase{"NegativeRms", Replaced("rms=0.28000000000000003", "rms=-1"),
                    "The calibration file is damaged: line 11 gives an rms that is neither a "
                    "number of at least 0 nor \"none\"."},
        DamagedCase{"Swapped", Replaced("181.69999999999999", "-181.7"),
                    "The calibration file cannot be used. The fitted wavelengths fall from the "
                    "blue end to the red end: the blue and red ends of the band look swapped."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalibrationFile, AMissingFileIsNamed) {
    const CalibrationReading reading = ReadCalibrationFile("/nonexistent/side.cal");
    EXPECT_FALSE(reading.calibration);
    EXPECT_EQ(reading.error,
              "Could not read \"/nonexistent/side.cal\": No such file or directory.");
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
