// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement_file.h"

#include "calibration_rules.h"
#include "json_fields.h"
#include "json_nesting.h"
#include "number_format.h"
#include "replace_file.h"
#include "series_file.h"
#include "small_file.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace prismara {

namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The file nests six deep (object, side, fit, the calibration's fit, lines, line); anything
// much deeper is not ours, and refusing it before parsing keeps a hostile file from costing a
// deep descent.
constexpr int kMaxNesting = 10;

// Both directions go through this table: NameOf writes the strings and Named reads them back.
// Changing a string makes files already saved with it unreadable, and a new Trace value needs a
// row here before it can be saved.
constexpr std::pair<Trace, const char*> kTraceNames[] = {{Trace::SampleIntensity, "sample"},
                                                         {Trace::ReferenceIntensity, "reference"},
                                                         {Trace::BothIntensities, "both"},
                                                         {Trace::Transmittance, "transmittance"},
                                                         {Trace::Absorbance, "absorbance"}};
constexpr std::pair<Abscissa, const char*> kAbscissaNames[] = {
    {Abscissa::Pixel, "pixel"}, {Abscissa::Wavelength, "wavelength"}};

// A value with no row gives "", which Named then refuses on reading, so WriteMeasurementFile
// reports it instead of saving a file with a blank trace or abscissa.
template <typename T, std::size_t N>
const char* NameOf(const std::pair<T, const char*> (&names)[N], T value) {
    for (const auto& [v, name] : names)
        if (v == value)
            return name;
    return "";
}

// Written with plain comparisons because std::isxdigit depends on the locale and is undefined for
// a negative char, which a byte of non-ASCII text can be.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A reading of the parsed document: the first problem found is kept and ends it. `problem`
// is the same without the words that say it came from a file, for the writer's refusal.
class Reader : public JsonFieldReader {
public:
    Reader() : JsonFieldReader("measurement") {}

    // Fills a local Measurement and hands it over only when every check has passed, so a caller
    // never sees a half-read one. The format and version are checked first, and a file that fails
    // there is not read further.
    MeasurementReading Run(const Json& root) {
        MeasurementReading reading;
        Measurement m;
        if (Header(root, kMeasurementFormat, kMeasurementVersion, true) && Read(root, m))
            reading.measurement = std::move(m);
        else
            reading.error = error();
        return reading;
    }

private:
    // This overload hides the base's Int32, hence the qualified call. Taking the limits as one
    // argument lets callers write them as {min, max}.
    bool Int32(const Json& value, const std::string& what, Limits<int32_t> limits, int32_t& out) {
        return JsonFieldReader::Int32(value, what, limits.min, limits.max, out);
    }

    // Looks the text up in `names` and sets `out` only on a match. A value that is not a string
    // falls through to the same refusal as an unknown word; without the is_string test, get_ref
    // would throw on it.
    template <typename T, std::size_t N>
    bool Named(const Json& value, const std::string& what,
               const std::pair<T, const char*> (&names)[N], T& out) {
        if (value.is_string())
            for (const auto& [v, name] : names)
                if (value.get_ref<const std::string&>() == name) {
                    out = v;
                    return true;
                }
        // The refusal lists the choices straight from the table, so it cannot drift from what is
        // accepted. With two names it reads "pixel" or "wavelength"; with more, commas separate
        // all but the last pair.
        std::string choices;
        for (std::size_t k = 0; k < N; ++k)
            choices += std::string(k == 0       ? ""
                                   : k + 1 == N ? " or "
                                                : ", ") +
                       "\"" + names[k].second + "\"";
        return Damaged(what + " is not " + choices);
    }

    // The ends are held to the photograph side limit that calibrations use, not to the size of
    // this photograph, which is not opened here.
    bool Point(const Json& value, const std::string& what, int32_t& x, int32_t& y) {
        const Limits<int32_t> limits = CoordinateLimits(kCalibrationMaxPhotographSide);
        return JsonFieldReader::Point(value, what, limits.min, limits.max, x, y);
    }

    // Keys has to come first in each object: operator[] on a const Json is undefined for a missing
    // key. The || chains stop at the first failure, so the error names the earliest problem in
    // reading order.
    bool Read(const Json& root, Measurement& m) {
        if (!Keys(root, "the file",
                  {"format", "version", "sample", "reference", "band width", "options", "plot",
                   "beer-lambert"}) ||
            !ReadSide(root["sample"], Side::Sample, m.sample) ||
            !ReadSide(root["reference"], Side::Reference, m.reference) ||
            !Int32(root["band width"], "the band width", {kMinBandWidth, kMaxBandWidth},
                   m.bandWidth))
            return false;

        const Json& options = root["options"];
        if (!Keys(options, "\"options\"", {"linearise", "subtract background", "trust checks"}) ||
            !Boolean(options["linearise"], "\"linearise\"", m.linearise) ||
            !Boolean(options["subtract background"], "\"subtract background\"",
                     m.subtractBackground) ||
            !Boolean(options["trust checks"], "\"trust checks\"", m.trustChecks))
            return false;

        const Json& plot = root["plot"];
        if (!Keys(plot, "\"plot\"", {"trace", "abscissa"}) ||
            !Named(plot["trace"], "the trace", kTraceNames, m.trace) ||
            !Named(plot["abscissa"], "the abscissa", kAbscissaNames, m.abscissa))
            return false;

        return ReadSeries(root["beer-lambert"], m.series);
    }

    bool ReadSide(const Json& side, Side which, MeasurementSide& s) {
        const std::string whose = std::string("the ") + SideName(which) + "'s";
        std::string key = "\"";
        key.append(SideName(which)).append("\"");
        if (!Keys(side, key, {"photograph", "blue", "red", "wavelengths", "fit"}))
            return false;
        // The key must be present even without a photograph; null is how the file says there is
        // none, and it leaves the optional empty.
        if (!side["photograph"].is_null()) {
            s.photograph.emplace();
            if (!ReadPhotograph(side["photograph"], whose, *s.photograph))
                return false;
        }
        if (!Point(side["blue"], whose + " blue end", s.blueX, s.blueY) ||
            !Point(side["red"], whose + " red end", s.redX, s.redY))
            return false;

        // The size is tested before nm[0] and nm[1] are touched, since indexing a const array past
        // its end is undefined.
        const Json& nm = side["wavelengths"];
        if (!nm.is_array() || nm.size() != 2)
            return Damaged(whose + " \"wavelengths\" is not a pair [blue, red]");
        if (!Real(nm[0], whose + " blue wavelength", s.blueNm) ||
            !Real(nm[1], whose + " red wavelength", s.redNm))
            return false;
        // Both wavelengths are known to be in range before they are compared below. The '.' passed
        // to FormatWavelength fixes the decimal separator in the message.
        for (const double v : {s.blueNm, s.redNm})
            if (v < kMinWavelength || v > kMaxWavelength)
                return Damaged(whose + " wavelengths do not lie from " +
                               FormatWavelength(kMinWavelength, '.') + " to " +
                               FormatWavelength(kMaxWavelength, '.') + " nm");
        // The lower limit for red depends on the blue value just read: with blue at 400 nm, red at
        // 400.5 is refused and 401 is accepted. This also rules out a pair given the wrong way
        // round.
        if (s.redNm < RedWavelengthLimits(s.blueNm).min)
            return Damaged(whose + " red wavelength is not at least 1 nm above the blue one");

        if (!side["fit"].is_null()) {
            // The calibration file's own reader keeps its schema in one place.
            CalibrationReading fit = ParseCalibrationText(side["fit"].dump());
            if (!fit.ok()) {
                // Two wordings are kept: the bare problem, which WriteMeasurementFile quotes when
                // it refuses to save, and the one saying that the file is damaged, for someone
                // opening it.
                const std::string what = whose + " \"fit\" is refused. " + fit.error;
                return Refuse(what, "The measurement file is damaged: " + what);
            }
            s.fit = std::move(fit.calibration);
        }
        return true;
    }

    // Checks only the form of the entry. The photograph itself is not opened or compared, so a
    // measurement still reads when its photograph has been moved or changed.
    bool ReadPhotograph(const Json& photo, const std::string& whose, MeasurementPhotograph& p) {
        if (!Keys(photo, whose + " \"photograph\"", {"path", "size", "sha256"}) ||
            !Text(photo["path"], whose + " photograph's path", p.path))
            return false;
        if (p.path.empty())
            return Damaged(whose + " photograph's path is empty");
        // JSON can carry a zero byte as an escape, but the system calls take C strings and would
        // stop at it, opening a different path from the one checked here.
        if (p.path.find('\0') != std::string::npos)
            return Damaged(whose + " photograph's path holds a zero byte");
        // Compares whole path parts, not substrings: "lamp/../a.jpg" is refused while
        // "lamp..old/a.jpg" passes. Absolute paths are held to the same rule.
        for (const fs::path& part : fs::path(p.path))
            if (part == "..")
                return Damaged(whose + " photograph's path climbs upwards with \"..\"");

        // The parser stores a non-negative whole number as unsigned, and the signed branch covers
        // a Json value that holds one as signed. A negative, a fraction, 12.0 or a number too
        // large for 64 bits is refused.
        const Json& size = photo["size"];
        if (size.is_number_unsigned())
            p.size = size.get<uint64_t>();
        else if (size.is_number_integer() && size.get<int64_t>() >= 0)
            p.size = static_cast<uint64_t>(size.get<int64_t>());
        else
            return Damaged(whose + " photograph's size is not a whole number 0 or above");

        if (!Text(photo["sha256"], whose + " photograph's \"sha256\"", p.sha256))
            return false;
        if (p.sha256.size() != 64 || !std::all_of(p.sha256.begin(), p.sha256.end(), IsHexDigit))
            return Damaged(whose + " photograph's \"sha256\" is not 64 hex digits");
        // DigestOfFile gives lower-case digits, so bringing the file's text to lower case lets the
        // two digests be compared as plain strings.
        std::transform(p.sha256.begin(), p.sha256.end(), p.sha256.begin(),
                       [](char c) { return c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c; });
        return true;
    }

    // The series file's rules (series_file.h), but for a wavelength not chosen yet.
    bool ReadSeries(const Json& bl, BeerLambertSeries& series) {
        if (!Keys(bl, "\"beer-lambert\"",
                  {"wavelength nm", "mean points", "unit", "path length cm", "through origin",
                   "standards", "unknowns"}))
            return false;
        // Null leaves wavelengthNm at its default. SeriesObject does the reverse, writing null for
        // 0.
        if (!bl["wavelength nm"].is_null() &&
            !Real(bl["wavelength nm"], "the series' wavelength", series.wavelengthNm))
            return false;
        // The full int32 range here only ensures that the number fits the field; rules about the
        // series' values are left to SeriesValueProblem at the end.
        if (!Int32(bl["mean points"], "the series' mean points", {INT32_MIN, INT32_MAX},
                   series.meanPoints) ||
            !Text(bl["unit"], "the series' unit", series.concentrationUnit))
            return false;
        if (!bl["path length cm"].is_null()) {
            double l = 0;
            if (!Real(bl["path length cm"], "the series' path length", l))
                return false;
            series.pathLengthCm = l;
        }
        if (!Boolean(bl["through origin"], "\"through origin\"", series.throughOrigin))
            return false;

        const Json& standards = bl["standards"];
        if (!standards.is_array())
            return Damaged("\"standards\" is not a list");
        for (const Json& item : standards) {
            Standard s;
            // "at limit" is written only for a reading that is only a lower bound.
            const bool limited = item.is_object() && item.contains("at limit");
            // Keys accepts exactly the set it is given, so an optional key needs two sets. An item
            // that is not an object counts as not limited and is then refused by Keys, before any
            // item["..."] is evaluated.
            if (!(limited ? Keys(item, "a standard",
                                 {"label", "concentration", "absorbance", "at limit"})
                          : Keys(item, "a standard", {"label", "concentration", "absorbance"})) ||
                !Text(item["label"], "a standard's label", s.label) ||
                !Real(item["concentration"], "a standard's concentration", s.concentration) ||
                !Real(item["absorbance"], "a standard's absorbance", s.absorbance) ||
                (limited && !Boolean(item["at limit"], "a standard's \"at limit\"", s.atLimit)))
                return false;
            series.standards.push_back(std::move(s));
        }

        const Json& unknowns = bl["unknowns"];
        if (!unknowns.is_array())
            return Damaged("\"unknowns\" is not a list");
        for (const Json& item : unknowns) {
            Unknown u;
            const bool limited = item.is_object() && item.contains("readings at limit");
            if (!(limited ? Keys(item, "an unknown", {"label", "readings", "readings at limit"})
                          : Keys(item, "an unknown", {"label", "readings"})) ||
                !Text(item["label"], "an unknown's label", u.label))
                return false;
            if (!item["readings"].is_array())
                return Damaged("an unknown's \"readings\" is not a list");
            for (const Json& value : item["readings"]) {
                double reading = 0;
                if (!Real(value, "an unknown's reading", reading))
                    return false;
                u.readings.push_back(reading);
            }
            // The flags pair with the readings by position, so this has to follow the loop that
            // fills u.readings. Readings [0.331, 0.334] need two flags, such as [false, true].
            // Without the key, readingsAtLimit stays empty.
            if (limited) {
                const Json& flags = item["readings at limit"];
                if (!flags.is_array() || flags.size() != u.readings.size())
                    return Damaged("an unknown's \"readings at limit\" is not a list of one "
                                   "flag a reading");
                for (const Json& value : flags) {
                    bool atLimit = false;
                    if (!Boolean(value, "a reading's \"at limit\"", atLimit))
                        return false;
                    u.readingsAtLimit.push_back(atLimit);
                }
            }
            series.unknowns.push_back(std::move(u));
        }
        // Runs last because it judges the series as a whole, after each field has been found to
        // have the right JSON type.
        if (const std::string problem = SeriesValueProblem(series); !problem.empty())
            return Damaged("in the Beer-Lambert series, " + problem);
        return true;
    }
};

// The reading and, when it fails, the problem alone.
std::pair<MeasurementReading, std::string> Parse(std::string_view text) {
    // For a refusal before the Reader runs, the error and the bare problem are the same text. The
    // copy is taken before `error` is moved from.
    const auto refused = [](std::string error) {
        std::string problem = error;
        return std::pair{MeasurementReading{std::nullopt, std::move(error)}, std::move(problem)};
    };
    // The tests run from cheapest to dearest, and the parser sees only text that is short enough
    // and shallow enough. A text of exactly kMeasurementFileLimit bytes still passes. The writer
    // comes through here too, so an over-long measurement is refused at saving.
    if (text.size() > kMeasurementFileLimit)
        return refused("The measurement file is larger than 1 MiB: it is not a measurement "
                       "file.");
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return refused("The measurement file is empty.");
    // Tested before parsing so that a file of some other kind is told it is not a measurement, not
    // that its JSON is damaged.
    if (!OpensJsonContainer(text))
        return refused(NotOurFormatText("measurement", kMeasurementFormat));
    if (JsonNestsDeeperThan(text, kMaxNesting))
        return refused("This is not a Prismara measurement file: it nests deeper than one ever "
                       "does.");
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before anything is read from it.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded())
        return refused("The measurement file is damaged: it is not valid JSON (cut short, or "
                       "changed by hand).");
    Reader reader;
    MeasurementReading reading = reader.Run(root);
    return {std::move(reading), reader.problem()};
}

