// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement_session.h"

#include "cautions.h"
#include "export_file.h"
#include "exposure_ranges.h"
#include "measurable_range.h"
#include "measurement_file.h"
#include "number_format.h"
#include "photo_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <future>
#include <numeric>
#include <span>
#include <stdexcept>

namespace prismara {

namespace {

// Carries one measurement from photographs to a described plot. A side's picture is decoded or
// copied in, summed along its band into a spectrum and given wavelengths; the two spectra then
// make the ratio and the range the photographs can measure. Make Plot runs these steps in a set
// order: stale calibrations are dropped, both sides extracted, the ratio computed, and then axis,
// curves, notes and cautions described. The setters count a revision when a value differs, and the
// plot remembers the revision it was made at, which is how exports and peak searches know whether
// it is still current. The helpers at the top turn point counts and flags into curves and shaded
// intervals.
std::span<const double> FirstPoints(const std::vector<double>& values, int32_t count) {
    // A negative count gives an empty span and too large a count is cut to the vector: 500 asked
    // of 300 values gives 300. The clamp is done in 64 bits so that the vector's size is not
    // narrowed before the comparison.
    const auto n = static_cast<size_t>(std::clamp<int64_t>(count, 0, int64_t(values.size())));
    return std::span<const double>(values.data(), n);
}

// A side's four intensity columns against point index or wavelength.
void FeedIntensities(std::span<PlotSeries, 4> channels, const TSpectrum& s, Abscissa abscissa) {
    const auto count = FirstPoints(s.Total, s.Count).size();
    std::vector<double> x;
    if (abscissa == Abscissa::Pixel) {
        x.resize(count);
        std::iota(x.begin(), x.end(), 0.0);
    } else {
        const auto wavelengths = FirstPoints(s.Wavelength, s.Count);
        // The total's count is the upper limit here too, so a wavelength column longer than the
        // intensities adds no X without a Y.
        x.assign(wavelengths.begin(), wavelengths.begin() + std::min(wavelengths.size(), count));
    }
    const std::vector<double>* columns[4] = {&s.Red, &s.Green, &s.Blue, &s.Total};
    for (size_t c = 0; c < 4; ++c) {
        // The length of X limits the columns in turn, so no intensity is fed without its abscissa.
        const auto y = FirstPoints(*columns[c], static_cast<int32_t>(x.size()));
        channels[c].x = x;
        channels[c].y.assign(y.begin(), y.end());
    }
}

// X of every point of a side in the plot's units.
std::vector<double> PointXs(const TSpectrum& s, int count, bool wavelength) {
    // The wavelengths are indexed unchecked, so the caller must pass a count that lies within the
    // spectrum.
    std::vector<double> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        x[size_t(i)] = wavelength ? s.Wavelength[static_cast<size_t>(i)] : static_cast<double>(i);
    return x;
}

// Half the spacing to the neighbouring point on the given side of point i (the other
// neighbour's spacing at an end of the run; half a unit for a single point).
double HalfStep(std::span<const double> x, int i, int direction) {
    const int count = static_cast<int>(x.size());
    // With X of 400, 402 and 405, point 1 towards +1 gives 1.5. Point 0 towards -1 has no
    // neighbour there, so it takes the spacing to point 1 and gives 1.
    int j = i + direction;
    if (j < 0 || j >= count)
        j = i - direction;
    if (j < 0 || j >= count)
        return 0.5;
    return 0.5 * std::abs(x[size_t(j)] - x[size_t(i)]);
}

// Each run as an X interval, from its blue end to its red end whichever way X runs.
void AddRuns(std::vector<ShadedRange>& ranges, const std::vector<PointRun>& runs,
             std::span<const double> x, ShadedRange::Kind kind, Side side) {
    for (const PointRun& run : runs) {
        double a = x[size_t(run.first)];
        double b = x[size_t(run.last)];
        // The sign makes both ends move outwards when X falls along the run. For X of 700, 698,
        // 696 and a run over points 0 and 1, the step is -1, a becomes 701 and b 697, and the
        // range is stored as 697 to 701. Without the half steps a run of one point would have no
        // width.
        const double step = a <= b ? 1.0 : -1.0;
        a -= step * HalfStep(x, run.first, -1);
        b += step * HalfStep(x, run.last, +1);
        ranges.push_back({std::min(a, b), std::max(a, b), kind, side});
    }
}

void AddShadedRuns(std::vector<ShadedRange>& ranges, const TSpectrum& s,
                   const ExtractionDetails& details, Side side, bool wavelength) {
    const int count = std::clamp<int>(s.Count, 0, s.capacity());
    // The flags are cut to the points the spectrum holds now, and may be fewer than those. X is
    // then built to the flags' length, so that the run indices found in the flags are valid in it.
    std::vector<PointFlags> flags(details.flags.begin(),
                                  details.flags.begin() +
                                      std::min<std::ptrdiff_t>(count, details.flags.size()));
    const std::vector<double> x = PointXs(s, static_cast<int>(flags.size()), wavelength);
    AddRuns(ranges, FlaggedRuns(flags, &PointFlags::overExposed), x, ShadedRange::Kind::OverExposed,
            side);
    AddRuns(ranges, FlaggedRuns(flags, &PointFlags::tooDark), x, ShadedRange::Kind::TooDark, side);
}

// Fewer points than this blur a spectrum's detail, and a student may not know it was the
// photograph's size that did it.
constexpr int kShortBandPoints = 200;

std::string ShortBandNote(const char* side, const TSpectrum& s, char separator) {
    const int count = std::clamp<int>(s.Count, 0, s.capacity());
    // Under two points there is no spacing, and the division below would be by zero. A band of
    // exactly kShortBandPoints gets no note.
    if (count < 2 || count >= kShortBandPoints)
        return {};
    // The spacing is the mean over count - 1 gaps. 121 points from 400 to 460 nm give 60 / 120,
    // shown with two decimals as 0.50; 101 points from 400 to 700 nm give 3.0, with one.
    const double span =
        std::abs(s.Wavelength[size_t(count) - 1] - s.Wavelength[0]) / double(count - 1);
    const std::string nm = FormatFixed(span, span < 1 ? 2 : 1, separator);
    return std::string(side) + ": the band is only " + FormatInteger(count) +
           " points long, so each point spans " + nm +
           " nm and narrow features blur. Photograph the spectrum larger (nearer, or zoomed "
           "in) for finer detail.";
}

} // namespace

MeasurementSession::MeasurementSession(const EditionSettings& edition)
    : edition_(edition), sides_{SideState(edition.maxSpectrumPoints),
                                SideState(edition.maxSpectrumPoints)},
      ratio_(edition.maxSpectrumPoints) {}

void MeasurementSession::setEnds(Side side, int32_t blueX, int32_t blueY, int32_t redX,
                                 int32_t redY) {
    // The ends are compared one at a time, so moving both counts two revisions. That does no harm:
    // revisions are compared for being equal, never for how far apart they are.
    setBlueEnd(side, blueX, blueY);
    setRedEnd(side, redX, redY);
}

void MeasurementSession::setBlueEnd(Side side, int32_t x, int32_t y) {
    TSpectrum& s = sides_[IndexOf(side)].spectrum;
    // Counting only a real difference matters: a view that writes its unchanged fields back before
    // an export would otherwise make the current plot stale.
    if (s.BlueX != x || s.BlueY != y)
        ++revision_;
    s.BlueX = x;
    s.BlueY = y;
}

void MeasurementSession::setRedEnd(Side side, int32_t x, int32_t y) {
    TSpectrum& s = sides_[IndexOf(side)].spectrum;
    if (s.RedX != x || s.RedY != y)
        ++revision_;
    s.RedX = x;
    s.RedY = y;
}

void MeasurementSession::setWavelengths(Side side, double blueNm, double redNm) {
    SideState& s = sides_[IndexOf(side)];
    // The comparison is with the given wavelengths and not the spectrum's, because an applied fit
    // replaces the spectrum's with its own unrounded ones. Setting the same values again would
    // then look like a change.
    if (s.blueNm != blueNm || s.redNm != redNm)
        ++revision_;
    s.blueNm = s.spectrum.BlueWavelength = blueNm;
    s.redNm = s.spectrum.RedWavelength = redNm;
}

void MeasurementSession::setBandWidth(int32_t width) {
    if (bandWidth() != width)
        ++revision_;
    // Both sides are written together, which is what lets bandWidth() read the first side alone.
    for (SideState& s : sides_)
        s.spectrum.SpectrumWidth = width;
}

void MeasurementSession::setTrace(Trace trace) {
    if (trace != trace_)
        ++revision_;
    trace_ = trace;
}

void MeasurementSession::setAbscissa(Abscissa abscissa) {
    if (abscissa != abscissa_)
        ++revision_;
    abscissa_ = abscissa;
}

void MeasurementSession::setExtractionOptions(const ExtractionOptions& options) {
    // The options are compared field by field. One that is added to the struct and affects the
    // plot must be compared here too, or changing it would leave the old plot counted as current.
    if (options.linearise != options_.linearise ||
        options.subtractBackground != options_.subtractBackground)
        ++revision_;
    options_ = options;
}

void MeasurementSession::setTrustChecks(bool on) {
    if (on != trustChecks_)
        ++revision_;
    trustChecks_ = on;
}

DecodeResult MeasurementSession::loadPhotograph(Side side, const std::string& path,
                                                const PhotographLoadOptions& options) {
    SideState& s = sides_[IndexOf(side)];
    // The file's digest is read beside the decode, so it costs no time of its own.
    std::future<FileDigest> digest;
    if (options.digest)
        digest = std::async(std::launch::async, [path] { return DigestOfFile(path); });
    // Decoded into memory of its own: the side's pixels go only once the new ones are whole.
    DecodedPicture decoded;
    const DecodeResult result =
        options.bandOnly
            ? DecodePhotoRegion(
                  path,
                  [&s](int width, int height) { return BandReadRegion(width, height, s.spectrum); },
                  decoded)
            : DecodePhotoFile(path, decoded);
    // A future that was never started must not be asked for its value, hence valid(). The wait
    // comes before the status is looked at, so an exception from the digest also leaves the side
    // as it was.
    const FileDigest bytes = digest.valid() ? digest.get() : FileDigest{};
    if (result.status != DecodeStatus::Ok)
        return result;
    s.pixels = std::move(decoded);
    // Counted here and not through changed() at the top, since a failed decode must leave the
    // revision, and with it the current plot, alone.
    ++revision_;
    ++s.loads;
    s.loaded = true;
    s.identity = PhotographIdentity{path, bytes.size, bytes.ok() ? bytes.sha256 : std::string()};
    s.cutOff = result.cutOff;
    s.firstMissingRow = result.firstMissingRow;
    s.cutBelowBand = result.cutBelowPart;
    s.height = s.pixels.height();
    // The camera settings, so that Make Plot can tell when sample and reference were taken
    // differently. A photograph that records none just has none.
    s.settings = options.readSettings ? ReadPhotographSettings(path) : PhotographSettings{};
    return result;
}

void MeasurementSession::refusePhotograph(Side side) {
    // The side stops being loaded, which extract() tests before it looks at the pixels, so the old
    // picture is not summed again. The spectrum stays until that next extraction empties it. The
    // photograph number is not raised, as no new photograph was given.
    SideState& s = changed(side);
    s.cutOff = false;
    s.firstMissingRow.reset();
    s.cutBelowBand = false;
    s.height = 0;
    s.loaded = false;
    s.identity.reset();
    s.settings = PhotographSettings{};
}

void MeasurementSession::setPicture(Side side, const PictureView& picture) {
    SideState& s = changed(side);
    s.cutOff = false;
    s.firstMissingRow.reset();
    s.cutBelowBand = false;
    s.height = 0;
    ++s.loads;
    s.loaded = true;
    s.identity.reset();
    // An empty view still leaves the side loaded, but without pixels. It is then in the same state
    // as after releasePixels(): extract() keeps whatever spectrum is there.
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0) {
        s.pixels.clear();
        return;
    }
    std::ptrdiff_t stride = 0;
    std::uint8_t* rows =
        s.pixels.prepare(picture.width, picture.height, picture.bitsPerPixel, stride);
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit make 17 / 8 = 2 bytes, and 5 pixels
    // of 24 bits make 127 / 8 = 15. The width is widened before the multiplication so that a very
    // wide row cannot overflow an int.
    const auto rowBytes = static_cast<std::size_t>(
        (static_cast<std::int64_t>(picture.width) * picture.bitsPerPixel + 7) / 8);
    // Copied row by row because the source and the side's own buffer may lay out their rows
    // differently. The padding after a source row is not read.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(rows + std::ptrdiff_t(y) * stride, picture.row(y), rowBytes);
    s.height = picture.height;
}

