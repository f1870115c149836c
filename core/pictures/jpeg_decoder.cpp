// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_decoder.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <new>
#include <optional>

namespace prismara {

namespace {

constexpr std::size_t kFileChunk = 64 * 1024;
constexpr int kRowBatch = 16;

// Everything the libjpeg callbacks touch. It lives in the caller's frame, outside the part that
// libjpeg may leave by longjmp, and the callbacks keep no objects of their own when they jump.
struct DecodeState {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    jpeg_source_mgr fileSource{};
    std::jmp_buf jump{};

    // The fatal error, recorded by OnFatalError before the jump.
    bool failed = false;
    int fatalCode = 0;
    char fatalText[JMSG_LENGTH_MAX] = {};
    bool tooManyScans = false;
    int readErrno = 0; // a failed read of the file

    int warningCount = 0;
    char firstWarning[JMSG_LENGTH_MAX] = {};
    // The file ended before its picture did: where, when the rows from there down got nothing.
    bool cutOff = false;
    std::optional<int> firstMissingRow;
    bool passingOver = false; // the rows wanted are read; the rest of the scan is passed over

    std::FILE* file = nullptr;
    JOCTET* fileBuffer = nullptr;
    bool startOfFile = true;

    // Set between reading the header and decoding.
    bool fromCmyk = false;
    bool invertedCmyk = false;
    int bitsPerPixel = 0;

    RegionRequest* region = nullptr; // when only part of the picture is wanted

    DecodeState() = default;
    DecodeState(const DecodeState&) = delete;
    DecodeState& operator=(const DecodeState&) = delete;
    ~DecodeState() {
        // Safe whether or not the object was ever created: create zeroes it, and destroying a
        // zeroed object does nothing. Frees every pool libjpeg took.
        jpeg_destroy_decompress(&cinfo);
        if (file)
            std::fclose(file);
    }
};

DecodeState& StateOf(j_common_ptr cinfo) {
    return *static_cast<DecodeState*>(cinfo->client_data);
}

[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
    DecodeState& state = StateOf(cinfo);
    state.failed = true;
    state.fatalCode = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, state.fatalText);
    std::longjmp(state.jump, 1);
}

// Warnings are collected instead of printed; trace messages are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    DecodeState& state = StateOf(cinfo);
    if (state.warningCount == 0)
        (*cinfo->err->format_message)(cinfo, state.firstWarning);
    ++state.warningCount;
    ++cinfo->err->num_warnings;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF && !state.cutOff && cinfo->is_decompressor) {
        state.cutOff = true;
        // The data ran out in the iMCU row being read; in a progressive file's later scan every
        // row already has its coarse picture, so none is missing.
        // Passing over rows not decoded, nothing says which of them never arrived.
        const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (dinfo->input_scan_number <= 1 && !state.passingOver)
            state.firstMissingRow = static_cast<int>(std::min<long long>(
                static_cast<long long>(dinfo->input_iMCU_row) * dinfo->max_v_samp_factor * DCTSIZE,
                dinfo->image_height));
    }
}

void OnProgress(j_common_ptr cinfo) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxDecodeScans) {
        StateOf(cinfo).tooManyScans = true;
        (*cinfo->err->error_exit)(cinfo);
    }
}

// A file source like libjpeg's own stdio one, but one that keeps the system's reason for a
// failed read (a folder, an I/O error) instead of a bare "read error".
void InitFileSource(j_decompress_ptr) {}

boolean FillFileBuffer(j_decompress_ptr cinfo) {
    DecodeState& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    std::size_t count = std::fread(state.fileBuffer, 1, kFileChunk, state.file);
    if (count == 0) {
        if (std::ferror(state.file)) {
            state.readErrno = errno != 0 ? errno : EIO;
            ERREXIT(cinfo, JERR_FILE_READ);
        }
        if (state.startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A truncated file: end it with a made-up end-of-image marker, as libjpeg does.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        state.fileBuffer[0] = 0xFF;
        state.fileBuffer[1] = JPEG_EOI;
        count = 2;
    }
    state.fileSource.next_input_byte = state.fileBuffer;
    state.fileSource.bytes_in_buffer = count;
    state.startOfFile = false;
    return TRUE;
}

void SkipFileData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr& source = *cinfo->src;
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        (*source.fill_input_buffer)(cinfo);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= std::size_t(count);
    }
}