// Mirrors ReadSide. Missing parts are written as null, not left out, because the reader requires
// all five keys.
Ordered SideObject(const MeasurementSide& s) {
    Ordered photograph = nullptr;
    if (s.photograph)
        photograph = {{"path", s.photograph->path},
                      {"size", s.photograph->size},
                      {"sha256", s.photograph->sha256}};
    // The calibration file's own writer keeps its schema in one place.
    Ordered fit = nullptr;
    if (s.fit)
        fit = Ordered::parse(CalibrationText(*s.fit), nullptr, /*allow_exceptions=*/false);
    // nlohmann turns a braced list into an object when every element is a pair starting with a
    // string, and into an array otherwise. The end points and wavelengths start with numbers, so
    // they become two-element arrays.
    return {{"photograph", std::move(photograph)},
            {"blue", {s.blueX, s.blueY}},
            {"red", {s.redX, s.redY}},
            {"wavelengths", {s.blueNm, s.redNm}},
            {"fit", std::move(fit)}};
}

Ordered SeriesObject(const BeerLambertSeries& series) {
    // Started as an explicit array because a default Ordered is null: a series without standards
    // would be written as null, and ReadSeries would refuse it as not a list.
    Ordered standards = Ordered::array();
    for (const Standard& s : series.standards) {
        Ordered standard = {
            {"label", s.label}, {"concentration", s.concentration}, {"absorbance", s.absorbance}};
        if (s.atLimit) // only then, so every other file stays as it was
            standard["at limit"] = true;
        standards.push_back(std::move(standard));
    }
    Ordered unknowns = Ordered::array();
    for (const Unknown& u : series.unknowns) {
        Ordered unknown = {{"label", u.label}, {"readings", u.readings}};
        // An empty list of flags is left out, as writing [] beside one or more readings would fail
        // the reader's test for one flag a reading.
        if (!u.readingsAtLimit.empty())
            unknown["readings at limit"] = u.readingsAtLimit;
        unknowns.push_back(std::move(unknown));
    }
    return {
        {"wavelength nm",
         series.wavelengthNm == 0 ? Ordered(nullptr) : Ordered(series.wavelengthNm)},
        {"mean points", series.meanPoints},
        {"unit", series.concentrationUnit},
        {"path length cm", series.pathLengthCm ? Ordered(*series.pathLengthCm) : Ordered(nullptr)},
        {"through origin", series.throughOrigin},
        {"standards", std::move(standards)},
        {"unknowns", std::move(unknowns)}};
}