void MeasurementSession::clearPicture(Side side) {
    SideState& s = changed(side);
    s.cutOff = false;
    s.firstMissingRow.reset();
    s.cutBelowBand = false;
    s.height = 0;
    s.loaded = false;
    s.pixels.clear();
    s.identity.reset();
    s.settings = PhotographSettings{};
}

void MeasurementSession::releasePixels(Side side) {
    // No revision is counted: the spectrum, and so a plot made from it, stays as it is. The side
    // also stays loaded, which tells this state from a cleared picture.
    sides_[IndexOf(side)].pixels.clear();
}

std::size_t MeasurementSession::pictureMemory(Side side) const {
    const SideState& s = sides_[IndexOf(side)];
    return s.pixels.capacity();
}

void MeasurementSession::extract(Side side, MessageSink& messages) {
    SideState& s = sides_[IndexOf(side)];
    if (!s.loaded) {
        // Nothing of an earlier photograph may stay behind to be plotted or exported.
        s.spectrum.Count = 0;
        std::fill(s.spectrum.Wavelength.begin(), s.spectrum.Wavelength.end(), 0.0);
        s.details = ExtractionDetails{};
        return;
    }
    // Loaded without pixels means they were released. The spectrum from the earlier extraction
    // still belongs to the photograph and is kept.
    if (s.pixels.data() == nullptr)
        return;
    const PictureRegion held = s.pixels.held();
    // A band-only decode holds just part of the picture, chosen from the ends and width at that
    // time. The region needed is worked out again from the present ones; if it reaches outside
    // what is held, summing would read pixels that were never decoded. A whole picture skips the
    // test.
    if ((held.width != s.pixels.width() || held.height != s.pixels.height()) &&
        !held.contains(BandReadRegion(s.pixels.width(), s.pixels.height(), s.spectrum)))
        throw std::logic_error("The band was moved after only its part of the photograph was "
                               "decoded.");
    // The straight line runs between the wavelengths given, whatever a fit made of them.
    s.spectrum.BlueWavelength = s.blueNm;
    s.spectrum.RedWavelength = s.redNm;
    // Both options off give exactly the plain sums; the details cost only their flags.
    ExtractSpectrum(s.pixels.view(), s.spectrum, messages, options_, &s.details);
    // This must follow the sums, as it takes the point count they leave and overwrites their
    // straight-line wavelengths. When the fit no longer holds it does nothing and the straight
    // line stands.
    applyFittedCalibration(s);
}

