// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv_file.h"

#include "export_fragments.h"

#include <algorithm>

namespace prismara {

namespace {

// Every cell closed by a comma but the row's last; empty cells beyond a Count.
ExportFormat CsvFragments() {
    ExportFormat f;
    f.valueSeparator = ",";
    f.spectrumFragmentEnd = ",";
    f.emptySpectrumFragment = ",,,,,,";
    f.emptyRatioFragment = ",,";
    return f;
}

} // namespace

std::string CsvText(const TSpectrum& Sample, const TSpectrum& Reference, const RatioResults& ratio,
                    std::string_view headingSuffix) {
    return CsvText(Sample, Reference, ratio, ExportHeadingMarks{std::string(headingSuffix)});
}

std::string CsvText(const TSpectrum& Sample, const TSpectrum& Reference, const RatioResults& ratio,
                    const ExportHeadingMarks& marks) {
    const int sampleCount = ValidCount(Sample);
    const int referenceCount = ValidCount(Reference);
    const int ratioCount = ValidCount(ratio);
    const int rows = std::max({sampleCount, referenceCount, ratioCount});

    std::string out;
    out.reserve(static_cast<size_t>(rows + 1) * 200);
    out += JoinedExportHeadings(",", marks);
    out += "\r\n";
    static const ExportFormat f = CsvFragments();
    for (int i = 0; i < rows; ++i) {
        AppendSpectrumFragment(out, Sample, i, i < sampleCount, f, '.');
        AppendSpectrumFragment(out, Reference, i, i < referenceCount, f, '.');
        AppendRatioFragment(out, ratio, i, i < ratioCount, f, '.');
        out += "\r\n";
    }
    return out;
}

} // namespace prismara
