// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export_file.h"
#include "spectrum.h"
#include "transmittance.h"

#include <string>
#include <string_view>

namespace prismara {

// The most recent plot's numbers as a standard comma-separated file (RFC 4180), the same
// in both editions and every locale: a header row of the export's fifteen column names,
// then one row for each index i while i is below Sample.Count, Reference.Count or
// RatioCount. A cell is empty where its fragment has no value; numbers are written as in the
// export with "." as decimal separator; no cell needs quoting; every row ends in CR LF.
// A non-empty `headingSuffix` (ExportHeadingSuffix) marks the intensity and ratio headings;
// `marks` also the wavelength headings of fitted sides.
std::string CsvText(const TSpectrum& Sample, const TSpectrum& Reference, const RatioResults& ratio,
                    std::string_view headingSuffix = {});
std::string CsvText(const TSpectrum& Sample, const TSpectrum& Reference, const RatioResults& ratio,
                    const ExportHeadingMarks& marks);

} // namespace prismara
