// SPDX-License-Identifier: GPL-3.0-or-later
#include "series_file.h"

#include "number_format.h"
#include "replace_file.h"
#include "small_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace prismara {

namespace {

// Writes a series as CSV text and reads it back. The text is a header, the settings, the standards
// and unknowns, each unknown followed by its readings, and a closing end row. Loading goes from
// the file's text through SplitRecords, which knows only CSV syntax, to SeriesReader, which checks
// the meaning of each record and fills the series. Errors travel as strings, where empty means
// success, and the first one stops the work. Saving checks the values before any text is built.
constexpr char kLineEnd[] = "\r\n";
// The UTF-8 mark that some programs put before text. It is dropped on reading and not written.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// ---- Writing ----

// The shortest text that reads back as the same double: no digit lost, none invented.
std::string RoundTripText(double value) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out and the error code is not consulted.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no closing zero, so the end pointer gives the length. Its decimal sign is
    // "." in every locale, which is what SeriesReader::number expects.
    return std::string(buffer, result.ptr);
}

// Quotes only where the CSV syntax needs it and doubles inner quotes: 5" cell, A becomes "5""
// cell, A". SplitRecords undoes exactly this.
std::string Cell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// `limit`: none for a file without the limit column, else its cell.
void AddRow(std::string& out, const std::string& kind, const std::string& label,
            const std::string& concentration, const std::string& absorbance,
            const std::optional<std::string>& limit = std::nullopt) {
    // Only the second cell can hold free text, a label or the unit, so only that one is quoted.
    // The others are fixed words, numbers or empty.
    out += kind + "," + Cell(label) + "," + concentration + "," + absorbance +
           (limit ? "," + *limit : std::string()) + kLineEnd;
}

// One bound anywhere gives the whole file the limit column, because the reader wants the same
// number of cells in every record.
bool AnyAtLimit(const BeerLambertSeries& series) {
    return std::any_of(series.standards.begin(), series.standards.end(),
                       [](const Standard& s) { return s.atLimit; }) ||
           std::any_of(series.unknowns.begin(), series.unknowns.end(),
                       [](const Unknown& u) { return u.anyAtLimit(); });
}

// What the loader would refuse is never written, so every saved file loads again.
std::string UnsavableValue(const BeerLambertSeries& series) {
    // SeriesValueProblem lets a wavelength of 0 pass, but the reader wants one above zero, so 0
    // has to be stopped here.
    if (!std::isfinite(series.wavelengthNm) || !(series.wavelengthNm > 0))
        return "the wavelength is not a number above zero";
    return SeriesValueProblem(series);
}

} // namespace

// Returns the first problem as a clause without a full stop, which SaveSeriesFile builds into its
// sentence, or an empty string.
std::string SeriesValueProblem(const BeerLambertSeries& series) {
    // NaN compares false with everything, so a test for below zero would let it through without
    // isfinite.
    if (!std::isfinite(series.wavelengthNm) || series.wavelengthNm < 0)
        return "the wavelength is not a number above zero";
    if (series.meanPoints < 0)
        return "the number of points to average is negative";
    if (series.pathLengthCm &&
        (!std::isfinite(*series.pathLengthCm) || !(*series.pathLengthCm > 0)))
        return "the path length is not a number above zero";
    // A concentration must be finite and not negative; an absorbance need only be finite, so
    // -0.002 passes, as it does in SeriesReader::row.
    for (size_t i = 0; i < series.standards.size(); ++i) {
        const Standard& s = series.standards[i];
        if (!std::isfinite(s.concentration) || !std::isfinite(s.absorbance))
            return SeriesRowName("standard", s.label, i) + " has a value that is not a number";
        if (s.concentration < 0)
            return SeriesRowName("standard", s.label, i) + " has a negative concentration";
    }
    // An unknown without readings passes, and the reader accepts one too.
    for (size_t i = 0; i < series.unknowns.size(); ++i)
        for (const double reading : series.unknowns[i].readings)
            if (!std::isfinite(reading))
                return SeriesRowName("unknown", series.unknowns[i].label, i) +
                       " has a reading that is not a number";
    return {};
}

