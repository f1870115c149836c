// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration_file.h"

#include "extraction.h"
#include "json_fields.h"
#include "json_nesting.h"
#include "number_format.h"
#include "replace_file.h"
#include "small_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace prismara {

namespace {

using Json = nlohmann::json;

// The file nests four deep (object, fit, lines, line); anything much deeper is not ours, and
// refusing it before parsing keeps a hostile file from costing a deep descent.
constexpr int kMaxNesting = 8;

// A reading of the parsed document: the first problem found is kept and ends it.
class Reader : public JsonFieldReader {
public:
    Reader() : JsonFieldReader("calibration") {}

    // Header, Read and Whole run in this order, and the first to return false stops the others.
    // Whole compares fields that Read has filled. The calibration is moved into the result only
    // after the three succeed, so a half-filled one does not reach the caller.
    CalibrationReading Run(const Json& root) {
        CalibrationReading reading;
        SideCalibration c;
        // Version 1 files (before lines had a kind: all of them emission lines) and version 2
        // files (before the fit kept its covariance) are still read.
        version_ = kCalibrationVersion;
        // The key is looked for before it is indexed, because operator[] on a const Json requires
        // the key to exist. With any other version value version_ stays at kCalibrationVersion,
        // and that is the number Header is given.
        if (root.is_object() && root.contains("version") &&
            (root["version"] == 1 || root["version"] == 2))
            version_ = root["version"].get<int>();
        if (Header(root, kCalibrationFormat, version_, false) &&
            Read(root, c) && Whole(c))
            reading.calibration = std::move(c);
        else
            reading.error = error();
        return reading;
    }

private:
    // Set in Run before any field is read; it decides which keys Fit and Lines ask for.
    int version_ = kCalibrationVersion;
    bool firstVersion() const { return version_ == 1; }

    // Passes the format's widest coordinate range for x and y. The tighter bound, the photograph's
    // own size, is applied in Read once both the size and the band are known.
    bool Point(const Json& value, std::string_view what, int32_t& x, int32_t& y) {
        return JsonFieldReader::Point(value, what, 0, kCalibrationMaxPhotographSide, x, y);
    }

    bool Read(const Json& root, SideCalibration& c) {
        // Keys comes before the lookups here and in each nested object, since indexing a const
        // Json with an absent key is undefined behaviour.
        if (!Keys(root, "the file", {"format", "version", "date", "photograph", "band", "fit"}))
            return false;
        const Json& date = root["date"];
        // Only the type and the length are checked: a string of up to 64 bytes is kept as it
        // stands, whether or not it is a date.
        if (!date.is_string() || date.get_ref<const std::string&>().size() > 64)
            return Damaged("\"date\" is not a short text");
        c.date = date.get<std::string>();

        const Json& photo = root["photograph"];
        if (!Keys(photo, "\"photograph\"", {"width", "height"}) ||
            !Int32(photo["width"], "the photograph's width", 1, kCalibrationMaxPhotographSide,
                   c.photographWidth) ||
            !Int32(photo["height"], "the photograph's height", 1, kCalibrationMaxPhotographSide,
                   c.photographHeight))
            return false;

        const Json& band = root["band"];
        if (!Keys(band, "\"band\"", {"blue", "red", "width"}) ||
            !Point(band["blue"], "the band's blue end", c.band.blueX, c.band.blueY) ||
            !Point(band["red"], "the band's red end", c.band.redX, c.band.redY) ||
            !Int32(band["width"], "the band width", 1, 100, c.band.spectrumWidth))
            return false;
        // A coordinate equal to the width or height is accepted, as in CoordinateLimits: in a
        // photograph 1600 pixels wide x may be 1600 but not 1601.
        if (c.band.blueX > c.photographWidth || c.band.redX > c.photographWidth ||
            c.band.blueY > c.photographHeight || c.band.redY > c.photographHeight)
            return Damaged("the band's end points lie outside its photograph");

        return Fit(root["fit"], c);
    }