std::string MeasurementSession::applyCalibration(Side side, const SideCalibration& given) {
    SideState& s = sides_[IndexOf(side)];
    SideCalibration calibration = given;
    // A fit made on this photograph and not yet saved has no size of its own.
    if (s.loaded && calibration.photographWidth == 0) {
        calibration.photographWidth = s.pixels.width();
        calibration.photographHeight = s.pixels.height();
    }
    // Both refusals come before the first change to the side, so a calibration that is turned down
    // leaves the revision, the ends and any earlier fit untouched. An empty string means it was
    // accepted.
    if (std::string problem = DispersionProblem(calibration.fit); !problem.empty())
        return problem;
    if (s.loaded) {
        const std::string problem =
            CalibrationSizeProblem(calibration, s.pixels.width(), s.pixels.height());
        if (!problem.empty())
            return problem;
    }
    ++revision_;
    s.calibration = calibration;
    // The calibration's ends; the width stays the one both sides share.
    SetBandEnds(s.spectrum, {calibration.band.blueX, calibration.band.blueY, calibration.band.redX,
                             calibration.band.redY, s.spectrum.SpectrumWidth});
    // The fitted ends as the fields show them: point 0 and one point past the run.
    const DispersionFit& fit = calibration.fit;
    // One rounded value goes into the given, the fitted and the spectrum's wavelength alike, so
    // that the exact comparison in FitApplies() succeeds right after this. For a fit over 300
    // points the blue end is taken at 0 and the red end at 300, one past the last point, 299.
    s.fittedBlueNm = s.blueNm = s.spectrum.BlueWavelength =
        RoundWavelength(FittedWavelength(fit, 0.0));
    s.fittedRedNm = s.redNm = s.spectrum.RedWavelength =
        RoundWavelength(FittedWavelength(fit, double(fit.pointCount)));
    // A spectrum already extracted gets the unrounded fitted wavelengths straight away. Without
    // one, the next extraction applies them.
    if (s.loaded && s.spectrum.Count > 0)
        applyFittedCalibration(s);
    return {};
}

