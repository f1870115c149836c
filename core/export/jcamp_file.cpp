// SPDX-License-Identifier: GPL-3.0-or-later
#include "jcamp_file.h"

#include "export_file.h"
#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace prismara {

namespace {

std::string Number(double value) {
    return FormatGeneral15(value, '.');
}

// A line break or other control character inside a value (a file name may hold one) would
// end the label early.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

// `first` + `text` in lines of at most kJcampLineLimit characters, broken at blanks where
// possible; every following line starts with `prefix`.
void AppendWrapped(std::string& out, const std::string& first, const std::string& prefix,
                   const std::string& text) {
    std::string line = first + OneLine(text);
    std::size_t fixed = first.size(); // never broken inside the label or prefix
    while (line.size() > kJcampLineLimit) {
        std::size_t cut = line.rfind(' ', kJcampLineLimit);
        const bool atBlank = cut != std::string::npos && cut > fixed;
        if (!atBlank)
            cut = kJcampLineLimit;
        out += line.substr(0, cut);
        out += kExportLineEnd;
        line = prefix + line.substr(atBlank ? cut + 1 : cut);
        fixed = prefix.size();
    }
    out += line;
    out += kExportLineEnd;
}

void AppendLabel(std::string& out, const std::string& label, const std::string& value) {
    AppendWrapped(out, "##" + label + "=", "", value);
}

std::string OwnerText(const JcampOrigin& origin) {
    const bool blank = origin.owner.find_first_not_of(" \t") == std::string::npos;
    return blank ? kJcampNoOwner : origin.owner;
}

// Each line starts with the X of its first Y; readers count the others' X on by the step.
void AppendEqualStepTable(std::string& out, const JcampSpectrum& s, std::size_t n) {
    AppendLabel(out, "XYDATA", "(X++(Y..Y))");
    std::size_t i = 0;
    while (i < n) {
        std::string line = Number(s.x[i]);
        do {
            const std::string y = Number(s.y[i]);
            if (line.size() + 1 + y.size() > kJcampLineLimit)
                break;
            line += ' ';
            line += y;
            ++i;
        } while (i < n);
        out += line;
        out += kExportLineEnd;
    }
}

void AppendPointTable(std::string& out, const JcampSpectrum& s, std::size_t n) {
    AppendLabel(out, "XYPOINTS", "(XY..XY)");
    for (std::size_t i = 0; i < n; ++i) {
        out += Number(s.x[i]);
        out += ", ";
        out += Number(s.y[i]);
        out += kExportLineEnd;
    }
}

void AppendBlock(std::string& out, const JcampSpectrum& s, const JcampOrigin& origin,
                 const std::string& blockId) {
    const std::size_t n = std::min(s.x.size(), s.y.size());
    const bool equalSteps = HasEqualSteps(std::span(s.x.data(), n));
    AppendLabel(out, "TITLE", s.title);
    AppendLabel(out, "JCAMP-DX", "4.24");
    AppendLabel(out, "DATA TYPE", "UV/VIS SPECTRUM");
    if (!blockId.empty())
        AppendLabel(out, "BLOCK_ID", blockId);
    AppendLabel(out, "ORIGIN", origin.origin);
    AppendLabel(out, "OWNER", OwnerText(origin));
    AppendLabel(out, "DATE", origin.date);
    AppendLabel(out, "TIME", origin.time);
    AppendLabel(out, "XUNITS", "NANOMETERS");
    AppendLabel(out, "YUNITS", s.yUnits);
    if (n > 0) {
        AppendLabel(out, "FIRSTX", Number(s.x.front()));
        AppendLabel(out, "LASTX", Number(s.x[n - 1]));
    }
    AppendLabel(out, "XFACTOR", "1");
    AppendLabel(out, "YFACTOR", "1");
    AppendLabel(out, "NPOINTS", FormatInteger(static_cast<int64_t>(n)));
    if (equalSteps)
        AppendLabel(out, "FIRSTY", Number(s.y.front()));
    for (const auto& [name, value] : s.prismara)
        AppendLabel(out, "$PRISMARA " + name, value);
    for (const std::string& comment : s.comments)
        AppendWrapped(out, "$$ ", "$$ ", comment);
    if (equalSteps)
        AppendEqualStepTable(out, s, n);
    else
        AppendPointTable(out, s, n);
    AppendLabel(out, "END", "");
}

std::string TimeText(const char* format, const std::tm& when) {
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, format, &when));
}

} // namespace

JcampOrigin JcampOriginNow(const std::string& programName, const std::string& owner) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {programName + " " + PRISMARA_VERSION, owner, TimeText("%y/%m/%d", local),
            TimeText("%H:%M:%S", local)};
}

bool HasEqualSteps(std::span<const double> x) {
    if (x.size() < 2)
        return false;
    const double step = (x.back() - x.front()) / static_cast<double>(x.size() - 1);
    if (!(step != 0) || !std::isfinite(step))
        return false;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (!(std::abs((x[i] - x[i - 1]) - step) <= kJcampEqualStepTolerance * std::abs(step)))
            return false;
    return true;
}

std::string JcampText(const JcampSpectrum& spectrum, const JcampOrigin& origin) {
    std::string out;
    out.reserve(spectrum.y.size() * 24 + 2048);
    AppendBlock(out, spectrum, origin, "");
    return out;
}

std::string JcampLinkText(const std::string& title, std::span<const JcampSpectrum> blocks,
                          const JcampOrigin& origin) {
    std::string out;
    AppendLabel(out, "TITLE", title);
    AppendLabel(out, "JCAMP-DX", "4.24");
    AppendLabel(out, "DATA TYPE", "LINK");
    AppendLabel(out, "ORIGIN", origin.origin);
    AppendLabel(out, "OWNER", OwnerText(origin));
    AppendLabel(out, "DATE", origin.date);
    AppendLabel(out, "TIME", origin.time);
    AppendLabel(out, "BLOCKS", FormatInteger(static_cast<int64_t>(blocks.size())));
    for (std::size_t b = 0; b < blocks.size(); ++b)
        AppendBlock(out, blocks[b], origin, FormatInteger(static_cast<int64_t>(b + 1)));
    AppendLabel(out, "END", "");
    return out;
}

} // namespace prismara