    // Reads the members in order of dependence: the degree fixes the number of coefficients, their
    // number fixes the sizes of the covariance and the bend, and the lines need both the degree
    // and the point count. Moving a later step up would check against values not yet read.
    bool Fit(const Json& fit, SideCalibration& c) {
        if (version_ < 3 ? !Keys(fit, "\"fit\"", {"degree", "points", "coefficients", "lines", "rms"})
                         : !Keys(fit, "\"fit\"",
                                 {"degree", "points", "coefficients", "covariance", "bend", "lines",
                                  "rms"}))
            return false;
        int32_t degree = 0;
        if (!Int32(fit["degree"], "the degree", kMinFitDegree, kMaxFitDegree, degree) ||
            !Integer(fit["points"], "the number of points", 2, kCalibrationMaxPoints,
                     c.fit.pointCount))
            return false;
        c.fit.degree = degree;
        const Json& coefficients = fit["coefficients"];
        // The constant term counts too: degree 2 needs the three numbers c0, c1 and c2.
        if (!coefficients.is_array() || coefficients.size() != std::size_t(degree) + 1)
            return Damaged("\"coefficients\" does not hold degree + 1 numbers");
        for (const Json& value : coefficients) {
            double number = 0;
            if (!Real(value, "a coefficient", number))
                return false;
            c.fit.coefficients.push_back(number);
        }
        // The version is tested first so that the two keys are not looked up in an older file,
        // which does not have them. Both vectors then stay empty, the same state as a null in
        // version 3.
        if (version_ >= 3 && (!Covariance(fit["covariance"], c) || !Bend(fit["bend"], c)))
            return false;
        if (!Lines(fit["lines"], c))
            return false;
        const Json& rms = fit["rms"];
        // A null leaves c.rms without a value, which is different from an rms of 0, and
        // CalibrationText writes it back as null.
        if (!rms.is_null()) {
            double value = 0;
            if (!Real(rms, "\"rms\"", value))
                return false;
            if (value < 0)
                return Damaged("\"rms\" is below 0");
            c.rms = value;
        }
        return true;
    }

    // (degree + 1)^2 numbers, symmetric, with no negative variance; null when not known.
    bool Covariance(const Json& covariance, SideCalibration& c) {
        if (covariance.is_null())
            return true;
        // The coefficients have already been read, so n is degree + 1; for degree 2 the list must
        // hold 9 numbers.
        const std::size_t n = c.fit.coefficients.size();
        if (!covariance.is_array() || covariance.size() != n * n)
            return Damaged("\"covariance\" does not hold (degree + 1)^2 numbers");
        for (const Json& value : covariance) {
            double number = 0;
            if (!Real(value, "a covariance", number))
                return false;
            c.fit.covariance.push_back(number);
        }
        // Row r, column k is entry r * n + k. Each entry below the diagonal is compared with its
        // mirror image: with n = 3, row 2 column 1 is entry 7 and must equal entry 5. The
        // comparison is exact, so a difference in the last digit refuses the file.
        for (std::size_t r = 0; r < n; ++r) {
            if (c.fit.covariance[r * n + r] < 0)
                return Damaged("\"covariance\" has a negative variance");
            for (std::size_t k = 0; k < r; ++k)
                if (c.fit.covariance[r * n + k] != c.fit.covariance[k * n + r])
                    return Damaged("\"covariance\" is not symmetric");
        }
        return true;
    }

    // The next degree's fit less this one: degree + 2 numbers, or null.
    bool Bend(const Json& bend, SideCalibration& c) {
        if (bend.is_null())
            return true;
        // The next degree has one coefficient more than this fit: degree 2 has 3 coefficients and
        // a bend of 4 numbers. At degree 3 only null is accepted, even if the list has the 5
        // numbers that the count alone would allow.
        if (!bend.is_array() || bend.size() != c.fit.coefficients.size() + 1 || c.fit.degree == 3)
            return Damaged("\"bend\" does not hold degree + 2 numbers");
        for (const Json& value : bend) {
            double number = 0;
            if (!Real(value, "a bend coefficient", number))
                return false;
            c.fit.nextDegreeDifference.push_back(number);
        }
        return true;
    }