void MeasurementSession::clearCalibration(Side side) {
    // The given wavelengths are not put back to what they were before the fit: the straight line
    // will run between the rounded fitted ones, unless others have been set since.
    changed(side).calibration.reset();
}

std::optional<DispersionFit> MeasurementSession::fittedCalibration(Side side) const {
    const auto& c = sides_[IndexOf(side)].calibration;
    // Gives the fit that was applied even when the ends have since moved; isFitted() tells whether
    // it still holds.
    return c ? std::optional<DispersionFit>(c->fit) : std::nullopt;
}

bool MeasurementSession::FitApplies(const SideState& s) {
    // Nothing is stored about a fit having gone stale: it is tested afresh at each call. Ends
    // moved away and then back to the same place make the fit hold again, as long as no Make Plot
    // dropped it in between.
    if (!s.calibration)
        return false;
    const SideCalibration& c = *s.calibration;
    const TSpectrum& t = s.spectrum;
    // A fit made for another band, or ends given other wavelengths, does not describe this one.
    return c.band.sameEnds(BandEndsOf(t)) && s.blueNm == s.fittedBlueNm &&
           s.redNm == s.fittedRedNm && c.fit.pointCount == RunLength(t) &&
           DispersionProblem(c.fit).empty();
}

bool MeasurementSession::isFitted(Side side) const {
    return FitApplies(sides_[IndexOf(side)]);
}