// Absolute and lexically normal, with the links of the folders that exist resolved, so that
// two names of one folder compare equal.
fs::path Settled(const fs::path& path) {
    // The error_code overloads keep a file system failure from throwing. Each step falls back to
    // the best path so far, so the result may be unresolved but is still usable. weakly_canonical
    // accepts a path whose last parts do not exist yet.
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    absolute = absolute.lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute : canonical;
}

std::string CouldNotRead(const std::string& path, const std::string& reason) {
    return "Could not read \"" + path + "\": " + reason + ".";
}

} // namespace

// Does not check the values; WriteMeasurementFile does so by parsing this text back before saving.
// The key names must match those given to Keys in Reader, or nothing written here could be read.
std::string MeasurementText(const Measurement& m) {
    // nlohmann's ordered_json keeps the keys in the documented order.
    const Ordered root = {{"format", kMeasurementFormat},
                          {"version", kMeasurementVersion},
                          {"sample", SideObject(m.sample)},
                          {"reference", SideObject(m.reference)},
                          {"band width", m.bandWidth},
                          {"options",
                           {{"linearise", m.linearise},
                            {"subtract background", m.subtractBackground},
                            {"trust checks", m.trustChecks}}},
                          {"plot",
                           {{"trace", NameOf(kTraceNames, m.trace)},
                            {"abscissa", NameOf(kAbscissaNames, m.abscissa)}}},
                          {"beer-lambert", SeriesObject(m.series)}};
    // A label or path that is not valid UTF-8 is written with U+FFFD rather than refused.
    return root.dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

MeasurementReading ParseMeasurementText(std::string_view text) {
    return Parse(text).first;
}

// Parse does not know the path, so it is put in front of the problem here: "run.json": The
// measurement file is empty. An error from ReadSmallFile is passed on as it is.
MeasurementReading ReadMeasurementFile(const std::string& path) {
    SmallFileReading file = ReadSmallFile(path, kMeasurementFileLimit);
    if (!file.ok())
        return {std::nullopt, file.error};
    MeasurementReading reading = ParseMeasurementText(file.text);
    if (!reading.ok())
        reading.error = "\"" + path + "\": " + reading.error;
    return reading;
}

FileResult WriteMeasurementFile(const std::string& path, const Measurement& measurement) {
    // What the reader would refuse is never written, so every saved file opens again.
    const std::string text = MeasurementText(measurement);
    // Calls Parse, not ParseMeasurementText, to get the bare problem: nothing has been saved yet,
    // so talk of a damaged file would mislead. The test comes before ReplaceFile, so a refusal
    // leaves any existing file alone.
    if (const auto [reading, problem] = Parse(text); !reading.ok()) {
        std::string error = "Could not save the measurement to \"" + path + "\": " + problem;
        // Some problems already end with a full stop and others do not. back() is valid because
        // the text before the problem is never empty.
        if (error.back() != '.')
            error += '.';
        return {error};
    }
    return ReplaceFile(path, text);
}

// For /data/lab/run.json, the photograph /data/lab/lamp/a.jpg gives "lamp/a.jpg", so the folder
// can be moved as a whole. /data/other/a.jpg would give "../other/a.jpg", which the reader
// refuses, so its absolute path is returned instead.
std::string PhotographPathForFile(const std::string& measurementPath,
                                  const std::string& photographPath) {
    std::error_code error;
    fs::path given = fs::absolute(photographPath, error);
    if (error)
        given = photographPath;
    given = given.lexically_normal();
    // The photograph's own name is kept: a link in the folder stays where it is.
    const fs::path folder = Settled(fs::absolute(measurementPath, error).parent_path());
    // Both folders are settled before they are compared; otherwise a photograph reached through a
    // linked name of the same folder would seem to lie outside it.
    const fs::path photograph = Settled(given.parent_path()) / given.filename();
    const fs::path relative = photograph.lexically_relative(folder);
    // lexically_relative gives an empty path when there is no way from one to the other, so
    // empty() must be tested before begin() is dereferenced. The absolute result below is `given`,
    // with the links as the caller named them.
    if (!relative.empty() && relative != "." && *relative.begin() != "..")
        return relative.generic_string();
    return given.string();
}

// A relative path is joined to the measurement file's folder, not to the current directory:
// "lamp/a.jpg" in /data/lab/run.json becomes /data/lab/lamp/a.jpg. Whether the photograph exists
// is not checked.
std::string PhotographPathFromFile(const std::string& measurementPath,
                                   const std::string& writtenPath) {
    const fs::path written(writtenPath);
    if (written.is_absolute())
        return written.lexically_normal().string();
    std::error_code error;
    const fs::path folder = fs::absolute(measurementPath, error).parent_path();
    return (folder / written).lexically_normal().string();
}

FileDigest DigestOfFile(const std::string& path) {
    FileDigest digest;
    // Non-blocking, so that a pipe or a device is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        digest.error = CouldNotRead(path, std::strerror(errno));
        return digest;
    }
    // Closes the descriptor on every return below. It is set up only after open has succeeded, so
    // it never closes -1.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the type tested belongs to the very file
    // that is read even if the name is given to another one meanwhile.
    if (::fstat(fd, &info) != 0) {
        digest.error = CouldNotRead(path, std::strerror(errno));
        return digest;
    }
    // Opening a folder read-only succeeds on POSIX systems, so it has to be turned away here; it
    // gets the system's own wording for EISDIR.
    if (!S_ISREG(info.st_mode)) {
        digest.error = CouldNotRead(path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR)
                                                                : "it is not a regular file");
        return digest;
    }

    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        digest.error = CouldNotRead(path, "the SHA-256 digest could not be started");
        return digest;
    }
    // Hashing a chunk at a time keeps memory at 1 MiB however large the photograph is.
    std::vector<unsigned char> chunk(1024 * 1024);
    for (;;) {
        // read may return fewer bytes than asked for, so only 0 means the end of the file. A call
        // interrupted by a signal is repeated.
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            digest.error = CouldNotRead(path, std::strerror(errno));
            return digest;
        }
        if (got == 0)
            break;
        EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(got));
        // Counts the bytes hashed instead of taking st_size, so the size and the digest describe
        // the same bytes even if the file grows during reading. After a read error the count is
        // partial, so test ok() first.
        digest.size += static_cast<uint64_t>(got);
    }
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), sum, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned int k = 0; k < length; ++k) {
        // High half first, as digests are usually written: the byte 0xBA gives "ba". SHA-256
        // yields 32 bytes, hence 64 digits.
        digest.sha256.push_back(kHex[sum[k] >> 4]);
        digest.sha256.push_back(kHex[sum[k] & 0xF]);
    }
    return digest;
}

} // namespace prismara