    // The number of lines is checked against both bounds before any line is read, and a single bad
    // line refuses the whole list.
    bool Lines(const Json& lines, SideCalibration& c) {
        if (!lines.is_array())
            return Damaged("\"lines\" is not a list");
        // A polynomial of degree d has d + 1 coefficients and needs at least as many lines to
        // determine them: 3 lines for degree 2.
        if (lines.size() < std::size_t(c.fit.degree) + 1)
            return Damaged("a fit of degree " + FormatInteger(c.fit.degree) + " needs at least " +
                           FormatInteger(c.fit.degree + 1) + " lines");
        if (lines.size() > kCalibrationMaxLines)
            return Damaged("it lists more than " + FormatInteger(kCalibrationMaxLines) + " lines");
        for (const Json& line : lines) {
            CalibrationFileLine l;
            if (firstVersion()
                    ? !Keys(line, "a line", {"label", "wavelength", "position", "residual"})
                    : !Keys(line, "a line",
                            {"label", "kind", "wavelength", "position", "residual"}))
                return false;
            if (!firstVersion()) {
                // CalibrationFileLine starts as an emission line, so only absorption has to be
                // assigned, and version 1 lines keep the default.
                const Json& kind = line["kind"];
                if (kind == "absorption")
                    l.kind = LineKind::Absorption;
                else if (kind != "emission")
                    return Damaged("a line's kind is neither \"emission\" nor \"absorption\"");
            }
            // An empty label is refused as well as one that is not a string. The type is tested
            // first because get_ref throws on a value of another type.
            if (!line["label"].is_string() || line["label"].get_ref<const std::string&>().empty())
                return Damaged("a line's label is not a text");
            l.label = line["label"].get<std::string>();
            if (!Real(line["wavelength"], "a line's wavelength", l.wavelength) ||
                !Real(line["position"], "a line's position", l.position) ||
                !Real(line["residual"], "a line's residual", l.residual))
                return false;
            // Positions are point indices counted from 0 and may be fractional: with 761 points, 0
            // to 760 is accepted, both ends included.
            if (l.position < 0 || l.position > static_cast<double>(c.fit.pointCount - 1))
                return Damaged("a line lies outside the band");
            c.lines.push_back(std::move(l));
        }
        return true;
    }

    // Checks what no single field can show: that the band and the fit describe the same run, and
    // that the fit is usable. It therefore has to follow Read.
    bool Whole(const SideCalibration& c) {
        // For ends (120, 340) and (880, 352) the distance is about 760.09, which rounds to 760 and
        // gives 761 points. The fit must state that same number, because its coefficients apply to
        // an index scaled by the point count.
        const int64_t run = RunLength(c.band.blueX, c.band.blueY, c.band.redX, c.band.redY);
        if (run != c.fit.pointCount)
            return Damaged("its band's end points give " + FormatInteger(run) +
                           " points, its fit " + FormatInteger(c.fit.pointCount));
        const std::string problem = DispersionProblem(c.fit);
        // Uses Fail with a sentence of its own instead of Damaged: the file was read in full, but
        // its fit cannot serve.
        if (!problem.empty())
            return Fail("The calibration file cannot be used. " + problem);
        return true;
    }
};

} // namespace

std::string CalibrationDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the caller's own structure, whereas gmtime returns a shared one that another
    // call may overwrite. The time is in UTC, which the literal Z in the format below states.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

SideCalibration SideCalibrationOf(const BandEnds& band, const DispersionFitResult& fit,
                                  std::span<const FittedLine> lines, LineKind kind,
                                  int32_t photographWidth, int32_t photographHeight) {
    SideCalibration side;
    // Without a fit, side.fit keeps its default value while the band, date and lines are still
    // filled in.
    if (fit.fit)
        side.fit = *fit.fit;
    side.band = band;
    side.photographWidth = photographWidth;
    side.photographHeight = photographHeight;
    side.date = CalibrationDateNow();
    // The values are matched to CalibrationFileLine by position, so this order must follow its
    // declaration: wavelength, position and residual are all doubles, and swapping them would
    // still compile. Every line receives the same kind.
    for (const FittedLine& line : lines)
        side.lines.push_back({line.label, line.wavelength, line.position, line.residual, kind});
    side.rms = fit.rms;
    return side;
}

// Collects the identified lines that the fit used, pairs each with its residual and leaves the
// rest to the overload above.
SideCalibration SideCalibrationOf(const TSpectrum& spectrum,
                                  const LineIdentification& identification, LineKind kind,
                                  int32_t photographWidth, int32_t photographHeight) {
    std::vector<FittedLine> fitted;
    for (const IdentifiedLine& line : identification.lines)
        if (line.fitted) {
            // Residuals are indexed by the count of fitted lines so far, not by the place in
            // identification.lines. If the second of three lines was not fitted, the third takes
            // residuals[1]. A line beyond the end of the residuals gets 0.
            const std::size_t k = fitted.size();
            const double residual =
                k < identification.fit.residuals.size() ? identification.fit.residuals[k] : 0.0;
            fitted.push_back({line.label, line.wavelength, line.peak.position, residual});
        }
    return SideCalibrationOf(BandEndsOf(spectrum), identification.fit, fitted, kind,
                             photographWidth, photographHeight);
}

