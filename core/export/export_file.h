// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"
#include "extraction.h"
#include "file_result.h"
#include "message_sink.h"
#include "spectrum.h"
#include "transmittance.h"

#include <string>
#include <string_view>

namespace prismara {

// The fifteen column names, in column order.
inline constexpr const char* kExportHeadings[15] = {
    "pixel number",   "wavelength",   "Isample(red)", "Isample(green)", "Isample(blue)",
    "Isample(total)", "pixel number", "wavelength",   "Iref(red)",      "Iref(green)",
    "Iref(blue)",     "Iref(total)",  "wavelength",   "Transmittance",  "Absorbance"};

// Which columns hold intensities or their ratio: the ones whose heading says how they were
// extracted when an option was on.
inline constexpr bool kExportIntensityColumn[15] = {
    false, false, true, true, true, true, false, false, true, true, true, true, false, true, true};

// " [lin]", " [bg]" or " [lin bg]" for the options that were on; "" for none.
std::string ExportHeadingSuffix(const ExtractionOptions& options);

// The fifteen headings joined by `separator`, each intensity column's followed by `suffix`.
std::string JoinedExportHeadings(const std::string& separator, std::string_view suffix = {});

// What the headings say beyond their names: how the intensities were extracted, and which
// wavelength columns come from a fitted calibration ("wavelength [fit]"). The ratio's
// wavelengths are taken from one side and looked up on the other, so they are marked when
// either side is fitted. All empty: the headings as ever.
struct ExportHeadingMarks {
    std::string intensitySuffix; // ExportHeadingSuffix
    bool sampleFitted = false;
    bool referenceFitted = false;
};

inline constexpr char kFittedWavelengthSuffix[] = " [fit]";

std::string JoinedExportHeadings(const std::string& separator, const ExportHeadingMarks& marks);

// How each edition lays out and announces the export file, as data.
struct ExportFormat {
    std::string header;                // the header line, without its line end
    std::string headingSeparator;      // between the header's headings
    std::string valueSeparator;        // between the values of one filled fragment
    std::string spectrumFragmentEnd;   // after the last value of a filled spectrum fragment
    std::string emptySpectrumFragment; // a spectrum fragment beyond the spectrum's Count
    std::string emptyRatioFragment;    // a ratio fragment beyond RatioCount
    bool alwaysDecimalPoint = false;   // ignore the locale's separator (comma-separated files)
    std::string defaultExtension;      // given by the save dialog to a name without one
    std::string offeredFileName;       // the save dialog's first suggestion
    std::string appendingMessage;      // before writing to an existing file; empty: none
    std::string closingMessage;        // after a successful export
};

const ExportFormat& ExportFormatFor(const EditionSettings& edition);

inline constexpr char kExportLineEnd[] = "\r\n";

// The separator the export's numbers use: the environment's, except where the edition's
// format decides otherwise.
char ExportDecimalSeparator(const EditionSettings& edition, char environmentSeparator);

// The whole export: the header line, then data lines 0 .. N with N the larger Count, each
// made of a sample, a reference and a ratio fragment, every line ending in CR LF. A
// non-empty `headingSuffix` (ExportHeadingSuffix) marks the intensity and ratio headings.
std::string ExportText(const TSpectrum& Sample, const TSpectrum& Reference,
                       const RatioResults& ratio, const EditionSettings& edition,
                       char environmentSeparator, std::string_view headingSuffix = {});
std::string ExportText(const TSpectrum& Sample, const TSpectrum& Reference,
                       const RatioResults& ratio, const EditionSettings& edition,
                       char environmentSeparator, const ExportHeadingMarks& marks);

// The export's file, decided in two steps so that a window can announce an append between
// them: first whether the file exists, then the one write.
class ExportTarget {
public:
    // Looks the path up (stat). A folder does not count as an existing file.
    static ExportTarget Probe(std::string path);

    const std::string& path() const { return path_; }
    bool appending() const { return existed_; }

    // Opens for appending, creating the file if needed and never truncating it, and writes
    // `text` in one go. On failure the file is left as it was before (a partly written
    // append is cut off again, a file this call created is removed) and the error names the
    // file and the reason.
    FileResult Write(const std::string& text) const;

private:
    std::string path_;
    bool existed_ = false;
};

// The whole export as the windows and the command-line tool run it once a path is chosen:
// the edition's appending message, the write, then the closing message on success.
// Returns the failure for the caller to show as an error.
FileResult WriteExportFile(const std::string& path, const std::string& text,
                           const EditionSettings& edition, MessageSink& messages);

} // namespace prismara