namespace {

// ---- Reading: RFC 4180 records ----

struct Record {
    int line = 0; // where the record starts
    std::vector<std::string> cells;
};

std::string AtLine(int line, const std::string& what) {
    return "Line " + std::to_string(line) + ": " + what;
}

// Splits the text into records; quoted cells may span lines. Empty lines are dropped.
std::string SplitRecords(std::string_view text, std::vector<Record>& records) {
    // The text must hold no zero byte. strchr also finds the zero that ends its own string, so
    // such a byte would end a cell without being stepped over and the outer loop would stay on it.
    // ParseSeriesCsv refuses that text beforehand.
    size_t pos = 0;
    int line = 1;
    while (pos < text.size()) {
        Record record;
        record.line = line;
        bool anyQuoted = false;
        // One pass for each cell. The text a,"b""c", gives three cells: a, then b"c, then an empty
        // one.
        for (;;) {
            std::string cell;
            if (pos < text.size() && text[pos] == '"') {
                anyQuoted = true;
                // Line breaks inside the cell move `line` on, so the opening line is kept for the
                // message about a missing closing quote.
                const int opened = line;
                for (++pos;; ++pos) {
                    if (pos >= text.size())
                        return AtLine(opened, "a quoted cell is never closed.");
                    if (text[pos] == '"') {
                        if (pos + 1 < text.size() && text[pos + 1] == '"') {
                            cell.push_back('"');
                            // This step and the loop's own together pass both quotes of the pair.
                            ++pos;
                            continue;
                        }
                        // break skips the loop's increment, so the closing quote is stepped over
                        // here.
                        ++pos;
                        break;
                    }
                    // Only the line feed counts, so a CR LF pair inside a cell is one line.
                    if (text[pos] == '\n')
                        ++line;
                    cell.push_back(text[pos]);
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // come: "a"b is refused rather than joined.
                if (pos < text.size() && std::strchr(",\r\n", text[pos]) == nullptr)
                    return AtLine(line, "text follows the closing quote of a cell.");
            } else {
                // Blanks are kept as part of the cell, so a padded number or setting name reaches
                // SeriesReader with its blanks.
                for (; pos < text.size() && std::strchr(",\r\n", text[pos]) == nullptr; ++pos) {
                    if (text[pos] == '"')
                        return AtLine(line, "a quote inside a cell that does not start with one.");
                    cell.push_back(text[pos]);
                }
            }
            record.cells.push_back(std::move(cell));
            // A comma promises another cell even at the end of the text, so "end,,," has four
            // cells, the last three empty.
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            break;
        }
        if (pos < text.size() && text[pos] == '\r') {
            // Lines may end in CR LF or in LF alone; a CR by itself is refused.
            if (pos + 1 >= text.size() || text[pos + 1] != '\n')
                return AtLine(line, "a carriage return without a line feed.");
            ++pos;
        }
        if (pos < text.size() && text[pos] == '\n') {
            ++pos;
            ++line;
        }
        // A blank line and a lone pair of quotes both give one empty cell. anyQuoted tells them
        // apart: the second is kept and later refused for its number of cells.
        const bool empty = record.cells.size() == 1 && record.cells[0].empty() && !anyQuoted;
        if (!empty)
            records.push_back(std::move(record));
    }
    return {};
}

// ---- Reading: the series ----

std::string Quoted(const std::string& text) {
    // Long or multi-line cells are cut so that the message stays one readable line.
    constexpr size_t kShown = 40;
    // `cut` is the index of the first byte left out. If a two-byte character fills bytes 39 and
    // 40, byte 40 is a continuation byte, so the cut moves back to 39 and the whole character is
    // dropped.
    size_t cut = std::min(text.size(), kShown);
    // Never inside a UTF-8 character: back off over its continuation bytes.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shown = text.substr(0, cut);
    for (char& c : shown)
        if (c == '\r' || c == '\n')
            c = ' ';
    return "\"" + shown + (cut < text.size() ? "...\"" : "\"");
}

// Reads one file: the state below is never reset, so each file needs a new reader. Call read()
// once and take `series` only if it returned an empty string; after an error it holds whatever
// came before the faulty record.
class SeriesReader {
public:
    // `columns`: 4, or 5 with the limit column.
    explicit SeriesReader(size_t columns) : columns_(columns) {}
    std::string read(const std::vector<Record>& records);
    BeerLambertSeries series;

private:
    std::string setting(const Record& r);
    std::string row(const Record& r);
    std::string number(const Record& r, size_t cell, const char* what, double& out) const;
    // A reading's limit cell: "", "0" or "1"; an error naming the line otherwise.
    std::string limit(const Record& r, bool& atLimit) const;

    size_t columns_;
    // Serves to name the first line of a repeated setting and, at the end, to find required ones
    // that never came.
    std::map<std::string, int> seen_; // setting name -> line
    // Set by the first standard, unknown or reading row; settings are refused from then on.
    bool rowsStarted_ = false;
    bool ended_ = false;
    // True from an unknown row until the next standard. While it is true, series.unknowns has a
    // last element for readings to join.
    bool unknownOpen_ = false;
};

// `out` keeps its value on failure. The decimal sign is fixed to ".", unlike in typed text, so a
// file reads the same everywhere.
std::string SeriesReader::number(const Record& r, size_t cell, const char* what,
                                 double& out) const {
    const std::optional<double> value = ParseReal(r.cells[cell], '.');
    if (!value)
        return AtLine(r.line, std::string("the ") + what + " " + Quoted(r.cells[cell]) +
                                  " is not a number.");
    out = *value;
    return {};
}

// read() has already checked the number of cells and that the name is a known setting, so the
// cells can be indexed freely here.
std::string SeriesReader::setting(const Record& r) {
    const std::string& name = r.cells[0];
    if (rowsStarted_)
        return AtLine(r.line,
                      "the setting \"" + name + "\" must come before the standards and unknowns.");
    if (const auto it = seen_.find(name); it != seen_.end())
        return AtLine(r.line, "the setting \"" + name + "\" was already given on line " +
                                  std::to_string(it->second) + ".");
    seen_[name] = r.line;
    if (!r.cells[2].empty() || !r.cells[3].empty())
        return AtLine(r.line, "a setting keeps its value in the second cell and leaves the "
                              "other two empty.");
    const std::string& value = r.cells[1];
    // Any text is a unit, even an empty one.
    if (name == "unit") {
        series.concentrationUnit = value;
        return {};
    }
    if (name == "through_origin") {
        if (value != "0" && value != "1")
            return AtLine(r.line, "through_origin must be 0 or 1, not " + Quoted(value) + ".");
        series.throughOrigin = value == "1";
        return {};
    }
    if (name == "mean_points") {
        const std::optional<int32_t> k = ParseInteger(value);
        if (!k || *k < 0)
            return AtLine(r.line, "mean_points must be a whole number 0 or above, not " +
                                      Quoted(value) + ".");
        series.meanPoints = *k;
        return {};
    }
    // An empty cell means no path length, as SeriesCsvText writes it. An empty wavelength gets no
    // such exception and goes on to number().
    if (name == "path_length_cm" && value.empty()) {
        series.pathLengthCm.reset();
        return {};
    }
    // The other names have returned by now, so this is the wavelength or a path length that is not
    // empty.
    double v = 0;
    if (std::string error = number(r, 1, name == "wavelength_nm" ? "wavelength" : "path length", v);
        !error.empty())
        return error;
    // The negated comparison would also refuse NaN, which is neither above nor below zero.
    if (!(v > 0))
        return AtLine(r.line, "the " + name + " must be above zero.");
    if (name == "wavelength_nm")
        series.wavelengthNm = v;
    else
        series.pathLengthCm = v;
    return {};
}

std::string SeriesReader::limit(const Record& r, bool& atLimit) const {
    atLimit = false;
    // The column count is tested first because a four-column record has no fifth cell to look at.
    if (columns_ < 5 || r.cells[4].empty() || r.cells[4] == "0")
        return {};
    if (r.cells[4] == "1") {
        atLimit = true;
        return {};
    }
    return AtLine(r.line, "the limit cell holds " + Quoted(r.cells[4]) +
                              "; it is 1 for a reading that is only a lower bound, else 0 or "
                              "empty.");
}

// `kind` is standard, unknown or reading, as read() has checked, so what passes the first two
// tests is a reading.
std::string SeriesReader::row(const Record& r) {
    const std::string& kind = r.cells[0];
    rowsStarted_ = true;
    if (kind == "standard") {
        // Closes the unknown before it: a reading placed after a standard has no owner and is
        // refused.
        unknownOpen_ = false;
        Standard s;
        s.label = r.cells[1];
        if (std::string e = number(r, 2, "concentration", s.concentration); !e.empty())
            return e;
        if (s.concentration < 0)
            return AtLine(r.line, "the concentration " + Quoted(r.cells[2]) + " is negative.");
        if (std::string e = number(r, 3, "absorbance", s.absorbance); !e.empty())
            return e;
        if (std::string e = limit(r, s.atLimit); !e.empty())
            return e;
        // Added only after every cell has passed, so no half-read standard enters the series.
        series.standards.push_back(std::move(s));
        return {};
    }
    if (kind == "unknown") {
        if (!r.cells[2].empty() || !r.cells[3].empty())
            return AtLine(r.line, "an unknown row holds only its label; its readings follow "
                                  "on reading rows.");
        series.unknowns.push_back(Unknown{r.cells[1], {}});
        unknownOpen_ = true;
        return {};
    }
    // A reading.
    if (!unknownOpen_)
        return AtLine(r.line, "a reading row must follow an unknown row or another reading.");
    // unknownOpen_ guarantees that this vector is not empty.
    Unknown& unknown = series.unknowns.back();
    // The label may be left out, but a different one is refused. As SeriesCsvText repeats the
    // label on each reading, a reading row moved under another unknown is noticed when the labels
    // differ.
    if (!r.cells[1].empty() && r.cells[1] != unknown.label)
        return AtLine(r.line, "the reading is labelled " + Quoted(r.cells[1]) +
                                  " but belongs to the unknown " + Quoted(unknown.label) + ".");
    if (!r.cells[2].empty())
        return AtLine(r.line, "a reading row leaves the concentration empty.");
    double reading = 0;
    if (std::string e = number(r, 3, "absorbance", reading); !e.empty())
        return e;
    bool atLimit = false;
    if (std::string e = limit(r, atLimit); !e.empty())
        return e;
    unknown.addReading(reading, atLimit);
    return {};
}

std::string SeriesReader::read(const std::vector<Record>& records) {
    static const char* const kSettings[] = {"wavelength_nm", "mean_points", "unit",
                                            "path_length_cm", "through_origin"};
    // Record 0 is the header, which ParseSeriesCsv has already checked.
    for (size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        if (ended_)
            return AtLine(r.line, "rows follow the end row.");
        // Comes before any look at the cells, since setting(), row() and limit() index them
        // without checks of their own.
        if (r.cells.size() != columns_)
            return AtLine(r.line, "a row has " + std::to_string(columns_) +
                                      " cells, this one has " + std::to_string(r.cells.size()) +
                                      ".");
        const std::string& kind = r.cells[0];
        // Settles the fifth cell for settings, unknown and end rows, so their own checks look at
        // the first four only.
        if (columns_ == 5 && !r.cells[4].empty() && kind != "standard" && kind != "reading")
            return AtLine(r.line, "only standard and reading rows have a limit.");
        std::string error;
        if (kind == "end") {
            if (!r.cells[1].empty() || !r.cells[2].empty() || !r.cells[3].empty())
                return AtLine(r.line, "the end row must have empty cells.");
            ended_ = true;
        } else if (std::find(std::begin(kSettings), std::end(kSettings), kind) !=
                   std::end(kSettings)) {
            error = setting(r);
        } else if (kind == "standard" || kind == "unknown" || kind == "reading") {
            error = row(r);
        } else {
            error = AtLine(r.line, "unknown row kind " + Quoted(kind) + ".");
        }
        if (!error.empty())
            return error;
    }
    // Without an end row, a file cut off between two lines would pass as a shorter series. The
    // header is in `records`, so back() is valid.
    if (!ended_)
        return AtLine(records.back().line, "the file stops before its end row; it is truncated "
                                           "or damaged.");
    // mean_points and path_length_cm may be missing; the series then keeps the values it was
    // created with.
    for (const char* required : {"wavelength_nm", "unit", "through_origin"})
        if (seen_.count(required) == 0)
            return std::string("The file has no ") + required + " setting.";
    return {};
}

SeriesLoadResult Failed(std::string error) {
    SeriesLoadResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

// Writes the rows in the order SeriesReader demands. The values are not checked here;
// SaveSeriesFile does that first.
std::string SeriesCsvText(const BeerLambertSeries& series) {
    // The limit column only when a reading needs it, so every other file stays as it was.
    const bool limits = AnyAtLimit(series);
    // No value means that the file has no limit column; an empty string means an empty cell in it.
    // Rows that carry no reading need the empty cell, as the reader refuses a limit there.
    const std::optional<std::string> none = limits ? std::optional<std::string>("") : std::nullopt;
    auto limit = [&](bool atLimit) {
        return limits ? std::optional<std::string>(atLimit ? "1" : "0") : std::nullopt;
    };
    std::string out = std::string(kSeriesCsvHeader) + (limits ? ",limit" : "") + kLineEnd;
    AddRow(out, "wavelength_nm", RoundTripText(series.wavelengthNm), "", "", none);
    AddRow(out, "mean_points", FormatInteger(series.meanPoints), "", "", none);
    AddRow(out, "unit", series.concentrationUnit, "", "", none);
    AddRow(out, "path_length_cm", series.pathLengthCm ? RoundTripText(*series.pathLengthCm) : "",
           "", "", none);
    AddRow(out, "through_origin", series.throughOrigin ? "1" : "0", "", "", none);
    // A standard S1 of concentration 2 and absorbance 0.31 becomes standard,S1,2,0.31, with ,0
    // added if some other reading is a bound.
    for (const Standard& s : series.standards)
        AddRow(out, "standard", s.label, RoundTripText(s.concentration),
               RoundTripText(s.absorbance), limit(s.atLimit));
    for (const Unknown& u : series.unknowns) {
        // Written even without readings, so that the label survives, and always before them, since
        // a reading joins the last unknown.
        AddRow(out, "unknown", u.label, "", "", none);
        for (size_t i = 0; i < u.readings.size(); ++i)
            AddRow(out, "reading", u.label, "", RoundTripText(u.readings[i]),
                   limit(u.readingAtLimit(i)));
    }
    AddRow(out, "end", "", "", "", none);
    return out;
}

SeriesLoadResult ParseSeriesCsv(std::string_view text) {
    // LoadSeriesFile passes the same limit to ReadSmallFile; this test covers text that arrives
    // another way.
    if (text.size() > kMaxSeriesFileBytes)
        return Failed("The file is larger than 1 MiB; a series file is far smaller, so this "
                      "is not one.");
    // Left in place, the mark would become part of the first cell, which would then not equal
    // "kind". A text shorter than three bytes just compares unequal.
    if (text.substr(0, 3) == kByteOrderMark)
        text.remove_prefix(3);
    // Text files hold no zero byte; one means a damaged or binary file.
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos)
        return Failed(
            AtLine(1 + static_cast<int>(std::count(text.begin(), text.begin() + zero, '\n')),
                   "the file holds a zero byte; it is damaged or not a text file."));
    std::vector<Record> records;
    if (std::string error = SplitRecords(text, records); !error.empty())
        return Failed(error);
    if (records.empty())
        return Failed("The file is empty.");
    const Record& header = records.front();
    // Blank lines before the header were dropped by SplitRecords, so they show only in its line
    // number. The number of cells is tested before the cells are indexed.
    if (header.line != 1 || header.cells.size() < 4 || header.cells.size() > 5 ||
        header.cells[0] != "kind" || header.cells[1] != "label" ||
        header.cells[2] != "concentration" || header.cells[3] != "absorbance" ||
        (header.cells.size() == 5 && header.cells[4] != "limit"))
        return Failed(AtLine(header.line, std::string("this is not a Beer-Lambert series file; "
                                                      "its first line must be ") +
                                              kSeriesCsvHeader + "."));
    // The header decides between four and five cells for the whole file.
    SeriesReader reader(header.cells.size());
    if (std::string error = reader.read(records); !error.empty())
        return Failed(error);
    SeriesLoadResult result;
    // Reached only when every record was accepted; a partly read series goes no further than the
    // reader.
    result.series = std::move(reader.series);
    return result;
}

SeriesLoadResult LoadSeriesFile(const std::string& path) {
    SmallFileReading file = ReadSmallFile(path, kMaxSeriesFileBytes);
    if (!file.ok())
        return Failed(file.error);
    SeriesLoadResult result = ParseSeriesCsv(file.text);
    // Only this function knows the path, so it is put before the parser's message here. Errors
    // from ReadSmallFile are passed on as they are.
    if (!result.ok())
        result.error = "\"" + path + "\": " + result.error;
    return result;
}

FileResult SaveSeriesFile(const std::string& path, const BeerLambertSeries& series) {
    // Comes before ReplaceFile, so a series that is refused leaves a file already at that path as
    // it was.
    if (const std::string problem = UnsavableValue(series); !problem.empty())
        return {"Could not save the series to \"" + path + "\": " + problem + "."};
    return ReplaceFile(path, SeriesCsvText(series));
}

} // namespace prismara