// Writes the current version whatever the calibration was read from. One that came from a version
// 1 file is saved as version 3, with its lines marked as emission and null for the covariance and
// the bend.
std::string CalibrationText(const SideCalibration& c) {
    // nlohmann's ordered_json keeps the keys in the documented order.
    using Ordered = nlohmann::ordered_json;
    // Made an array explicitly, so that a calibration without lines writes [] and not null.
    Ordered lines = Ordered::array();
    for (const CalibrationFileLine& line : c.lines)
        lines.push_back({{"label", line.label},
                         {"kind", line.kind == LineKind::Absorption ? "absorption" : "emission"},
                         {"wavelength", line.wavelength},
                         {"position", line.position},
                         {"residual", line.residual}});
    // In nlohmann's initialiser lists, a list made up only of pairs that begin with a string
    // becomes an object, and any other list becomes an array. That is why the two coordinates of
    // an end point come out as [120, 340].
    Ordered root = {{"format", kCalibrationFormat},
                    {"version", kCalibrationVersion},
                    {"date", c.date},
                    {"photograph", {{"width", c.photographWidth}, {"height", c.photographHeight}}},
                    {"band",
                     {{"blue", {c.band.blueX, c.band.blueY}},
                      {"red", {c.band.redX, c.band.redY}},
                      {"width", c.band.spectrumWidth}}},
                    {"fit",
                     {{"degree", c.fit.degree},
                      {"points", c.fit.pointCount},
                      {"coefficients", c.fit.coefficients},
                      {"covariance", c.fit.covariance.empty() ? Ordered(nullptr)
                                                              : Ordered(c.fit.covariance)},
                      {"bend", c.fit.nextDegreeDifference.empty()
                                   ? Ordered(nullptr)
                                   : Ordered(c.fit.nextDegreeDifference)},
                      {"lines", std::move(lines)},
                      {"rms", c.rms ? Ordered(*c.rms) : Ordered(nullptr)}}}};
    // A label that is not valid UTF-8 is written with U+FFFD rather than refused.
    return root.dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

// The cheap checks on the raw text come before the parser, each with its own message; only text
// that passes them is built into a document and given to Reader.
CalibrationReading ParseCalibrationText(std::string_view text) {
    // ReadSmallFile returns up to one byte more than the limit, so a larger file arrives here as
    // 65537 bytes and is refused; exactly 65536 bytes is still accepted.
    if (text.size() > kCalibrationFileLimit)
        return {std::nullopt, "The calibration file is larger than 64 KiB: it is not a "
                              "calibration file."};
    // Text of nothing but white space counts as empty; the parser would otherwise report it as
    // damaged.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return {std::nullopt, "The calibration file is empty."};
    if (JsonNestsDeeperThan(text, kMaxNesting))
        return {std::nullopt, "This is not a Prismara calibration file: it nests deeper than "
                              "one ever does."};
    // With exceptions off, a syntax error gives a discarded value, which must be tested for before
    // the document is used.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded())
        return {std::nullopt, "The calibration file is damaged: it is not valid JSON (cut short, "
                              "or changed by hand)."};
    // A new Reader for each text, so no error or version carries over from an earlier file.
    return Reader().Run(root);
}

CalibrationReading ReadCalibrationFile(const std::string& path) {
    SmallFileReading file = ReadSmallFile(path, kCalibrationFileLimit);
    // A failure to open or read is passed on in ReadSmallFile's own words, which already name the
    // path.
    if (!file.ok())
        return {std::nullopt, file.error};
    return ParseCalibrationText(file.text);
}

FileResult WriteCalibrationFile(const std::string& path, const SideCalibration& calibration) {
    return ReplaceFile(path, CalibrationText(calibration));
}

std::string CalibrationSizeProblem(const SideCalibration& c, int32_t photographWidth,
                                   int32_t photographHeight) {
    // Width and height must each match exactly, so a calibration made at 1600 x 1200 does not
    // serve a photograph turned to 1200 x 1600.
    if (c.photographWidth == photographWidth && c.photographHeight == photographHeight)
        return {};
    return "The calibration was made on a photograph of " + FormatInteger(c.photographWidth) +
           " x " + FormatInteger(c.photographHeight) + " pixels; this one has " +
           FormatInteger(photographWidth) + " x " + FormatInteger(photographHeight) +
           ". A calibration holds only for photographs of the same size from the same camera "
           "and spectroscope.";
}

} // namespace prismara
