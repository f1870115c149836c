// SPDX-License-Identifier: GPL-3.0-or-later
// Small files read whole, as the calibration and series readers read them: what is not a
// regular file is refused at once, with the same words from either reader.
#include "calibration_file.h"
#include "series_file.h"
#include "small_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace prismara;

namespace {

std::filesystem::path Scratch() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("prismara-small-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct Target {
    const char* name;
    std::function<std::string(const std::filesystem::path&)> make; // returns the path
    const char* reason;                                            // after the path
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class SmallFileRefusal : public ::testing::TestWithParam<Target> {};

// A pipe nobody writes to would block a plain read for ever; a device could be endless.
TEST_P(SmallFileRefusal, IsTheSameFromEveryReader) {
    const std::string path = GetParam().make(Scratch());
    const std::string expected =
        "Could not read \"" + path + "\": " + std::string(GetParam().reason) + ".";
    EXPECT_EQ(ReadSmallFile(path, 100).error, expected);
    EXPECT_EQ(ReadCalibrationFile(path).error, expected);
    EXPECT_EQ(LoadSeriesFile(path).error, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SmallFileRefusal,
    ::testing::Values(
        Target{"fifo",
               [](const std::filesystem::path& folder) {
                   const std::string path = folder / "calibration.json";
                   std::remove(path.c_str());
                   ::mkfifo(path.c_str(), 0600);
                   return path;
               },
               "it is not a regular file"},
        Target{"device", [](const std::filesystem::path&) { return std::string("/dev/zero"); },
               "it is not a regular file"},
        Target{"folder", [](const std::filesystem::path& folder) { return folder.string(); },
               "Is a directory"},
        Target{"missing",
               [](const std::filesystem::path& folder) { return (folder / "none.json").string(); },
               "No such file or directory"}),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

TEST(SmallFile, ReadsAtMostOneByteBeyondTheLimit) {
    const std::string path = Scratch() / "text.csv";
    std::ofstream(path) << "0123456789";
    EXPECT_EQ(ReadSmallFile(path, 100).text, "0123456789");
    EXPECT_EQ(ReadSmallFile(path, 4).text, "01234"); // the reader then calls it too large
    EXPECT_TRUE(ReadSmallFile(path, 4).ok());
}

} // namespace
