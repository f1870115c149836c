// SPDX-License-Identifier: GPL-3.0-or-later
// What a file holds by its first bytes, and the files refused as no photograph before any
// decoder sees them.
#include "photo_file.h"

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

const std::string kData = PRISMARA_TEST_DATA;
const std::string kPngStart = "\x89PNG\r\n\x1A\n";

TEST(PhotoKindOfContent, ReadsTheSignatureWhateverFollows) {
    const std::pair<std::string, PhotoKind> cases[] = {
        {"\xFF\xD8\xFF\xE0", PhotoKind::Jpeg},
        {"\xFF\xD8\xFF", PhotoKind::Jpeg},
        {kPngStart + std::string("\0\0\0\x0DIHDR", 8), PhotoKind::Png},
        {kPngStart, PhotoKind::Png},
        {"\xFF\xD8", PhotoKind::Unknown},             // too few bytes to tell
        {kPngStart.substr(0, 7), PhotoKind::Unknown}, // likewise
        {std::string("\xFF\xD8\0", 3), PhotoKind::Unknown},
        {"GIF89a", PhotoKind::Unknown},
        {"", PhotoKind::Unknown},
    };
    for (const auto& [bytes, kind] : cases)
        EXPECT_EQ(PhotoKindOfContent(bytes), kind) << ::testing::PrintToString(bytes);
}

std::filesystem::path Scratch() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("prismara-photo-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A file of these bytes in the scratch folder.
std::function<std::string()> Holding(const std::string& name, const std::string& bytes) {
    return [name, bytes] {
        const std::string path = Scratch() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
}

struct Target {
    const char* name;
    std::function<std::string()> make; // returns the path
    PhotoKind content;
    const char* refusal; // after the quoted path; "" when the file goes on to its decoder
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class PhotoFileCheckOf : public ::testing::TestWithParam<Target> {};

TEST_P(PhotoFileCheckOf, RefusesWhatIsNoPhotographBeforeTheDecoder) {
    const Target& t = GetParam();
    const std::string path = t.make();
    const PhotoFileCheck check = CheckPhotoFile(path);
    EXPECT_EQ(check.content, t.content);
    EXPECT_EQ(check.error, *t.refusal ? "\"" + path + "\"" + t.refusal : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PhotoFileCheckOf,
    ::testing::Values(
        Target{"jpeg", [] { return kData + "/cli/sample.jpg"; }, PhotoKind::Jpeg, ""},
        // The name is the decoder's business: it refuses a PNG named .jpg in its own words.
        Target{"png_named_jpg", [] { return kData + "/png/png_named.jpg"; }, PhotoKind::Png, ""},
        // The decoders name what is wrong with an empty, cut-off or unreadable file.
        Target{"empty", Holding("empty.jpg", ""), PhotoKind::Unknown, ""},
        Target{"cut_in_signature", Holding("cut.png", kPngStart.substr(0, 5)), PhotoKind::Unknown,
               ""},
        Target{"missing", [] { return (Scratch() / "none.jpg").string(); }, PhotoKind::Unknown, ""},
        Target{"text", Holding("notes.jpg", "this is not a photograph\n"), PhotoKind::Unknown,
               " is not a photograph: it is neither a JPEG nor a PNG file."},
        Target{"jpeg_marker_alone", Holding("marker.jpg", std::string("\xFF\xD8\0\0", 4)),
               PhotoKind::Unknown, " is not a photograph: it is neither a JPEG nor a PNG file."},
        Target{"folder", [] { return Scratch().string(); }, PhotoKind::Unknown,
               " is a folder, not a photograph."},
        // A pipe nobody writes to would hold a decoder for ever.
        Target{"fifo",
               [] {
                   const std::string path = Scratch() / "photo.jpg";
                   std::remove(path.c_str());
                   ::mkfifo(path.c_str(), 0600);
                   return path;
               },
               PhotoKind::Unknown, " is not a photograph: it is not a regular file."}),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

} // namespace
