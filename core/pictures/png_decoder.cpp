// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <spng.h>
#include <vector>

namespace prismara {

namespace {

// The signature, then the IHDR chunk's length and type, width and height.
constexpr std::size_t kHeadBytes = 24;

// Adam7's passes: first column and row, and the steps between them. Pass 0 with steps of 1
// stands for a picture that is not interlaced.
constexpr int kColumnStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The nearest 8-bit value to v * 255 / 65535 = v / 257. v = 257 k + r with 0 <= r <= 256, and
// r / 257 is never exactly one half (257 is odd), so there is no tie to break: rounding half up,
// half to even and half away from zero all agree.
std::uint8_t EightBitsOf(std::uint16_t v) {
    return std::uint8_t((unsigned(v) + 128) / 257);
}

std::uint8_t EightBitsOf(std::uint8_t v) {
    return v;
}

// Where libspng reads a file from: first the header bytes already read to check them, then
// the rest of the file. Keeps the system's reason for a failed read.
struct FileInput {
    std::FILE* file = nullptr;
    const std::uint8_t* head = nullptr;
    std::size_t headSize = 0;
    std::size_t headUsed = 0;
    int readErrno = 0;
};

int ReadFile(spng_ctx*, void* user, void* destination, std::size_t length) {
    FileInput& input = *static_cast<FileInput*>(user);
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::size_t fromHead = std::min(length, input.headSize - input.headUsed);
    std::memcpy(out, input.head + input.headUsed, fromHead);
    input.headUsed += fromHead;
    const std::size_t rest = length - fromHead;
    if (rest == 0 || std::fread(out + fromHead, 1, rest, input.file) == rest)
        return 0;
    if (std::ferror(input.file)) {
        input.readErrno = errno != 0 ? errno : EIO;
        return SPNG_IO_ERROR;
    }
    return SPNG_IO_EOF;
}

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// How one decoded scanline is laid out, and what the destination gets from it.
struct Layout {
    int format = 0;       // asked of libspng
    int channels = 0;     // samples a pixel in the scanline
    bool wide = false;    // 16-bit samples in host order
    int bitsPerPixel = 0; // of the destination: 24 colour or 8 grey
};

Layout LayoutOf(const spng_ihdr& header) {
    const bool wide = header.bit_depth == 16;
    switch (header.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE: // 1-, 2- and 4-bit grey scaled to 8 bits by libspng
        return wide ? Layout{SPNG_FMT_PNG, 1, true, 8} : Layout{SPNG_FMT_G8, 1, false, 8};
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        return {SPNG_FMT_PNG, 2, wide, 8};
    case SPNG_COLOR_TYPE_TRUECOLOR:
        return {SPNG_FMT_PNG, 3, wide, 24};
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        return {SPNG_FMT_PNG, 4, wide, 24};
    case SPNG_COLOR_TYPE_INDEXED: // the palette looked up by libspng, without its tRNS alpha
        return {SPNG_FMT_RGB8, 3, false, 24};
    default:
        return {};
    }
}

// Puts the count pixels of one scanline at columns first, first + step, ... of a row.
template <typename Sample>
void PlacePixels(const Sample* scan, const Layout& layout, std::uint8_t* row, int first, int step,
                 int count) {
    if (layout.bitsPerPixel == 8) {
        for (int k = 0; k < count; ++k)
            row[first + k * step] = EightBitsOf(scan[k * layout.channels]);
        return;
    }
    for (int k = 0; k < count; ++k) {
        const Sample* in = scan + k * layout.channels;
        std::uint8_t* out = row + 3 * (first + k * step);
        out[0] = EightBitsOf(in[2]);
        out[1] = EightBitsOf(in[1]);
        out[2] = EightBitsOf(in[0]);
    }
}

DecodeResult Refusal(DecodeStatus status, std::string message) {
    return {status, std::move(message), false};
}

std::string StartText(const std::uint8_t* head, std::size_t size) {
    std::string text;
    char hex[8];
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) {
        std::snprintf(hex, sizeof hex, "%s0x%02X", i ? " " : "", head[i]);
        text += hex;
    }
    return text;
}

// Why a picture of this size is not decoded; empty when it may be.
std::string SizeRefusal(std::int64_t width, std::int64_t height, bool interlaced) {
    // Each side alone first: two 32-bit sides can multiply past 63 bits.
    if (width > kMaxDecodePixels || height > kMaxDecodePixels || width * height > kMaxDecodePixels)
        return TooLargeText(width, height);
    if (interlaced && width * height > kMaxPassesDecodePixels)
        return TooLargeInPassesText(width, height, "an interlaced PNG",
                                    "a PNG without interlacing");
    if (width > kMaxPngSide || height > kMaxPngSide)
        return "The picture is " + PictureSizeText(width, height) + ", wider or taller than the " +
               std::to_string(kMaxPngSide) + " pixels a side that can be decoded.";
    return std::string();
}

// The checks made on the first bytes, before libspng sees them. An empty DecodeResult message
// with status Ok means "go on".
DecodeResult CheckHead(const std::uint8_t* head, std::size_t size, const std::string& path) {
    if (size == 0)
        return Refusal(DecodeStatus::Failed, "Empty input file");
    if (std::memcmp(head, kPngSignature, std::min(size, sizeof kPngSignature)) != 0)
        return Refusal(DecodeStatus::NotPng,
                       (path.empty() ? std::string("The data") : "\"" + path + "\"") +
                           " is not a PNG picture (it starts with " + StartText(head, size) + ").");
    // Sizes beyond PNG's own limit of 2^31 - 1, which libspng rejects without naming them, are
    // read here so the message can name them too. (Interlacing is checked with the header.)
    if (size >= kHeadBytes && std::memcmp(head + 12, "IHDR", 4) == 0) {
        const std::int64_t width = BigEndian32(head + 16);
        const std::int64_t height = BigEndian32(head + 20);
        if (width > 0 && height > 0) // a zero side is libspng's to report
            if (std::string text = SizeRefusal(width, height, false); !text.empty())
                return Refusal(DecodeStatus::TooLarge, std::move(text));
    }
    return Refusal(DecodeStatus::Ok, std::string());
}

std::string ErrorText(int error, const spng_ihdr& header) {
    switch (error) {
    case SPNG_IO_EOF:
    case SPNG_EOF:
    case SPNG_EIDAT_TOO_SHORT:
        return "The PNG data ends before the picture is complete.";
    case SPNG_ECHUNK_LIMITS:
        return "The PNG file holds more than " +
               std::to_string(kMaxPngMetadataBytes / (1024 * 1024)) +
               " MiB of text, colour profile or other data besides the picture.";
    case SPNG_EMEM:
        return "Not enough memory for a picture of " +
               PictureSizeText(header.width, header.height) + ".";
    default:
        return std::string("The PNG data is damaged: ") + spng_strerror(error) + ".";
    }
}

enum class PngStage { Done, TooLarge, NoRoom };

// Everything after the header checks. Returns libspng's error code (0 when every row was
// written); prepare() and the row buffer may throw std::bad_alloc.
int RunDecoder(spng_ctx* context, spng_ihdr& header, PixelDestination& destination,
               RegionRequest* region, PngStage& stage) {
    if (int error = spng_get_ihdr(context, &header))
        return error;
    // CheckHead has refused these already; checked again here, where the memory is asked for.
    const std::int64_t width = header.width, height = header.height;
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    if (!SizeRefusal(width, height, interlaced).empty()) {
        stage = PngStage::TooLarge;
        return 0;
    }
    const Layout layout = LayoutOf(header);
    if (layout.format == 0)
        return SPNG_ECOLOR_TYPE;

    // Reads every chunk before the first IDAT: damage there is found before memory is asked.
    // No flags: neither tRNS nor gAMA is applied.
    if (int error = spng_decode_image(context, nullptr, 0, layout.format, SPNG_DECODE_PROGRESSIVE))
        return error;
    std::size_t imageBytes = 0;
    if (int error = spng_decoded_image_size(context, layout.format, &imageBytes))
        return error;
    // One whole row in libspng's format; a pass of an interlaced picture needs no more.
    std::vector<std::uint16_t> scan((imageBytes / header.height + 1) / 2);
    const std::size_t scanBytes = scan.size() * 2;

    // Only part wanted: every row is still unpacked (the checksums and a file cut short are
    // noticed as before), but only the part's rows are kept, each whole.
    PictureRegion kept{0, 0, int(width), int(height)};
    if (region) {
        region->width = int(width);
        region->height = int(height);
        const PictureRegion wanted =
            ClipToPicture(region->wanted(int(width), int(height)), width, height);
        kept = {0, wanted.top, int(width), wanted.height};
        region->delivered = kept;
    }
    std::ptrdiff_t stride = 0;
    std::uint8_t* const top =
        destination.prepare(int(width), kept.height, layout.bitsPerPixel, stride);
    if (top == nullptr || stride < std::ptrdiff_t(width) * (layout.bitsPerPixel / 8)) {
        stage = PngStage::NoRoom;
        return 0;
    }

    for (;;) {
        spng_row_info info{};
        if (int error = spng_get_row_info(context, &info))
            return error;
        const int error = spng_decode_scanline(context, scan.data(), scanBytes);
        if (error != 0 && error != SPNG_EOI)
            return error;
        // Adam7's last pass fills every column of its rows, as a plain picture's rows do.
        const int pass = interlaced ? info.pass : 6;
        if (pass < 0 || pass > 6 || info.row_num >= header.height)
            return SPNG_EINTERNAL;
        const int y = int(info.row_num) - kept.top;
        if (y >= 0 && y < kept.height) {
            const int first = kColumnStart[pass], step = kColumnStep[pass];
            const int count = int((width - first + step - 1) / step);
            std::uint8_t* const row = top + std::ptrdiff_t(y) * stride;
            if (layout.wide)
                PlacePixels(scan.data(), layout, row, first, step, count);
            else
                PlacePixels(reinterpret_cast<const std::uint8_t*>(scan.data()), layout, row, first,
                            step, count);
        }
        if (error == SPNG_EOI)
            break;
    }
    // The last IDAT chunk's checksum is checked when the chunk after it is read. Any further
    // image data is skipped, not unpacked; a file that ends right after the picture is whole.
    const int error = spng_decode_chunks(context);
    return error == SPNG_IO_EOF || error == SPNG_EOF ? 0 : error;
}

DecodeResult Decode(spng_ctx* context, PixelDestination& destination, RegionRequest* region,
                    const FileInput* file, const std::string& path) {
    if (context == nullptr)
        return Refusal(DecodeStatus::Failed, "Not enough memory to start decoding.");
    spng_set_crc_action(context, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_chunk_limits(context, kMaxPngMetadataBytes, kMaxPngMetadataBytes);

    spng_ihdr header{};
    PngStage stage = PngStage::Done;
    int error = 0;
    try {
        error = RunDecoder(context, header, destination, region, stage);
    } catch (const std::bad_alloc&) {
        error = SPNG_EMEM;
    }
    if (stage == PngStage::TooLarge)
        return Refusal(DecodeStatus::TooLarge,
                       SizeRefusal(header.width, header.height,
                                   header.interlace_method != SPNG_INTERLACE_NONE));
    if (stage == PngStage::NoRoom)
        return Refusal(DecodeStatus::Failed, "The destination gave no room for the picture.");
    if (error == 0)
        return Refusal(DecodeStatus::Ok, std::string());
    if (file != nullptr && file->readErrno != 0)
        return Refusal(DecodeStatus::Failed,
                       "Cannot read file \"" + path + "\": " + std::strerror(file->readErrno));
    return Refusal(DecodeStatus::Failed, ErrorText(error, header));
}

} // namespace

DecodeResult DecodePngMemory(const std::uint8_t* data, std::size_t size,
                             PixelDestination& destination, RegionRequest* region) {
    if (data == nullptr)
        size = 0;
    DecodeResult checked = CheckHead(data, std::min(size, kHeadBytes), std::string());
    if (checked.status != DecodeStatus::Ok)
        return checked;
    Context context(spng_ctx_new(0));
    if (context && spng_set_png_buffer(context.get(), data, size) != 0)
        return Refusal(DecodeStatus::Failed, "Cannot hand the PNG data to the decoder.");
    return Decode(context.get(), destination, region, nullptr, std::string());
}

DecodeResult DecodePngFile(const std::string& path, PixelDestination& destination,
                           RegionRequest* region) {
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return Refusal(DecodeStatus::Failed, "Cannot open file \"" + path +
                                                 "\": " + std::strerror(errno ? errno : ENOENT));
    std::uint8_t head[kHeadBytes];
    errno = 0;
    const std::size_t headSize = std::fread(head, 1, sizeof head, file.get());
    if (std::ferror(file.get()))
        return Refusal(DecodeStatus::Failed,
                       "Cannot read file \"" + path + "\": " + std::strerror(errno ? errno : EIO));
    DecodeResult checked = CheckHead(head, headSize, path);
    if (checked.status != DecodeStatus::Ok)
        return checked;

    FileInput input{file.get(), head, headSize, 0, 0};
    Context context(spng_ctx_new(0));
    if (context && spng_set_png_stream(context.get(), ReadFile, &input) != 0)
        return Refusal(DecodeStatus::Failed, "Cannot hand the PNG file to the decoder.");
    return Decode(context.get(), destination, region, &input, path);
}

} // namespace prismara