std::vector<std::string> MeasurementSession::dropChangedCalibrations() {
    std::vector<std::string> notes;
    for (Side side : kBothSides) {
        SideState& s = sides_[IndexOf(side)];
        // A fit that still holds is left alone. Dropping one counts a revision, so makePlot() has
        // to do this before it notes the revision of its plot.
        if (!s.calibration || FitApplies(s))
            continue;
        clearCalibration(side);
        notes.push_back(std::string(SideTitle(side)) +
                        ": calibrated by its two ends again, as its end points or wavelengths "
                        "were changed.");
    }
    return notes;
}

void MeasurementSession::applyFittedCalibration(SideState& s) {
    if (!FitApplies(s))
        return;
    const DispersionFit& fit = s.calibration->fit;
    TSpectrum& spectrum = s.spectrum;
    const int64_t run = RunLength(spectrum);
    // The count can be smaller than the run when the spectrum was cut short. With a run of 300 and
    // 250 points held, 250 wavelengths are written, while the red end is still taken at point 300.
    // The clamp keeps the copy inside the spectrum's arrays.
    const int count = std::clamp<int>(spectrum.Count, 0, spectrum.capacity());
    const std::vector<double> wavelengths = FittedWavelengths(fit, count);
    std::copy(wavelengths.begin(), wavelengths.end(), spectrum.Wavelength.begin());
    // The same ends as the straight line's: point 0 and one point past the last.
    spectrum.BlueWavelength = FittedWavelength(fit, 0.0);
    spectrum.RedWavelength = FittedWavelength(fit, static_cast<double>(run));
}

BandTotals MeasurementSession::bandTotals(Side side) const {
    BandTotals totals;
    const SideState& s = sides_[IndexOf(side)];
    // A side whose pixels were released is refused too, though it has a spectrum: the plain sums
    // needed here may differ from the ones it keeps.
    if (!s.loaded || s.pixels.data() == nullptr) {
        totals.problem = std::string("Load a photograph on the ") + SideName(side) +
                         " side and click its two ends first.";
        return totals;
    }
    // A scratch copy of the side's calibration, so that the numbers of the last plot stay the
    // ones exported.
    TSpectrum scratch(edition_.maxSpectrumPoints);
    SetBandEnds(scratch, BandEndsOf(s.spectrum));
    scratch.BlueWavelength = s.blueNm;
    scratch.RedWavelength = s.redNm;
    CollectingSink messages;
    ExtractionDetails details;
    // The band as photographed: the options change the plotted numbers, never which peak is
    // which line.
    ExtractSpectrum(s.pixels.view(), scratch, messages, ExtractionOptions{}, &details);
    const int count = std::clamp<int>(scratch.Count, 0, scratch.capacity());
    const int64_t run = RunLength(scratch);
    // A fit maps point indices over the whole run to wavelengths, so a shorter band cannot be
    // used. The messages collected during the extraction are appended to the reason, one to a
    // line.
    if (count != run || count < 2) {
        totals.problem = "the band is cut short, so its points cannot be fitted";
        for (const std::string& line : messages.lines)
            totals.problem += "\n" + line;
        return totals;
    }
    totals.total.assign(scratch.Total.begin(), scratch.Total.begin() + count);
    totals.colours.red.assign(scratch.Red.begin(), scratch.Red.begin() + count);
    totals.colours.green.assign(scratch.Green.begin(), scratch.Green.begin() + count);
    totals.colours.blue.assign(scratch.Blue.begin(), scratch.Blue.begin() + count);
    totals.colours.clipped.resize(static_cast<std::size_t>(count));
    // The flags may be fewer than the points; points beyond them keep the value from the resize
    // and count as not clipped.
    for (std::size_t i = 0; i < details.flags.size() && i < totals.colours.clipped.size(); ++i)
        totals.colours.clipped[i] = details.flags[i].overExposed;
    totals.blueNm = s.blueNm;
    totals.redNm = s.redNm;
    if (FitApplies(s))
        totals.fit = s.calibration->fit;
    totals.band = BandEndsOf(scratch);
    return totals;
}

