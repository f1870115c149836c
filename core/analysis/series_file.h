// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beer_lambert.h"
#include "file_result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace prismara {

// A Beer-Lambert series as a comma-separated file (RFC 4180) that a spreadsheet opens and a
// person can edit. Four columns; every row ends in CR LF; a cell holding a comma, a quote,
// CR or LF is quoted, with quotes doubled. Numbers use "." whatever the locale, written as
// the shortest text that reads back as the same double (lossless: "0.21" stays "0.21").
//
//   kind,label,concentration,absorbance      header, exactly this
//   wavelength_nm,546,,                      settings, each once, before any other row;
//   mean_points,0,,                            the value in the second cell
//   unit,mg/L,,
//   path_length_cm,1,,                        empty value: no path length
//   through_origin,0,,                        0 or 1
//   standard,S1,2,0.213                       a standard: label, concentration, absorbance
//   unknown,U1,,                              an unknown: label only ...
//   reading,U1,,0.331                         ... then one row per replicate reading,
//   reading,U1,,0.334                           labelled as its unknown (or left empty)
//   end,,,                                    the last row: a file without it is truncated
//
// A fifth column, "limit", is written only when a reading is only a lower bound (read beyond
// what its photographs could measure, and kept): 1 on its standard or reading row, 0 on the
// others', empty on every other row; a file may leave it out.
//
// wavelength_nm, unit and through_origin are required; mean_points defaults to 0 and
// path_length_cm to none. Reading also accepts LF line ends, a UTF-8 byte order mark and
// empty lines.
inline constexpr char kSeriesCsvHeader[] = "kind,label,concentration,absorbance";
inline constexpr size_t kMaxSeriesFileBytes = 1024 * 1024;

// The file's text. Only a series that SaveSeriesFile accepts reads back.
std::string SeriesCsvText(const BeerLambertSeries& series);

struct SeriesLoadResult {
    std::optional<BeerLambertSeries> series; // set exactly when error is empty
    std::string error;                       // names the line where the file goes wrong

    bool ok() const { return error.empty(); }
};

// Reads a whole series or nothing: a file that is empty, larger than kMaxSeriesFileBytes,
// damaged (bad quoting, a wrong number of cells, an unknown row kind, a setting missing,
// repeated or out of place), truncated (no end row) or holding text where a number belongs
// is refused with a message naming the line.
SeriesLoadResult ParseSeriesCsv(std::string_view text);
SeriesLoadResult LoadSeriesFile(const std::string& path);

// Why the series holds a value no series may hold (a number that is not finite, a path length
// not above zero, a negative concentration or mean_points), or "" when it holds none. A
// wavelength of 0 stands for none chosen yet; a file needs one.
std::string SeriesValueProblem(const BeerLambertSeries& series);

// Refuses a series that would not load again (a number that is not finite, a wavelength or
// path length not above zero, a negative concentration or mean_points); otherwise replaces
// the file as ReplaceFile does, so a failure leaves any old file as it was.
FileResult SaveSeriesFile(const std::string& path, const BeerLambertSeries& series);

} // namespace prismara
