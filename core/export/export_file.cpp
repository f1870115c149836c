// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_file.h"

#include "export_fragments.h"
#include "number_format.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prismara {

namespace {

ExportFormat CurrentFormat() {
    ExportFormat f;
    f.headingSeparator = "\t";
    f.header = JoinedExportHeadings(f.headingSeparator);
    f.valueSeparator = "\t";
    f.spectrumFragmentEnd = "\t ";
    f.emptySpectrumFragment = " \t \t \t \t \t \t ";
    f.emptyRatioFragment = " \t \t ";
    f.alwaysDecimalPoint = false;
    f.defaultExtension = "TXT";
    f.offeredFileName = "TabDelimitedLUMData.txt";
    f.appendingMessage = "Appending new data to pre-existing file.";
    f.closingMessage = "TXT tab-delimited output data reflect most recent plot.";
    return f;
}

ExportFormat ClassicFormat() {
    ExportFormat f;
    f.headingSeparator = ", ";
    f.header = JoinedExportHeadings(f.headingSeparator);
    f.valueSeparator = ",";
    f.spectrumFragmentEnd = ",";
    f.emptySpectrumFragment = " , , , , , ,";
    f.emptyRatioFragment = " , , ";
    // A decimal comma would split every value of a comma-separated file into two cells.
    f.alwaysDecimalPoint = true;
    f.defaultExtension = "CSV";
    f.offeredFileName = "LumetraData.CSV";
    f.appendingMessage = "";
    f.closingMessage = "Output data reflect most recent plot.";
    return f;
}

} // namespace

void AppendSpectrumFragment(std::string& out, const TSpectrum& s, int i, bool filled,
                            const ExportFormat& f, char separator) {
    if (!filled) {
        out += f.emptySpectrumFragment;
        return;
    }
    out += FormatInteger(i);
    for (const std::vector<double>* column : {&s.Wavelength, &s.Red, &s.Green, &s.Blue}) {
        out += f.valueSeparator;
        out += FormatGeneral15((*column)[static_cast<size_t>(i)], separator);
    }
    out += f.valueSeparator;
    out += FormatGeneral15(s.Total[static_cast<size_t>(i)], separator);
    out += f.spectrumFragmentEnd;
}

void AppendRatioFragment(std::string& out, const RatioResults& ratio, int i, bool filled,
                         const ExportFormat& f, char separator) {
    if (!filled) {
        out += f.emptyRatioFragment;
        return;
    }
    const auto at = static_cast<size_t>(i);
    out += FormatGeneral15(ratio.RatioWavelength[at], separator);
    out += f.valueSeparator;
    out += FormatGeneral15(ratio.Transmittance[at], separator);
    out += f.valueSeparator;
    out += FormatGeneral15(ratio.Absorbance[at], separator);
}

std::string ExportHeadingSuffix(const ExtractionOptions& options) {
    if (options.linearise && options.subtractBackground)
        return " [lin bg]";
    if (options.linearise)
        return " [lin]";
    if (options.subtractBackground)
        return " [bg]";
    return {};
}

std::string JoinedExportHeadings(const std::string& separator, std::string_view suffix) {
    return JoinedExportHeadings(separator, ExportHeadingMarks{std::string(suffix)});
}

std::string JoinedExportHeadings(const std::string& separator, const ExportHeadingMarks& marks) {
    // The wavelength columns: the sample's, the reference's and the ratio's.
    const bool fitted[3] = {marks.sampleFitted, marks.referenceFitted,
                            marks.sampleFitted || marks.referenceFitted};
    std::string line;
    for (size_t c = 0, wavelength = 0; c < std::size(kExportHeadings); ++c) {
        if (c > 0)
            line += separator;
        line += kExportHeadings[c];
        if (kExportIntensityColumn[c])
            line += marks.intensitySuffix;
        if (std::string_view(kExportHeadings[c]) == "wavelength") {
            if (fitted[wavelength])
                line += kFittedWavelengthSuffix;
            ++wavelength;
        }
    }
    return line;
}

const ExportFormat& ExportFormatFor(const EditionSettings& edition) {
    static const ExportFormat current = CurrentFormat();
    static const ExportFormat classic = ClassicFormat();
    return edition.isClassic() ? classic : current;
}

char ExportDecimalSeparator(const EditionSettings& edition, char environmentSeparator) {
    return ExportFormatFor(edition).alwaysDecimalPoint ? '.' : environmentSeparator;
}

std::string ExportText(const TSpectrum& Sample, const TSpectrum& Reference,
                       const RatioResults& ratio, const EditionSettings& edition,
                       char environmentSeparator, std::string_view headingSuffix) {
    return ExportText(Sample, Reference, ratio, edition, environmentSeparator,
                      ExportHeadingMarks{std::string(headingSuffix)});
}

std::string ExportText(const TSpectrum& Sample, const TSpectrum& Reference,
                       const RatioResults& ratio, const EditionSettings& edition,
                       char environmentSeparator, const ExportHeadingMarks& marks) {
    const ExportFormat& f = ExportFormatFor(edition);
    const char separator = ExportDecimalSeparator(edition, environmentSeparator);
    const int sampleCount = ValidCount(Sample);
    const int referenceCount = ValidCount(Reference);
    const int ratioCount = ValidCount(ratio);
    const int n = std::max(sampleCount, referenceCount);

    std::string out;
    out.reserve(static_cast<size_t>(n + 2) * 240);
    if (marks.intensitySuffix.empty() && !marks.sampleFitted && !marks.referenceFitted)
        out += f.header;
    else
        out += JoinedExportHeadings(f.headingSeparator, marks);
    out += kExportLineEnd;
    for (int i = 0; i <= n; ++i) {
        AppendSpectrumFragment(out, Sample, i, i < sampleCount, f, separator);
        AppendSpectrumFragment(out, Reference, i, i < referenceCount, f, separator);
        AppendRatioFragment(out, ratio, i, i < ratioCount, f, separator);
        out += kExportLineEnd;
    }
    return out;
}

ExportTarget ExportTarget::Probe(std::string path) {
    ExportTarget target;
    struct stat info {};
    target.existed_ = ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    target.path_ = std::move(path);
    return target;
}

FileResult ExportTarget::Write(const std::string& text) const {
    const char* name = path_.c_str();
    // O_NONBLOCK only so that opening a pipe nobody reads fails instead of hanging.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool created = false;
    int fd = -1;
    if (!existed_) {
        fd = ::open(name, flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0 && (existed_ || errno == EEXIST))
        fd = ::open(name, flags | O_CREAT, 0666);
    if (fd < 0)
        return {FileErrorText(path_, errno)};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const off_t sizeBefore = regular ? info.st_size : 0;

    int error = WriteAllToDescriptor(fd, text);
    if (error != 0 && regular && ::ftruncate(fd, sizeBefore) != 0) {
        // The error already reported matters more than this one.
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        if (regular && !created && ::truncate(name, sizeBefore) != 0) {
            // As above.
        }
    }
    if (error != 0) {
        if (created)
            ::unlink(name);
        return {FileErrorText(path_, error)};
    }
    return {};
}

FileResult WriteExportFile(const std::string& path, const std::string& text,
                           const EditionSettings& edition, MessageSink& messages) {
    const ExportFormat& f = ExportFormatFor(edition);
    const ExportTarget target = ExportTarget::Probe(path);
    if (target.appending() && !f.appendingMessage.empty())
        messages.showMessage(f.appendingMessage);
    FileResult result = target.Write(text);
    if (result.ok())
        messages.showMessage(f.closingMessage);
    return result;
}

} // namespace prismara