void MeasurementSession::computeRatio(MessageSink& messages) {
    // Cleared before the early return as well, or notes on an earlier ratio would turn up beside a
    // plot that has none.
    ratioNotes_.clear();
    if (!(loaded(Side::Sample) && loaded(Side::Reference))) {
        ratio_.RatioCount = 0; // no ratio belongs to this plot
        measurable_ = MeasurableRange{};
        return;
    }
    // Subtracting the background can bring a dark reference close to zero, where a quotient says
    // nothing, so those points are left out and the notes about it kept. In the plain case the
    // notes stay empty.
    if (options_.subtractBackground)
        ratioNotes_ = ComputeTransmittanceAbsorbance(spectrum(Side::Sample),
                                                     spectrum(Side::Reference), ratio_, messages,
                                                     RatioOptions{.leaveOutDarkReference = true});
    else
        ComputeTransmittanceAbsorbance(spectrum(Side::Sample), spectrum(Side::Reference), ratio_,
                                       messages);
    // The floors come from the latest extraction of both sides, so extract() must have run for the
    // two before this is called.
    measurable_ = MeasurableRangeOf(ratio_, extractionDetails(Side::Sample).floor,
                                    extractionDetails(Side::Reference).floor);
}

std::array<StripOutline, 2> MeasurementSession::backgroundStrips(Side side) const {
    return BackgroundStripOutlines(spectrum(side));
}

std::string MeasurementSession::headingSuffix() const {
    return ExportHeadingSuffix(options_);
}

ExportHeadingMarks MeasurementSession::exportHeadings() const {
    return {headingSuffix(), isFitted(Side::Sample), isFitted(Side::Reference)};
}

