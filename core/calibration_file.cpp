// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration_file.h"

#include "csv_file.h"
#include "number_format.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace prismara {

namespace {

// 17 significant digits give back the same double when read.
std::string Exact(double value) {
    char buffer[40];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17).ptr;
    return std::string(buffer, end);
}

std::string Point(int32_t x, int32_t y) {
    return FormatInteger(x) + "," + FormatInteger(y);
}

// Splits off the next blank-separated word.
std::string_view NextWord(std::string_view& text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

std::optional<double> FiniteReal(std::string_view text) {
    const auto value = ParseReal(text, '.');
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool ReadPoint(std::string_view text, int32_t& x, int32_t& y) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return false;
    const auto px = ParseInteger(text.substr(0, comma));
    const auto py = ParseInteger(text.substr(comma + 1));
    if (!px || !py)
        return false;
    x = *px;
    y = *py;
    return true;
}

class Parser {
public:
    explicit Parser(std::string_view text) : rest_(text) {}

    CalibrationReading Run() {
        CalibrationReading reading;
        SideCalibration c;
        if (!Header() || !Degree(c) || !Coefficients(c) || !Points(c) ||
            !PointValue("blue", c.blueX, c.blueY) || !PointValue("red", c.redX, c.redY) ||
            !Width(c) || !Lines(c) || !Rms(c) || !End() || !Whole(c)) {
            reading.error = error_;
            return reading;
        }
        reading.calibration = std::move(c);
        return reading;
    }

private:
    std::string_view rest_;
    std::string_view pending_; // a line read ahead by Lines()
    bool hasPending_ = false;
    int lineNumber_ = 0;
    std::string error_;

    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool Damaged(std::string_view what) {
        return Fail("The calibration file is damaged: line " + FormatInteger(lineNumber_) + " " +
                    std::string(what) + ".");
    }
    bool Truncated() {
        return Fail("The calibration file is cut short: it ends before its \"end\" line.");
    }

    // The next line without its end; false at the end of the text or on an unfinished line.
    bool NextLine(std::string_view& line) {
        if (hasPending_) {
            hasPending_ = false;
            line = pending_;
            return true;
        }
        const std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos)
            return false;
        line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNumber_;
        return true;
    }

    bool Header() {
        std::string_view line;
        if (!NextLine(line))
            return rest_.empty() ? Fail("The calibration file is empty.") : Truncated();
        if (line == kCalibrationHeader)
            return true;
        if (line.starts_with("Prismara calibration "))
            return Fail("The calibration file has a format this version does not read (\"" +
                        std::string(line) + "\").");
        return Fail("This is not a Prismara calibration file: it does not start with \"" +
                    std::string(kCalibrationHeader) + "\".");
    }

    bool Value(std::string_view key, std::string_view& value) {
        std::string_view line;
        if (!NextLine(line))
            return Truncated();
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || line.substr(0, equals) != key)
            return Damaged("should give \"" + std::string(key) + "=\"");
        value = line.substr(equals + 1);
        return true;
    }

    bool Degree(SideCalibration& c) {
        std::string_view value;
        if (!Value("degree", value))
            return false;
        const auto degree = ParseInteger(value);
        if (!degree || *degree < 1 || *degree > 3)
            return Damaged("has a degree other than 1, 2 or 3");
        c.fit.degree = *degree;
        return true;
    }

    bool Coefficients(SideCalibration& c) {
        std::string_view value;
        if (!Value("coefficients", value))
            return false;
        for (std::string_view word = NextWord(value); !word.empty(); word = NextWord(value)) {
            const auto number = FiniteReal(word);
            if (!number || c.fit.coefficients.size() > 3)
                return Damaged("has a coefficient that is not a number, or too many");
            c.fit.coefficients.push_back(*number);
        }
        if (c.fit.coefficients.size() != static_cast<std::size_t>(c.fit.degree) + 1)
            return Damaged("does not give degree + 1 coefficients");
        return true;
    }

    bool Points(SideCalibration& c) {
        std::string_view value;
        if (!Value("points", value))
            return false;
        const auto points = ParseInteger(value);
        if (!points || *points < 2 || *points > kCalibrationMaxPoints)
            return Damaged("gives a number of points that is not between 2 and " +
                           FormatInteger(kCalibrationMaxPoints));
        c.fit.pointCount = *points;
        return true;
    }

    bool PointValue(std::string_view key, int32_t& x, int32_t& y) {
        std::string_view value;
        if (!Value(key, value))
            return false;
        if (!ReadPoint(value, x, y))
            return Damaged("does not give the point as x,y in whole pixels");
        return true;
    }

    bool Width(SideCalibration& c) {
        std::string_view value;
        if (!Value("width", value))
            return false;
        const auto width = ParseInteger(value);
        if (!width || *width < 1 || *width > 100)
            return Damaged("gives a band width that is not between 1 and 100");
        c.spectrumWidth = *width;
        return true;
    }

    bool Lines(SideCalibration& c) {
        std::string_view line;
        while (NextLine(line)) {
            if (!line.starts_with("line=")) {
                pending_ = line;
                hasPending_ = true;
                break;
            }
            std::string_view value = line.substr(5);
            const auto wavelength = FiniteReal(NextWord(value));
            const auto position = FiniteReal(NextWord(value));
            const auto residual = FiniteReal(NextWord(value));
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            if (!wavelength || !position || !residual || value.empty())
                return Damaged("does not give a line as wavelength, position, residual, label");
            if (*position < 0 || *position > static_cast<double>(c.fit.pointCount - 1))
                return Damaged("puts a line outside the band");
            if (c.lines.size() == kCalibrationMaxLines)
                return Damaged("is one line too many");
            c.lines.push_back({std::string(value), *wavelength, *position, *residual});
        }
        if (!hasPending_)
            return Truncated();
        if (c.lines.size() < static_cast<std::size_t>(c.fit.degree) + 1)
            return Fail("The calibration file is damaged: a fit of degree " +
                        FormatInteger(c.fit.degree) + " needs at least " +
                        FormatInteger(c.fit.degree + 1) + " lines.");
        return true;
    }

    bool Rms(SideCalibration& c) {
        std::string_view value;
        if (!Value("rms", value))
            return false;
        if (value == "none")
            return true;
        const auto rms = FiniteReal(value);
        if (!rms || *rms < 0)
            return Damaged("gives an rms that is neither a number of at least 0 nor \"none\"");
        c.rms = *rms;
        return true;
    }

    bool End() {
        std::string_view line;
        if (!NextLine(line))
            return Truncated();
        if (line != "end")
            return Damaged("should be \"end\"");
        if (!rest_.empty())
            return Fail("The calibration file is damaged: there is text after its \"end\" line.");
        return true;
    }

    bool Whole(const SideCalibration& c) {
        const std::string problem = DispersionProblem(c.fit);
        if (!problem.empty())
            return Fail("The calibration file cannot be used. " + problem);
        return true;
    }
};

} // namespace

