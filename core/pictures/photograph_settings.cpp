// SPDX-License-Identifier: GPL-3.0-or-later
#include "photograph_settings.h"

#include "number_format.h"

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace prismara {

namespace {

// Extracts exposure time, f-number, ISO speed and orientation from a photograph's EXIF data and
// turns them into notes for the user. Both ReadPhotographSettings overloads end in FromBlock, by
// way of a libexif loader unless the bytes given are already an EXIF block. FirstValue reduces
// each entry to a positive number or nothing, so a damaged entry and a missing one look alike from
// there on. OrientationNote and SettingsMismatchNotes work only on the resulting settings and
// never go back to the file.
struct LoaderRelease {
    void operator()(ExifLoader* loader) const { exif_loader_unref(loader); }
};
// The data owns its entries, so a pointer from exif_data_get_entry is good only while the Data
// holding it lives.
struct DataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using Loader = std::unique_ptr<ExifLoader, LoaderRelease>;
using Data = std::unique_ptr<ExifData, DataRelease>;

// Zero, negative, infinite and NaN values all count as not recorded, which lets ExposureText
// divide by its argument.
std::optional<double> Positive(double value) {
    if (!std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

// The first value of an entry, when its type is one a camera writes for these tags and the
// entry really holds that many bytes.
std::optional<double> FirstValue(ExifData* data, ExifTag tag) {
    // The lookup goes through the block's directories in turn, the main picture's before the
    // thumbnail's, and takes the first match.
    const ExifEntry* entry = exif_data_get_entry(data, tag);
    if (entry == nullptr || entry->data == nullptr || entry->components < 1)
        return std::nullopt;
    // The exif_get_ functions below take no length, so the size of one value, 8 bytes for a
    // rational, has to be present before they read.
    if (entry->size < exif_format_get_size(entry->format))
        return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    switch (entry->format) {
    case EXIF_FORMAT_RATIONAL: {
        const ExifRational r = exif_get_rational(entry->data, order);
        if (r.denominator == 0)
            return std::nullopt;
        // Converting before dividing keeps the fraction: 10/1250 gives 0.008, where integer
        // division would give 0.
        return Positive(static_cast<double>(r.numerator) / r.denominator);
    }
    case EXIF_FORMAT_SRATIONAL: {
        const ExifSRational r = exif_get_srational(entry->data, order);
        if (r.denominator == 0)
            return std::nullopt;
        // A negative quotient is dropped by Positive, but two negative parts cancel: -1/-125 gives
        // 0.008.
        return Positive(static_cast<double>(r.numerator) / r.denominator);
    }
    case EXIF_FORMAT_SHORT:
        return Positive(exif_get_short(entry->data, order));
    case EXIF_FORMAT_LONG:
        return Positive(exif_get_long(entry->data, order));
    default:
        return std::nullopt;
    }
}

// The loader finds the EXIF block in a JPEG stream and stops reading there; the block is then
// parsed with the library's repairs switched off, as they would invent default values for
// missing tags.
// The repairs' switch among libexif's options (bit 1 of ExifDataOption).
constexpr auto kRepairWhileLoading = static_cast<ExifDataOption>(1 << 1);

PhotographSettings FromBlock(const unsigned char* block, unsigned int size) {
    // A loader that found no EXIF data hands over a null block, which becomes settings with
    // nothing set.
    if (block == nullptr || size == 0)
        return {};
    Data data(exif_data_new());
    if (!data)
        return {};
    // This has to come before the load, since the repairs run as part of it.
    exif_data_unset_option(data.get(), kRepairWhileLoading);
    exif_data_load_data(data.get(), block, size);
    PhotographSettings settings;
    settings.exposureTime = FirstValue(data.get(), EXIF_TAG_EXPOSURE_TIME);
    settings.fNumber = FirstValue(data.get(), EXIF_TAG_FNUMBER);
    settings.isoSpeed = FirstValue(data.get(), EXIF_TAG_ISO_SPEED_RATINGS);
    // Only whole numbers from 1 to 8 are kept, because OrientationNote uses the value as an array
    // index. A 0, a 9 or a fractional 2.5 leaves the orientation unset.
    if (const std::optional<double> turn = FirstValue(data.get(), EXIF_TAG_ORIENTATION);
        turn && *turn >= 1 && *turn <= 8 && *turn == std::floor(*turn))
        settings.orientation = static_cast<int>(*turn);
    return settings;
}

// The block still belongs to the loader, so the loader has to outlive the parsing; FromBlock
// finishes with it before returning.
PhotographSettings FromLoader(ExifLoader* loader) {
    const unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader, &block, &size);
    return FromBlock(block, size);
}

// The size is compared first so that shorter input is not read past its end.
bool IsExifBlock(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t header[] = {'E', 'x', 'i', 'f', 0, 0};
    return size >= sizeof header && std::equal(header, header + sizeof header, data);
}

} // namespace

std::string OrientationNote(const char* side, const PhotographSettings& settings) {
    if (!settings.orientation || *settings.orientation == 1)
        return {};
    // Indexed directly by the orientation. The first two entries only fill places: 0 is not a
    // value FromBlock stores, and 1 has returned above.
    static const char* const kTurns[] = {
        "",
        "",
        "mirrored left to right",
        "turned half a turn",
        "mirrored top to bottom",
        "turned a quarter turn anticlockwise and mirrored",
        "turned a quarter turn clockwise",
        "turned a quarter turn clockwise and mirrored",
        "turned a quarter turn anticlockwise",
    };
    return std::string(side) +
           ": This photograph is stored turned: Prismara shows and measures it as stored (its "
           "camera asks for it to be " +
           kTurns[*settings.orientation] +
           " for viewing). The band's ends are clicked on the picture as shown.";
}

PhotographSettings ReadPhotographSettings(const std::string& path) {
    Loader loader(exif_loader_new());
    if (!loader)
        return {};
    // The outcome needs no check here: a file that cannot be opened, or has no EXIF data, leaves
    // the loader without a block, and the settings come back empty.
    exif_loader_write_file(loader.get(), path.c_str());
    return FromLoader(loader.get());
}

PhotographSettings ReadPhotographSettings(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0)
        return {};
    if (IsExifBlock(data, size)) // an APP1 block's contents, which the loader does not take
        return FromBlock(data, static_cast<unsigned int>(std::min<std::size_t>(size, UINT_MAX)));
    Loader loader(exif_loader_new());
    if (!loader)
        return {};
    // The loader copies what it keeps and never writes to its input.
    unsigned char* bytes = const_cast<unsigned char*>(data);
    // The loader takes an unsigned int length, so larger input goes in pieces. A zero return means
    // it wants no more, either because it has the block or because it has given up; FromLoader
    // tells the two apart by whether there is a block.
    while (size > 0) {
        const unsigned int chunk = static_cast<unsigned int>(std::min<std::size_t>(size, UINT_MAX));
        if (!exif_loader_write(loader.get(), bytes, chunk))
            break;
        bytes += chunk;
        size -= chunk;
    }
    return FromLoader(loader.get());
}

namespace {

// Pairs a setting's name with a pointer to its member and its formatter, so one loop can compare
// them all.
struct Setting {
    const char* name;
    std::optional<double> PhotographSettings::*value;
    std::string (*format)(double);
};

// Rounds to the nearest multiple of the step: 5.63 with step 0.1 becomes 56 steps, or 5.6.
std::string Rounded(double value, double step) {
    return FormatGeneral15(std::round(value / step) * step, '.');
}

// Times under a second are written as a fraction with a whole denominator: 0.008 becomes "1/125
// s", while 1.3 becomes "1.3 s".
std::string ExposureText(double seconds) {
    if (seconds < 1)
        return "1/" + Rounded(1 / seconds, 1) + " s";
    return Rounded(seconds, 0.1) + " s";
}
std::string FNumberText(double f) {
    return "f/" + Rounded(f, 0.1);
}
std::string IsoText(double iso) {
    return Rounded(iso, 1);
}

// The order here is the order in the notes. Orientation is not listed, so a difference in it
// raises no mismatch.
const Setting kSettings[] = {
    {"exposure time", &PhotographSettings::exposureTime, ExposureText},
    {"f-number", &PhotographSettings::fNumber, FNumberText},
    {"ISO speed", &PhotographSettings::isoSpeed, IsoText},
};

// The tolerance is a share of the larger value, so short exposures and ISO speeds in the thousands
// are judged alike, and swapping the arguments changes nothing.
bool Differ(double a, double b) {
    return std::fabs(a - b) > kSettingsTolerance * std::max(std::fabs(a), std::fabs(b));
}

// Two items give "a and b", three give "a, b and c", and none gives an empty text.
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t j = 0; j < items.size(); ++j) {
        if (j > 0)
            text += j + 1 == items.size() ? " and " : ", ";
        text += items[j];
    }
    return text;
}

} // namespace