std::vector<std::string> MeasurementSession::fitNotesFor(const TracePlan& plan) const {
    std::vector<std::string> notes;
    for (Side side : kBothSides) {
        if (!plan.uses(side) || !loaded(side) || !isFitted(side))
            continue;
        const SideState& s = sides_[IndexOf(side)];
        const SideCalibration& c = *s.calibration;
        std::string note =
            std::string(SideTitle(side)) + ": fitted, degree " + FormatInteger(c.fit.degree);
        // A calibration that lists no lines has just its degree to report. Where lines are listed
        // but no RMS is stored, the note says that no check was possible.
        if (!c.lines.empty()) {
            note += ", " + FormatInteger(static_cast<int64_t>(c.lines.size())) + " lines, ";
            note += c.rms ? "RMS " + FormatFixed(*c.rms, 2, noteSeparator_) + " nm"
                          : std::string("no check possible");
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

std::vector<std::string> MeasurementSession::notesFor(const TracePlan& plan) const {
    std::vector<std::string> notes;
    std::vector<NoteKey> keys;
    collectNotes(plan, notes, keys);
    return notes;
}

void MeasurementSession::collectNotes(const TracePlan& plan, std::vector<std::string>& notes,
                                      std::vector<NoteKey>& keys) const {
    // Notes and keys are parallel lists, the key at an index describing the note at the same
    // index. Adding both in one place keeps them in step.
    const auto add = [&](std::string note, NoteKey key) {
        notes.push_back(std::move(note));
        keys.push_back(key);
    };
    for (std::string& note : fitNotesFor(plan))
        add(std::move(note), {NoteRole::Trust, std::nullopt});
    if (options_.linearise && options_.subtractBackground)
        add("Intensities sRGB-linearised; background beside the band subtracted.",
            {NoteRole::Option, std::nullopt});
    else if (options_.linearise)
        add("Intensities sRGB-linearised.", {NoteRole::Option, std::nullopt});
    else if (options_.subtractBackground)
        add("Background beside the band subtracted.", {NoteRole::Option, std::nullopt});
    for (Side side : kBothSides) {
        if (!plan.uses(side) || !loaded(side))
            continue;
        const SideState& s = sides_[IndexOf(side)];
        // The exposure notes come over-exposed first, then too dark, each only where a point
        // of the run has it.
        const int count = std::clamp<int>(s.spectrum.Count, 0, s.spectrum.capacity());
        const auto flags =
            std::span(s.details.flags).first(std::min<std::size_t>(count, s.details.flags.size()));
        std::vector<ShadedRange::Kind> kinds;
        if (std::any_of(flags.begin(), flags.end(),
                        [](const PointFlags& f) { return f.overExposed; }))
            kinds.push_back(ShadedRange::Kind::OverExposed);
        if (std::any_of(flags.begin(), flags.end(), [](const PointFlags& f) { return f.tooDark; }))
            kinds.push_back(ShadedRange::Kind::TooDark);
        std::vector<std::string> exposure =
            ExposureNotes(SideTitle(side), s.spectrum, s.details, noteSeparator_);
        // The kinds above were collected in the order ExposureNotes writes its notes, so they pair
        // up by index. With too-dark points alone, the first note gets TooDark. A note beyond the
        // kinds gets none. Changing the order in one place means changing it in the other.
        for (size_t k = 0; k < exposure.size(); ++k)
            add(std::move(exposure[k]),
                {NoteRole::Trust, k < kinds.size() ? std::optional(kinds[k]) : std::nullopt});
        for (const std::string& note : s.details.notes)
            add(std::string(SideTitle(side)) + ": " + note, {NoteRole::Trust, std::nullopt});
        if (std::string note = OrientationNote(SideTitle(side), s.settings); !note.empty())
            add(std::move(note), {NoteRole::Trust, std::nullopt});
        // Against pixels, a point's span in nm is not what the plot shows.
        if (!plan.byPixel())
            if (std::string note = ShortBandNote(SideTitle(side), s.spectrum, noteSeparator_);
                !note.empty())
                add(std::move(note), {NoteRole::Trust, std::nullopt});
    }
    if (plan.ratio) {
        for (const std::string& note : ratioNotes_)
            add(note, {NoteRole::Trust, std::nullopt});
        if (std::string note = BeyondRangeNote(measurable_, ratio_, noteSeparator_); !note.empty())
            add(std::move(note), {NoteRole::Trust, ShadedRange::Kind::BeyondRange});
        // The settings are compared for a ratio alone, the one plot that sets the two photographs
        // against each other point by point.
        for (std::string& note : SettingsMismatchNotes(photographSettings(Side::Sample),
                                                       photographSettings(Side::Reference)))
            add(std::move(note), {NoteRole::Trust, std::nullopt});
    }
}

std::vector<ShadedRange> MeasurementSession::shadedRangesFor(const TracePlan& plan) const {
    std::vector<ShadedRange> ranges;
    for (Side side : kBothSides)
        if (plan.uses(side) && loaded(side))
            AddShadedRuns(ranges, spectrum(side), sides_[IndexOf(side)].details, side,
                          !plan.byPixel());
    if (plan.ratio) {
        // The span is as long as the flags the runs are found in, so their indices stay inside it.
        // A ratio belongs to both sides, but a range must name one, and its runs are entered under
        // the sample.
        const std::span<const double> x(ratio_.RatioWavelength.data(), measurable_.beyond.size());
        AddRuns(ranges, measurable_.runs(), x, ShadedRange::Kind::BeyondRange, Side::Sample);
    }
    return ranges;
}

PlotDescription MeasurementSession::makePlot(Trace trace, Abscissa abscissa) {
    // Trace and abscissa are set before the plan is taken, as the plan is made from the stored
    // values. A new trace counts its revision here, before the plot notes its own.
    setTrace(trace);
    setAbscissa(abscissa);
    const TracePlan plan = this->plan();
    const std::vector<std::string> dropped = dropChangedCalibrations();
    // Cleared first, so that a Make Plot which draws nothing leaves no earlier plan behind as the
    // plotted one.
    plotted_.reset();
    PlotDescription plot = describePlot(plan);
    plot.notes.insert(plot.notes.begin(), dropped.begin(), dropped.end());
    // One key is inserted for each dropped calibration, so the notes already described keep their
    // own keys behind them.
    plot.noteKeys.insert(plot.noteKeys.begin(), dropped.size(), NoteKey{NoteRole::Caution, {}});
    if (plot.content)
        plotted_ = plan;
    // The session's own count is taken, not revision(), which adds the Beer-Lambert series: a
    // reading added to the series leaves the plot current. Everything above that can count a
    // change has to come before this line.
    madeRevision_ = revision_;
    // The pixels are still there to look at; the cautions explain an empty or nonsense plot,
    // so they come whatever the trust checks.
    for (std::string& caution : CautionsFor(*this, plan, plot.content.has_value())) {
        plot.notes.push_back(std::move(caution));
        plot.noteKeys.push_back({NoteRole::Caution, std::nullopt});
    }
    // The stored copy is made after the cautions are added, so it equals what the caller gets. It
    // starts with no exports and no peaks used, and is kept even when nothing was drawn.
    made_ = MadePlot{plan, plot, {}, false};
    // Making the same plot again may leave the revision as it was; this count still tells
    // listeners that there is a new one.
    ++plotsMade_;
    return plot;
}

void MeasurementSession::tellListeners() {
    audience_.tell([this] {
        SessionAudience::Snapshot now;
        // Unlike a plot's revision, this one includes the Beer-Lambert series, so a change to its
        // readings shows up as well.
        now.revision = revision();
        now.unsaved = hasUnsavedWork();
        now.fileName = fileName_;
        now.plotsMade = plotsMade_;
        now.exports = made_ ? made_->exports.size() : 0;
        now.peaksUsed = made_ && made_->peaksUsed;
        return now;
    });
}

void MeasurementSession::recordExport(ExportKind kind, std::string path) {
    // Recording an export counts no revision, so it neither makes the plot stale nor marks the
    // measurement as unsaved.
    if (plotIsCurrent() && made_)
        made_->exports.push_back({kind, std::move(path)});
}

void MeasurementSession::recordPeaksUsed() {
    if (plotIsCurrent() && made_)
        made_->peaksUsed = true;
}

PlotDescription MeasurementSession::describePlot(const TracePlan& plan) {
    PlotDescription plot;
    CollectingSink messages(plot.messages);
    for (Side side : kBothSides)
        extract(side, messages);
    // Both sides are extracted by now, even one the plan does not draw, since the ratio reads both
    // spectra and their floors.
    computeRatio(messages);

    const TSpectrum& Sample = spectrum(Side::Sample);
    const TSpectrum& Reference = spectrum(Side::Reference);
    XAxisChange& x = plot.xAxis.emplace();
    if (plan.byPixel()) {
        x.title = "Pixel";
        // Only a side with a picture needs a pixel range; the other one's points may well
        // still be at their start values.
        const bool coincide = (loaded(Side::Reference) && CalibrationPointsCoincide(Reference)) ||
                              (loaded(Side::Sample) && CalibrationPointsCoincide(Sample));
        // With coinciding ends there is no length to scale by, so a fixed axis of 0 to 100 in
        // steps of 20 is given. The content stays empty, which tells makePlot() that nothing was
        // drawn.
        if (coincide) {
            messages.showMessage(kScaleParametersMessage);
            x.min = 0;
            x.span = 100;
            x.increment = 20;
            x.titleShow = false;
            return plot;
        }
        const double length = static_cast<double>(PixelAbscissaSpan(Sample, Reference));
        x.min = 0;
        x.span = length;
        // Five steps cover the axis: a span of 500 gives marks 100 apart.
        x.increment = length / 5;
    } else {
        x.title = "Wavelength (nm)";
        const WavelengthAbscissa range = WavelengthAbscissaOf(Sample, Reference);
        if (range.tooNarrow) {
            messages.showMessage(kWavelengthRangeMessage);
            return plot;
        }
        x.min = range.lo;
        x.span = range.span;
        x.increment = range.increment;
    }

    // Nothing to plot for a side without a picture.
    for (Side side : kBothSides)
        if (lacks(plan, side))
            return plot;

    // Reached only when every side the plan needs has a photograph. The axis range was filled in
    // before that test, so an empty plot still has one.
    x.titleShow = true;
    plot.content = describeContent(plan);
    if (trustChecks()) {
        collectNotes(plan, plot.notes, plot.noteKeys);
        plot.shaded = shadedRangesFor(plan);
    } else {
        // With the checks off the fit notes are still given, and they need as many keys as there
        // are notes.
        plot.notes = fitNotesFor(plan);
        plot.noteKeys.assign(plot.notes.size(), NoteKey{NoteRole::Trust, std::nullopt});
    }
    return plot;
}

PlotContent MeasurementSession::describeContent(const TracePlan& plan) const {
    PlotContent content;
    const TSpectrum& Sample = spectrum(Side::Sample);
    const TSpectrum& Reference = spectrum(Side::Reference);
    // The intensity span is taken over both sides, whichever is drawn. A ratio leaves it unset.
    if (!plan.ratio)
        content.yIntensitySpan =
            static_cast<double>(IntensitySpan(LargestTotal(Sample, Reference)));
    content.roles = plan.roles;
    const Trace trace = plan.trace;
    const Abscissa abscissa = plan.drawn;

    // The series have fixed places: 0 to 3 are the sample's red, green, blue and total, and 4 to 7
    // the reference's. A side that is not drawn leaves its places empty, and a ratio uses place 0.
    auto sampleChannels = std::span<PlotSeries, 4>(content.series.data(), 4);
    auto referenceChannels = std::span<PlotSeries, 4>(content.series.data() + 4, 4);
    switch (trace) {
    case Trace::SampleIntensity:
        FeedIntensities(sampleChannels, Sample, abscissa);
        break;
    case Trace::ReferenceIntensity:
        FeedIntensities(referenceChannels, Reference, abscissa);
        break;
    case Trace::BothIntensities:
        FeedIntensities(sampleChannels, Sample, abscissa);
        FeedIntensities(referenceChannels, Reference, abscissa);
        break;
    case Trace::Transmittance:
    case Trace::Absorbance: {
        // Transmittance and absorbance always lie at their wavelengths.
        const auto x = FirstPoints(ratio_.RatioWavelength, ratio_.RatioCount);
        const auto& values =
            trace == Trace::Transmittance ? ratio_.Transmittance : ratio_.Absorbance;
        // Cut to the length of X, so that the ratio's curve has no value without a wavelength.
        const auto y = FirstPoints(values, static_cast<int32_t>(x.size()));
        content.series[0].x.assign(x.begin(), x.end());
        content.series[0].y.assign(y.begin(), y.end());
        break;
    }
    }
    return content;
}

} // namespace prismara