SideCalibration SideCalibrationOf(const TSpectrum& spectrum, const LineCalibration& calibration) {
    SideCalibration side;
    if (calibration.fit.fit)
        side.fit = *calibration.fit.fit;
    side.blueX = spectrum.BlueX;
    side.blueY = spectrum.BlueY;
    side.redX = spectrum.RedX;
    side.redY = spectrum.RedY;
    side.spectrumWidth = spectrum.SpectrumWidth;
    const auto& matched = calibration.snap.matched;
    for (std::size_t k = 0; k < matched.size(); ++k)
        side.lines.push_back(
            {matched[k].line.label, matched[k].line.wavelength, matched[k].peak.position,
             k < calibration.fit.residuals.size() ? calibration.fit.residuals[k] : 0.0});
    side.rms = calibration.fit.rms;
    return side;
}

std::string CalibrationText(const SideCalibration& c) {
    std::string text = std::string(kCalibrationHeader) + "\n";
    text += "degree=" + FormatInteger(c.fit.degree) + "\n";
    text += "coefficients=";
    for (std::size_t k = 0; k < c.fit.coefficients.size(); ++k)
        text += (k ? " " : "") + Exact(c.fit.coefficients[k]);
    text += "\npoints=" + FormatInteger(c.fit.pointCount) + "\n";
    text += "blue=" + Point(c.blueX, c.blueY) + "\n";
    text += "red=" + Point(c.redX, c.redY) + "\n";
    text += "width=" + FormatInteger(c.spectrumWidth) + "\n";
    for (const CalibrationFileLine& line : c.lines) {
        // A label is one line of text in the file.
        std::string label = line.label;
        for (char& ch : label)
            if (ch == '\n' || ch == '\r')
                ch = ' ';
        text += "line=" + Exact(line.wavelength) + " " + Exact(line.position) + " " +
                Exact(line.residual) + " " + label + "\n";
    }
    text += "rms=" + (c.rms ? Exact(*c.rms) : std::string("none")) + "\n";
    text += "end\n";
    return text;
}

CalibrationReading ParseCalibrationText(std::string_view text) {
    if (text.size() > kCalibrationFileLimit)
        return {std::nullopt, "The calibration file is larger than 64 KiB: it is not a "
                              "calibration file."};
    if (text.empty())
        return {std::nullopt, "The calibration file is empty."};
    if (text.find('\0') != std::string_view::npos)
        return {std::nullopt, "The calibration file is damaged: it holds bytes that are not text."};
    return Parser(text).Run();
}

CalibrationReading ReadCalibrationFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, "Could not read \"" + path + "\": " + std::strerror(errno) + "."};
    std::string text;
    char buffer[8192];
    int failure = 0;
    // One byte beyond the limit is enough to know the file is too large.
    while (text.size() <= kCalibrationFileLimit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = errno;
            break;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failure != 0)
        return {std::nullopt, "Could not read \"" + path + "\": " + std::strerror(failure) + "."};
    return ParseCalibrationText(text);
}

FileResult WriteCalibrationFile(const std::string& path, const SideCalibration& calibration) {
    return ReplaceFile(path, CalibrationText(calibration));
}

} // namespace prismara