void TermFileSource(j_decompress_ptr) {}

void UseFileSource(DecodeState& state) {
    auto* common = reinterpret_cast<j_common_ptr>(&state.cinfo);
    state.fileBuffer =
        static_cast<JOCTET*>((*state.cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, kFileChunk));
    jpeg_source_mgr& source = state.fileSource;
    source.init_source = InitFileSource;
    source.fill_input_buffer = FillFileBuffer;
    source.skip_input_data = SkipFileData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermFileSource;
    source.next_input_byte = nullptr;
    source.bytes_in_buffer = 0;
    state.cinfo.src = &source;
}

// Adobe's applications store CMYK inverted (255 = no ink); others store the ink itself.
void CmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Nearest integer to (255 - ink) * (255 - black) / 255.
        bgr[0] = std::uint8_t((2 * y * k + 255) / 510);
        bgr[1] = std::uint8_t((2 * m * k + 255) / 510);
        bgr[2] = std::uint8_t((2 * c * k + 255) / 510);
    }
}

enum class Stage { Done, TooLarge, TooLargeInScans, NoRoom };

// Reads rows from the output scanline on until `end`, row r of the output going to
// top + (r - first) * stride, where first is the output scanline at the start.
void ReadRows(DecodeState& state, std::uint8_t* top, std::ptrdiff_t stride, JDIMENSION end) {
    j_decompress_ptr cinfo = &state.cinfo;
    const JDIMENSION width = cinfo->output_width;
    const JDIMENSION start = cinfo->output_scanline;
    JSAMPARRAY cmykRows = nullptr;
    if (state.fromCmyk)
        cmykRows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               width * 4, kRowBatch);
    JSAMPROW rows[kRowBatch];
    while (cinfo->output_scanline < end) {
        const JDIMENSION first = cinfo->output_scanline;
        const JDIMENSION batch = std::min<JDIMENSION>(kRowBatch, end - first);
        for (JDIMENSION i = 0; i < batch; ++i)
            rows[i] = top + std::ptrdiff_t(first - start + i) * stride;
        if (!state.fromCmyk) {
            jpeg_read_scanlines(cinfo, rows, batch);
            continue;
        }
        const JDIMENSION got = jpeg_read_scanlines(cinfo, cmykRows, batch);
        for (JDIMENSION i = 0; i < got; ++i)
            CmykToBgr(cmykRows[i], rows[i], width, state.invertedCmyk);
    }
}

// After the last row needed, the rest of a single scan is passed over unread up to its next
// marker, as far as the source goes: a file cut short then warns as a whole decode would
// (the source meets the file's end), without the cost of decoding the rows below.
void PassOverRestOfScan(j_decompress_ptr cinfo) {
    if (cinfo->unread_marker != 0) // the entropy decoder has met a marker already
        return;
    jpeg_source_mgr& source = *cinfo->src;
    bool afterFF = false;
    for (;;) {
        if (source.bytes_in_buffer == 0 && !(*source.fill_input_buffer)(cinfo))
            return;
        const JOCTET* bytes = source.next_input_byte;
        const std::size_t count = source.bytes_in_buffer;
        std::size_t i = 0;
        while (i < count) {
            if (!afterFF) {
                const void* mark = std::memchr(bytes + i, 0xFF, count - i);
                i = mark ? std::size_t(static_cast<const JOCTET*>(mark) - bytes) + 1 : count;
                afterFF = mark != nullptr;
                continue;
            }
            const JOCTET code = bytes[i++];
            if (code == 0xFF) // fill bytes before a marker
                continue;
            afterFF = false;
            if (code == 0 ||
                (code >= JPEG_RST0 && code <= JPEG_RST0 + 7)) // a stuffed byte, a restart
                continue;
            source.next_input_byte = bytes + i;
            source.bytes_in_buffer = count - i;
            return;
        }
        source.next_input_byte = bytes + count;
        source.bytes_in_buffer = 0;
    }
}

