// SPDX-License-Identifier: GPL-3.0-or-later
// A session kept as a measurement file and restored: every value comes back and Make Plot
// gives the same export; photographs that are missing, changed or not files are refused.
#include "calibration_examples.h"
#include "export_file.h"
#include "measurement_session.h"
#include "session_measurement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace prismara;
namespace fs = std::filesystem;

namespace {

// Saves a session holding real photographs, restores it into a second session and compares the
// two, down to the text they export. Folder supplies photographs on disk that a test may spoil,
// and Measure brings a session to a state where options, fit and series all differ from a new one.
// The round trip goes through a written file, while the refusal and relocation tests pass the
// Measurement straight to the restore after altering the disk. A photograph is recognised by its
// bytes, wherever it lies.
const std::string kData = PRISMARA_TEST_DATA "/absorbance/";

// A folder of its own with the two photographs below it, in photos/.
struct Folder {
    // The process id keeps test programs running side by side apart. Within one process the path
    // is the same each time, so two Folders must not be alive together: the second would wipe the
    // first.
    fs::path root =
        fs::temp_directory_path() / ("prismara-session-measurement-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, then makes photos/
    // before copying, as copy_file does not create directories.
    Folder() {
        fs::remove_all(root);
        fs::create_directories(root / "photos");
        fs::copy_file(kData + "sample_srgb_c100.jpg", root / "photos/sample.jpg");
        fs::copy_file(kData + "reference_srgb.jpg", root / "photos/reference.jpg");
    }
    ~Folder() { fs::remove_all(root); }
    std::string path(const std::string& name) const { return (root / name).string(); }
};

// Both sides loaded and calibrated, the reference fitted, the options on, a series.
void Measure(MeasurementSession& session, const Folder& folder) {
    // A failed ASSERT leaves just this helper, which must return void for that; the calling test
    // carries on.
    ASSERT_EQ(session.loadPhotograph(Side::Sample, folder.path("photos/sample.jpg")).status,
              DecodeStatus::Ok);
    ASSERT_EQ(session.loadPhotograph(Side::Reference, folder.path("photos/reference.jpg")).status,
              DecodeStatus::Ok);
    for (Side side : kBothSides) {
        // The band slants from its blue end at (50, 66) to its red end at (350, 54); the restore
        // test looks for that 350.
        session.setEnds(side, 50, 66, 350, 54);
        session.setWavelengths(side, 400.0, 700.0);
    }
    session.setBandWidth(11);
    session.setExtractionOptions({.linearise = true, .subtractBackground = true});
    // Comes after the ends and wavelengths, since changing them later would leave the side
    // unfitted. An empty string means that the fit was accepted.
    ASSERT_EQ(session.applyCalibration(Side::Reference, test_examples::DyeBandFit()), "");
    session.setTrace(Trace::Absorbance);
    session.setAbscissa(Abscissa::Wavelength);
    session.beerLambert().replaceSeries(
        {530, 3, "mg/L", 1.0, false, {{"S1", 0.5, 0.49}, {"S2", 1, 1.02}}, {{"U", {0.7}}}});
}

// The plot is made first because it fills the spectra and the ratio that the export then reads.
std::string ExportOf(MeasurementSession& session) {
    session.makePlot();
    return ExportText(session.spectrum(Side::Sample), session.spectrum(Side::Reference),
                      session.ratio(), session.edition(), '.', session.exportHeadings());
}

TEST(SessionMeasurement, RestoresEveryValueAndTheSameExport) {
    const Folder folder;
    MeasurementSession session(EditionSettings::current());
    Measure(session, folder);
    const std::string file = folder.path("m.json");
    // The measurement is built with the path it will be written to, since photographs below that
    // folder are named relative to it.
    ASSERT_TRUE(WriteMeasurementFile(file, MeasurementOfSession(session, file)).ok());

    const MeasurementReading reading = ReadMeasurementFile(file);
    ASSERT_TRUE(reading.ok()) << reading.error;
    // Below the file's folder, the photographs are named relatively.
    EXPECT_EQ(reading.measurement->sample.photograph->path, "photos/sample.jpg");
    MeasurementSession restored(EditionSettings::current());
    // The file's path is passed again so that "photos/sample.jpg" can be found from the file's
    // folder.
    const MeasurementRestore result = RestoreMeasurement(restored, *reading.measurement, file);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_FALSE(restored.hasUnsavedWork());
    for (Side side : kBothSides) {
        // Compared with the first session, not with 400 and 700, because applying the fit rewrote
        // the reference's typed wavelengths.
        EXPECT_EQ(restored.typedWavelengths(side), session.typedWavelengths(side));
        EXPECT_EQ(restored.spectrum(side).RedX, 350);
        EXPECT_EQ(restored.photograph(side)->sha256, session.photograph(side)->sha256);
    }
    // With a fit on one side alone, a restore that mixed up the sides or fitted both would fail
    // here.
    EXPECT_TRUE(restored.isFitted(Side::Reference));
    EXPECT_FALSE(restored.isFitted(Side::Sample));
    EXPECT_EQ(restored.bandWidth(), 11);
    EXPECT_TRUE(restored.extractionOptions().linearise);
    EXPECT_EQ(restored.trace(), Trace::Absorbance);
    EXPECT_EQ(restored.abscissa(), Abscissa::Wavelength);
    EXPECT_EQ(restored.beerLambert().series().unknowns.size(), 1u);
    EXPECT_EQ(ExportOf(restored), ExportOf(session));
}

struct RefusalCase {
    const char* name;
    void (*spoil)(const Folder&); // what happens to the photographs after saving
    const char* words;
    bool missing; // the user is asked to locate the photograph
};

// GoogleTest finds this by its name and uses it to print the parameter of a failing case.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionMeasurementRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SessionMeasurementRefusal, NamesTheFileAndThePhotograph) {
    const RefusalCase& c = GetParam();
    const Folder folder;
    MeasurementSession session(EditionSettings::current());
    Measure(session, folder);
    const std::string file = folder.path("m.json");
    // Taken before the photographs are spoiled, so it describes the original bytes.
    const Measurement measurement = MeasurementOfSession(session, file);
    c.spoil(folder);
    MeasurementSession restored(EditionSettings::current());
    const MeasurementRestore result = RestoreMeasurement(restored, measurement, file);
    EXPECT_NE(result.error.find("\"" + file + "\""), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.words), std::string::npos) << result.error;
    EXPECT_EQ(result.missing.has_value(), c.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionMeasurementRefusal,
    ::testing::Values(
        RefusalCase{"Missing", [](const Folder& f) { fs::remove(f.path("photos/reference.jpg")); },
                    "reference photograph", true},
        RefusalCase{"ChangedBytes",
                    [](const Folder& f) {
                        // One byte added at the end is enough to change the file's SHA-256.
                        std::ofstream(f.path("photos/sample.jpg"), std::ios::app) << "x";
                    },
                    "its bytes have changed", true},
        RefusalCase{"OtherPhotograph",
                    [](const Folder& f) {
                        // Without overwrite_existing, copy_file would throw because the target is
                        // already there.
                        fs::copy_file(kData + "sample_srgb_c050.jpg", f.path("photos/sample.jpg"),
                                      fs::copy_options::overwrite_existing);
                    },
                    "its bytes have changed", true},
        RefusalCase{"Fifo",
                    [](const Folder& f) {
                        // The photograph goes first, as mkfifo fails on an existing path. Opening
                        // a FIFO to read normally waits for a writer, and none comes here, so the
                        // refusal has to rest on the kind of file.
                        fs::remove(f.path("photos/sample.jpg"));
                        ::mkfifo(f.path("photos/sample.jpg").c_str(), 0600);
                    },
                    "is not a regular file", false},
        RefusalCase{"Folder",
                    [](const Folder& f) {
                        fs::remove(f.path("photos/sample.jpg"));
                        fs::create_directory(f.path("photos/sample.jpg"));
                    },
                    "is not a regular file", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionMeasurement, AMovedPhotographIsFoundWhereTheUserPointsByItsBytes) {
    const Folder folder;
    MeasurementSession session(EditionSettings::current());
    Measure(session, folder);
    const std::string file = folder.path("m.json");
    const Measurement measurement = MeasurementOfSession(session, file);
    fs::rename(folder.path("photos/reference.jpg"), folder.path("moved.jpg"));
    MeasurementSession restored(EditionSettings::current());
    // The last argument gives new places for the sample and the reference, in that order; nullopt
    // leaves the sample at its saved path.
    EXPECT_TRUE(
        RestoreMeasurement(restored, measurement, file, {std::nullopt, folder.path("moved.jpg")})
            .ok());
    MeasurementSession wrong(EditionSettings::current());
    // The file pointed at exists and is a readable photograph, but its bytes are the sample's, not
    // the reference's, so it is refused.
    EXPECT_FALSE(RestoreMeasurement(wrong, measurement, file,
                                    {std::nullopt, folder.path("photos/sample.jpg")})
                     .ok());
}

} // namespace
