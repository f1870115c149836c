// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prismara {

// The camera settings a photograph's EXIF block records. A sample and its reference must be
// taken with the same ones, or their intensities do not compare and neither does the
// absorbance made from them. Each is missing when the photograph does not record it, or
// records it in a form that cannot be read (wrong type, zero denominator, zero).
struct PhotographSettings {
    std::optional<double> exposureTime; // seconds (tag 0x829A)
    std::optional<double> fNumber;      // (tag 0x829D)
    std::optional<double> isoSpeed;     // (tag 0x8827)
    // How the stored picture should be turned or mirrored for viewing (tag 0x0112): 1 as
    // stored, 3 half a turn, 6 a quarter turn clockwise, 8 anticlockwise, 2, 4, 5 and 7
    // mirrored. Only 1 to 8 are kept.
    std::optional<int> orientation = std::nullopt;
};

// "Sample: This photograph is stored turned: ...": said when the orientation asks for a turn or
// a mirror, as the program shows and measures every photograph as stored. Empty otherwise.
std::string OrientationNote(const char* side, const PhotographSettings& settings);

// Reads the settings from a JPEG file or from its bytes in memory (a whole JPEG file or an
// APP1 block starting "Exif"). Anything unreadable, from a missing file to a damaged EXIF
// block, just leaves settings missing.
PhotographSettings ReadPhotographSettings(const std::string& path);
PhotographSettings ReadPhotographSettings(const std::uint8_t* data, std::size_t size);

// Two settings differ when they differ by more than this fraction of the larger.
inline constexpr double kSettingsTolerance = 0.01;

// Sentences for the user comparing the sample's settings with the reference's: one naming
// every setting both record with different values, one naming those only one of them records.
// Nothing when they agree or when neither records a setting.
std::vector<std::string> SettingsMismatchNotes(const PhotographSettings& sample,
                                               const PhotographSettings& reference);

} // namespace prismara