std::vector<std::string> SettingsMismatchNotes(const PhotographSettings& sample,
                                               const PhotographSettings& reference) {
    std::vector<std::string> differing, onlySample, onlyReference;
    // A setting lands in at most one list; one that neither photograph records, or that agrees
    // within the tolerance, lands in none.
    for (const Setting& setting : kSettings) {
        const std::optional<double>& s = sample.*setting.value;
        const std::optional<double>& r = reference.*setting.value;
        if (s && r && Differ(*s, *r))
            differing.push_back(std::string(setting.name) + " " + setting.format(*s) + " and " +
                                setting.format(*r));
        else if (s && !r)
            onlySample.push_back(setting.name);
        else if (r && !s)
            onlyReference.push_back(setting.name);
    }
    std::vector<std::string> notes;
    if (!differing.empty())
        notes.push_back("The sample and reference photographs were taken with different "
                        "settings (" +
                        Listed(differing) +
                        "), so their intensities do not compare and the absorbance is wrong. "
                        "Take both with the same settings.");
    // The two sides are joined into one sentence, such as "ISO speed only for the sample and
    // f-number only for the reference". This note can accompany the one above when other settings
    // differ.
    std::vector<std::string> oneSided;
    if (!onlySample.empty())
        oneSided.push_back(Listed(onlySample) + " only for the sample");
    if (!onlyReference.empty())
        oneSided.push_back(Listed(onlyReference) + " only for the reference");
    if (!oneSided.empty())
        notes.push_back("The camera settings could not be compared: the photographs record " +
                        Listed(oneSided) + ".");
    return notes;
}

} // namespace prismara