// Decodes the rows and columns of `part` and what lies between them and whole blocks: the
// columns from the block column at or left of part.left, widened by one block column on each
// side, so the edge of the crop (where upsampling and block smoothing lack a neighbour) stays
// outside the part; the rows from the block row at or above part.top, the only place where
// skipped rows are decoded exactly as in a whole decode. Rows below the part are not decoded.
Stage DecodePart(DecodeState& state, const PictureRegion& part, PixelDestination& destination) {
    j_decompress_ptr cinfo = &state.cinfo;
    const JDIMENSION width = cinfo->output_width;
    const int blockWidth = cinfo->max_h_samp_factor * DCTSIZE;
    const int blockHeight = cinfo->max_v_samp_factor * DCTSIZE;
    const JDIMENSION left = JDIMENSION(std::max(0, part.left - blockWidth));
    const JDIMENSION right =
        std::min<JDIMENSION>(width, JDIMENSION(part.left + part.width + blockWidth));
    const JDIMENSION top = JDIMENSION(part.top / blockHeight * blockHeight);
    const JDIMENSION bottom = JDIMENSION(part.top + part.height);

    jpeg_start_decompress(cinfo);
    JDIMENSION cropLeft = left, cropWidth = right - left;
    if (cropWidth < width)
        jpeg_crop_scanline(cinfo, &cropLeft, &cropWidth); // moves cropLeft to a block column
    std::ptrdiff_t stride = 0;
    std::uint8_t* const rows =
        destination.prepare(int(cropWidth), int(bottom - top), state.bitsPerPixel, stride);
    if (rows == nullptr || stride < std::ptrdiff_t(cropWidth) * (state.bitsPerPixel / 8))
        return Stage::NoRoom;
    state.region->delivered = {int(cropLeft), int(top), int(cropWidth), int(bottom - top)};
    if (top > 0)
        jpeg_skip_scanlines(cinfo, top);
    ReadRows(state, rows, stride, bottom);
    if (!jpeg_has_multiple_scans(cinfo)) { // a progressive file was read whole at the start
        state.passingOver = true;
        PassOverRestOfScan(cinfo);
    }
    return Stage::Done;
}

// Everything that may end in a longjmp. No object with a destructor lives in this frame, and
// nothing it changes after setjmp is read after the jump except through `state`.
// prepare() may throw; the exception leaves through here without passing libjpeg.
Stage RunDecoder(DecodeState& state, const std::uint8_t* data, std::size_t size,
                 PixelDestination& destination) {
    j_decompress_ptr cinfo = &state.cinfo;
    if (setjmp(state.jump))
        return Stage::Done; // state.fatalCode and friends say what happened

    jpeg_create_decompress(cinfo);
    if (state.file)
        UseFileSource(state);
    else
        jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));

    jpeg_read_header(cinfo, TRUE);
    const std::int64_t pixels = std::int64_t(cinfo->image_width) * cinfo->image_height;
    if (pixels > kMaxDecodePixels)
        return Stage::TooLarge;
    if (jpeg_has_multiple_scans(cinfo) && pixels > kMaxPassesDecodePixels)
        return Stage::TooLargeInScans;

    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo->out_color_space = JCS_GRAYSCALE;
        state.bitsPerPixel = 8;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo->out_color_space = JCS_EXT_BGR;
        state.bitsPerPixel = 24;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo->out_color_space = JCS_CMYK; // libjpeg has no CMYK to RGB step; done below
        state.fromCmyk = true;
        state.invertedCmyk = cinfo->saw_Adobe_marker;
        state.bitsPerPixel = 24;
        break;
    default:
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    }
    if (jpeg_has_multiple_scans(cinfo)) {
        state.progress.progress_monitor = OnProgress;
        cinfo->progress = &state.progress;
    }
    jpeg_calc_output_dimensions(cinfo);

    const JDIMENSION width = cinfo->output_width;
    const JDIMENSION height = cinfo->output_height;
    if (state.region) {
        state.region->width = int(width);
        state.region->height = int(height);
        const PictureRegion wanted = state.region->wanted(int(width), int(height));
        if (!(wanted.left == 0 && wanted.top == 0 && JDIMENSION(wanted.width) == width &&
              JDIMENSION(wanted.height) == height))
            return DecodePart(state, ClipToPicture(wanted, width, height), destination);
        state.region->delivered = wanted;
    }
    std::ptrdiff_t stride = 0;
    std::uint8_t* const top =
        destination.prepare(int(width), int(height), state.bitsPerPixel, stride);
    if (top == nullptr || stride < std::ptrdiff_t(width) * (state.bitsPerPixel / 8))
        return Stage::NoRoom;

    jpeg_start_decompress(cinfo);
    ReadRows(state, top, stride, height);
    jpeg_finish_decompress(cinfo);
    return Stage::Done;
}

