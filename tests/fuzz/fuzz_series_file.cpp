// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a series file: no crash, and whatever loads is written and loaded back to the
// same text; its calibration line and unknowns are computed without fault.
#include "beer_lambert.h"
#include "series_file.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const prismara::SeriesLoadResult loaded = prismara::ParseSeriesCsv(text);
    if (loaded.ok() != loaded.series.has_value())
        std::abort();
    if (!loaded.ok())
        return 0;
    const std::string written = prismara::SeriesCsvText(*loaded.series);
    const prismara::SeriesLoadResult again = prismara::ParseSeriesCsv(written);
    if (!again.ok() || prismara::SeriesCsvText(*again.series) != written)
        std::abort();
    const prismara::CalibrationFit fit = prismara::FitCalibration(*loaded.series);
    (void)prismara::EvaluateUnknowns(fit, loaded.series->unknowns);
    return 0;
}