DecodeResult Decode(DecodeState& state, const std::uint8_t* data, std::size_t size,
                    PixelDestination& destination, const std::string& path) {
    state.cinfo.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = OnFatalError;
    state.errors.emit_message = OnMessage;
    state.cinfo.client_data = &state;

    Stage stage;
    try {
        stage = RunDecoder(state, data, size, destination);
    } catch (const std::bad_alloc&) {
        return {DecodeStatus::Failed,
                "Not enough memory for a picture of " +
                    PictureSizeText(state.cinfo.output_width, state.cinfo.output_height) + ".",
                state.warningCount > 0};
    }

    const std::int64_t width = state.cinfo.image_width;
    const std::int64_t height = state.cinfo.image_height;
    const bool warned = state.warningCount > 0;
    if (stage == Stage::TooLarge)
        return {DecodeStatus::TooLarge, TooLargeText(width, height), warned};
    if (stage == Stage::TooLargeInScans)
        return {DecodeStatus::TooLarge,
                TooLargeInPassesText(width, height, "a progressive JPEG", "a baseline JPEG"),
                warned};
    if (stage == Stage::NoRoom)
        return {DecodeStatus::Failed, "The destination gave no room for the picture.", warned};
    if (state.tooManyScans)
        return {DecodeStatus::Failed,
                "The JPEG data has more than " + std::to_string(kMaxDecodeScans) + " scans.",
                warned};
    if (state.readErrno != 0)
        return {DecodeStatus::Failed,
                "Cannot read file \"" + path + "\": " + std::strerror(state.readErrno), warned};
    if (!state.failed) {
        DecodeResult ok{DecodeStatus::Ok, warned ? std::string(state.firstWarning) : std::string(),
                        warned};
        ok.cutOff = state.cutOff;
        ok.firstMissingRow = state.firstMissingRow;
        ok.cutBelowPart = state.cutOff && state.passingOver;
        return ok;
    }
    switch (state.fatalCode) {
    case JERR_NO_SOI:
        return {DecodeStatus::NotJpeg, state.fatalText, warned};
    case JERR_IMAGE_TOO_BIG: // beyond libjpeg's own limit of 65500 pixels a side
        if (width > 0 && height > 0)
            return {DecodeStatus::TooLarge, TooLargeText(width, height), warned};
        break;
    default:
        break;
    }
    return {DecodeStatus::Failed, state.fatalText, warned};
}

} // namespace

DecodeResult DecodeJpegMemory(const std::uint8_t* data, std::size_t size,
                              PixelDestination& destination, RegionRequest* region) {
    DecodeState state;
    state.region = region;
    return Decode(state, data, size, destination, std::string());
}

DecodeResult DecodeJpegFile(const std::string& path, PixelDestination& destination,
                            RegionRequest* region) {
    DecodeState state;
    state.region = region;
    errno = 0;
    state.file = std::fopen(path.c_str(), "rb");
    if (!state.file)
        return {DecodeStatus::Failed,
                "Cannot open file \"" + path + "\": " + std::strerror(errno ? errno : ENOENT)};
    std::setvbuf(state.file, nullptr, _IONBF, 0); // reads go straight into our own buffer
    return Decode(state, nullptr, 0, destination, path);
}

} // namespace prismara
