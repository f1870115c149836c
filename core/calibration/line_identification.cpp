// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_identification.h"

#include "calibration_rules.h"
#include "colour_witness.h"
#include "degree_choice.h"
#include "line_check.h"
#include "line_snapping.h"
#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace prismara {

namespace {

// The strongest peaks tried as anchors: enough for every lamp's main lines, few enough that
// the pairs stay cheap.
constexpr std::size_t kAnchorPeaks = 14;
constexpr std::size_t kMatchedPeaks = 40;
constexpr std::size_t kCurvedAnchorPeaks = 6;
constexpr double kAnchorStrength = 0.4;
// How far from the winner's fit a blend's parts are looked for, each on its own peak.
constexpr double kBlendReach = 3.0; // nm
// Lines at least this strong are expected to show; a candidate that puts one inside the band
// with no peak there loses half its strength.
constexpr double kExpectedStrength = 0.5;
constexpr double kMissingPenalty = 0.5;
constexpr std::size_t kExplainedPeaks = 5;
constexpr double kUnexplainedPenalty = 0.5;
// A line of strength s is expected on a peak at least kFaintestShare x s as prominent as the
// band's most prominent; on a fainter one it counts in proportion.
constexpr double kFaintestShare = 0.25;
// A line is never matched to a peak with less than half the prominence expected of it: a
// faint bump (noise, a ripple) must not be the check that makes a reading look sure.
constexpr double kLeastCredibility = 0.5;
// A prism's dispersion changes more than a grating's; beyond this even a prism is not tried.
constexpr double kLargestPrismChange = 12.0;
// A prism's dispersion changes several-fold along the visible band; a reading that changes
// less is no evidence of one.
constexpr double kLeastPrismChange = 3.0;
// How far a typed end may lie from the identified one and still count as a hint for it.
constexpr double kHintReach = 20.0;         // nm
constexpr double kHintReachFraction = 0.20; // of the typed span

// Line-like peaks. A lamp's lines all have the width the spectroscope gives a single
// wavelength, so the band's sharpest strong peak (one at least kStrongShare as prominent as
// the strongest, at least kLeastLineWidth points wide, since a one-point spike is noise) sets
// the scale: a peak counts as a line when it is at most kLineWidthFactor as wide as that one
// (phosphor bands and blends are up to about twice as wide as a mercury line), or
// kClippedLineWidthFactor for a peak with a clipped point, whose top is cut flat and widened.
// A band whose strongest peak is no line, or whose sharpest strong peak spans more than
// kWidestLineShare of the band, has no lamp lines: a bulb, a dye or an LED gives such humps
// tens of nm wide; lamp lines measured on phone, webcam and spectroscope photographs span at
// most about 4.5 % of their band (most about 2 %).
constexpr double kStrongShare = 0.25;
constexpr double kLeastLineWidth = 1.5; // points
constexpr double kLineWidthFactor = 3.0;
constexpr double kClippedLineWidthFactor = 4.5;
constexpr double kWidestLineShare = 0.08;
// A fit of degree 1 through three lines has a single check, which three bumps of any band can
// pass; it needs a fourth line unless this many of its lines have the colour their wavelength
// gives in every camera.
constexpr int kConfirmingColours = 2;
// The second pass: a left-out line is taken on a weaker peak (WeakLineSearch) within its
// landing reach of where the fit puts it, if that peak is line-like and no other line's.
constexpr int kLargestSecondPassRounds = 6;
constexpr char kGratingProblem[] = "grating";
// A peak's place is known to about kPlaceErrorShare x its width x noise / prominence points
// (the scatter of a Gaussian's centre found from a few noisy points) plus kLeastPlaceError
// points (the sampling's own bias); a clipped top, cut flat, to kClippedPlaceError of its
// width more; and never better than kPeakPositionError: a photograph's compression and a
// line's shape move a top by about that much, and a fit that trusted one line far more than
// another would follow the first line's error instead of the second line.
constexpr double kPlaceErrorShare = 1.0;
constexpr double kLeastPlaceError = 0.05;   // points
constexpr double kClippedPlaceError = 0.05; // of the width
// A peak at least kCrowdingShare as prominent within kCrowdedReach x the line's width pulls
// its top by up to a quarter of that width (two Gaussian lines 1.5 to 2 widths apart).
constexpr double kCrowdingShare = 0.2;
constexpr double kCrowdedReach = 2.0;
constexpr double kCrowdedPull = 0.25; // of the width

struct Candidate {
    DispersionFit fit;
    std::vector<int> peakOf; // per line, the peak's index or -1
    double score = 0;
    int fittedCount = 0;
    bool grating = false;           // behaves as a grating's between its outermost lines
    double change = 0;              // of the dispersion there (ChangeWithin)
    ColourWitness::Reading colours; // what the camera's colours say of it
};

bool ClippedAt(const BandColours* colours, const Peak& p) {
    if (!colours)
        return false;
    for (std::size_t i = p.first; i <= p.last && i < colours->clipped.size(); ++i)
        if (colours->clipped[i])
            return true;
    return false;
}

// The line-like peaks of a band's peaks (strongest first), or nothing when the band has no
// lamp lines at all; see kStrongShare.
std::optional<std::vector<Peak>> LineLikePeaks(const std::vector<Peak>& peaks,
                                               const BandColours* colours, int64_t count,
                                               double& lineWidth) {
    lineWidth = kLeastLineWidth;
    if (peaks.empty())
        return peaks;
    const double strongest = peaks.front().prominence;
    std::optional<double> sharpest, sharpestUnclipped;
    const auto last = static_cast<std::size_t>(std::max<int64_t>(count - 1, 0));
    for (const Peak& p : peaks) {
        // A line cut by the band's end shows half its width.
        if (p.prominence < kStrongShare * strongest || p.width < kLeastLineWidth || p.first == 0 ||
            p.last >= last)
            continue;
        sharpest = std::min(sharpest.value_or(p.width), p.width);
        if (!ClippedAt(colours, p))
            sharpestUnclipped = std::min(sharpestUnclipped.value_or(p.width), p.width);
    }
    // Clipped lines are widened, so the scale is an unclipped line's where there is one.
    const double scale = sharpestUnclipped.value_or(sharpest.value_or(kLeastLineWidth));
    lineWidth = std::max(scale, kLeastLineWidth);
    auto lineLike = [&](const Peak& p) {
        return p.width <= (ClippedAt(colours, p) ? kClippedLineWidthFactor : kLineWidthFactor) *
                              std::max(scale, kLeastLineWidth);
    };
    if (!lineLike(peaks.front()) ||
        std::min(scale, sharpest.value_or(scale)) > kWidestLineShare * static_cast<double>(count))
        return std::nullopt;
    std::vector<Peak> kept;
    for (const Peak& p : peaks)
        if (lineLike(p))
            kept.push_back(p);
    return kept;
}

class Identifier {
public:
    explicit Identifier(const IdentificationRequest& request)
        : request_(request), count_(static_cast<int64_t>(request.series.size())) {
        groups_ = LineGroups(request.lines);
        std::sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) {
            return LineOfGroup(a).wavelength < LineOfGroup(b).wavelength;
        });
        for (const auto& group : groups_)
            lines_.push_back(LineOfGroup(group));
    }

    LineIdentification run();

private:
    double reach(const CalibrationLine& line, const DispersionFit& fit, double index) const;
    double credibility(const CalibrationLine& line, const Peak& peak) const {
        const double relative = peak.prominence / peaks_.front().prominence;
        return std::min(1.0, relative / (kFaintestShare * std::max(line.strength, 0.01)));
    }
    std::vector<int> match(const DispersionFit& fit, double looseFrom1, double looseFrom2,
                           bool loose) const;
    std::optional<DispersionFit> fitThrough(const std::vector<int>& peakOf, int degree) const;
    int fittedCount(const std::vector<int>& peakOf) const;
    std::optional<Candidate> refine(DispersionFit start, double anchor1, double anchor2,
                                    int largestDegree = 2) const;
    double score(const DispersionFit& fit, const std::vector<int>& peakOf) const;
    bool withinHint(const DispersionFit& fit) const;
    LineIdentification refuse(LineIdentification result, std::string why) const;
    std::string describe(const Candidate& c) const;
    std::string hintRefusal(const Candidate* best) const;
    std::vector<IdentifiedLine> linesOf(const Candidate& c) const;
    std::vector<IdentifiedLine> resolveBlends(const Candidate& c) const;
    void addWeakLines(std::vector<IdentifiedLine>& lines, const Candidate& winner) const;
    std::vector<LinePosition> fittedFor(const std::vector<IdentifiedLine>& lines, int degree) const;
    void chooseFitted(std::vector<IdentifiedLine>& lines, int degree) const;
    double placeError(const Peak& peak, const DispersionFit& fit) const;
    std::string fitAndCheck(LineIdentification& result, int degree) const;
    std::string evenlyWeightedProblem(const std::vector<IdentifiedLine>& lines,
                                      const std::vector<bool>& fittable, int degree) const;
    // The lines a fit of this degree needs for its check: degree + 2, and 4 for a straight
    // line unless the camera's colours confirm the winner's lines.
    int needed(int degree) const { return degree == 1 && !coloursConfirm_ ? 4 : degree + 2; }

    const IdentificationRequest& request_;
    int64_t count_;
    std::vector<std::vector<const SpectralLine*>> groups_; // each line's parts
    std::vector<CalibrationLine> lines_;
    std::vector<Peak> peaks_;    // inside the band (not on its first or last points)
    std::vector<bool> credible_; // line k on peak j, at k * peaks_.size() + j
    std::optional<ColourWitness> witness_;
    double lineWidth_ = kLeastLineWidth; // points: the band's sharpest strong line's width
    double noise_ = 0;                   // of the series (RobustNoise)
    bool coloursConfirm_ = false;        // the winner's lines, kConfirmingColours of them
};

// Whether two readings put some point of the band more than kLargestLandingReach apart.
bool ReadDifferently(const DispersionFit& a, const DispersionFit& b) {
    const double last = static_cast<double>(a.pointCount - 1);
    for (int k = 0; k <= 64; ++k) {
        const double at = last * k / 64;
        if (std::fabs(FittedWavelength(a, at) - FittedWavelength(b, at)) > kLargestLandingReach)
            return true;
    }
    return false;
}

bool Conflicts(const Candidate& a, const Candidate& b) {
    for (std::size_t k = 0; k < a.peakOf.size(); ++k) {
        const int pa = a.peakOf[k], pb = b.peakOf[k];
        if (pa >= 0 && pb >= 0 && pa != pb)
            return true;
        if (pa >= 0 && pb < 0) {
            // The line is left out by b: a conflict only when b gives its peak to another line.
            if (std::find(b.peakOf.begin(), b.peakOf.end(), pa) != b.peakOf.end())
                return true;
        }
        if (pb >= 0 && pa < 0 && std::find(a.peakOf.begin(), a.peakOf.end(), pb) != a.peakOf.end())
            return true;
    }
    return false;
}

double Reach(double dispersion, double uncertainty) {
    return std::min(std::max(kLandingReach, kLandingReachPoints * std::fabs(dispersion)),
                    kLargestLandingReach) +
           uncertainty;
}

double Dispersion(const DispersionFit& fit, double index) {
    return FittedWavelength(fit, index + 0.5) - FittedWavelength(fit, index - 0.5);
}

// Whether the fit rises over the run, checked at a few dozen places (quick, for candidates).
bool RisesRoughly(const DispersionFit& fit) {
    const double last = static_cast<double>(fit.pointCount - 1);
    for (int k = 0; k <= 32; ++k)
        if (!(Dispersion(fit, last * k / 32) > 0))
            return false;
    return true;
}

// The largest over the smallest dispersion between two points of the run, at a few places;
// 0 when it does not rise there.
double ChangeWithin(const DispersionFit& fit, double from, double to) {
    const double last = static_cast<double>(fit.pointCount - 1);
    double lowest = 0, highest = 0;
    for (int k = 0; k <= 16; ++k) {
        const double d = Dispersion(fit, std::clamp(from + (to - from) * k / 16, 0.5, last - 0.5));
        lowest = k == 0 ? d : std::min(lowest, d);
        highest = k == 0 ? d : std::max(highest, d);
    }
    return lowest > 0 ? highest / lowest : 0.0;
}

DispersionFit Straight(double index1, double wavelength1, double index2, double wavelength2,
                       int64_t count) {
    const double slope = (wavelength2 - wavelength1) / (index2 - index1);
    const double m = (static_cast<double>(count) - 1) / 2;
    const double atMiddle = wavelength1 + slope * (m - index1);
    return {1, {atMiddle, slope * m}, count, {}, {}};
}

double Identifier::reach(const CalibrationLine& line, const DispersionFit& fit,
                         double index) const {
    return Reach(Dispersion(fit, index), line.uncertainty);
}

// Each line's nearest peak within reach, one line to a peak (the nearest pairs first). With
// `loose`, the reach grows with the distance from the nearer anchor wavelength, as a bend the
// straight guess lacks would.
std::vector<int> Identifier::match(const DispersionFit& fit, double anchor1, double anchor2,
                                   bool loose) const {
    struct Pair {
        double distance;
        int line, peak;
    };
    std::vector<Pair> pairs;
    pairs.reserve(lines_.size() * 4);
    std::vector<double> at(peaks_.size()), dispersion(peaks_.size());
    for (std::size_t j = 0; j < peaks_.size(); ++j) {
        at[j] = FittedWavelength(fit, peaks_[j].position);
        dispersion[j] = loose ? 0.0 : Dispersion(fit, peaks_[j].position);
    }
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const CalibrationLine& line = lines_[k];
        const double fromAnchor =
            std::min(std::fabs(line.wavelength - anchor1), std::fabs(line.wavelength - anchor2));
        const double limit = loose ? std::min(3.0 + 0.08 * fromAnchor, 15.0) + line.uncertainty
                                   : kLargestLandingReach + line.uncertainty;
        for (std::size_t j = 0; j < peaks_.size(); ++j) {
            const double distance = std::fabs(at[j] - line.wavelength);
            if (distance > limit || !credible_[k * peaks_.size() + j])
                continue;
            if (loose || distance <= Reach(dispersion[j], line.uncertainty))
                pairs.push_back({distance, static_cast<int>(k), static_cast<int>(j)});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.line < b.line);
    });
    std::vector<int> peakOf(lines_.size(), -1);
    std::vector<bool> taken(peaks_.size(), false);
    for (const Pair& p : pairs) {
        if (peakOf[static_cast<std::size_t>(p.line)] >= 0 ||
            taken[static_cast<std::size_t>(p.peak)])
            continue;
        peakOf[static_cast<std::size_t>(p.line)] = p.peak;
        taken[static_cast<std::size_t>(p.peak)] = true;
    }
    // Lines must keep the order of their peaks: drop any pair that crosses another.
    for (std::size_t k = 0; k < lines_.size(); ++k)
        for (std::size_t l = k + 1; l < lines_.size(); ++l)
            if (peakOf[k] >= 0 && peakOf[l] >= 0 &&
                peaks_[static_cast<std::size_t>(peakOf[k])].position >=
                    peaks_[static_cast<std::size_t>(peakOf[l])].position)
                peakOf[lines_[k].strength < lines_[l].strength ? k : l] = -1;
    return peakOf;
}

int Identifier::fittedCount(const std::vector<int>& peakOf) const {
    int n = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        n += peakOf[k] >= 0 && !lines_[k].patternOnly;
    return n;
}

std::optional<DispersionFit> Identifier::fitThrough(const std::vector<int>& peakOf,
                                                    int degree) const {
    std::vector<LinePosition> positions;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        if (peakOf[k] >= 0 && !lines_[k].patternOnly)
            positions.push_back({peaks_[static_cast<std::size_t>(peakOf[k])].position,
                                 lines_[k].wavelength, lines_[k].uncertainty});
    degree = std::min(degree, static_cast<int>(positions.size()) - 1);
    if (degree < 1)
        return std::nullopt;
    return SolveDispersion(positions, degree, count_);
}

double Identifier::score(const DispersionFit& fit, const std::vector<int>& peakOf) const {
    const double first = FittedWavelength(fit, 2.0);
    const double last = FittedWavelength(fit, static_cast<double>(count_ - 3));
    const double strongest = peaks_.front().prominence;
    double total = 0;

    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const CalibrationLine& line = lines_[k];
        if (peakOf[k] >= 0) {
            // A line counts fully on its place and less the further the fit leaves it, so
            // of two readings that land the same lines the truer one wins.
            const double at = peaks_[static_cast<std::size_t>(peakOf[k])].position;
            const double miss =
                (line.wavelength - FittedWavelength(fit, at)) / reach(line, fit, at);
            // A strong line on a faint peak is more likely noise than the line.
            const double closeness = std::exp(-miss * miss) *
                                     credibility(line, peaks_[static_cast<std::size_t>(peakOf[k])]);
            total += line.strength * closeness;
            // A strong line far off its peak is as good as missing.
            if (line.strength >= kExpectedStrength)
                total -= kMissingPenalty * line.strength * (1 - closeness);
        } else if (line.strength >= kExpectedStrength && line.wavelength > first &&
                   line.wavelength < last) {
            total -= kMissingPenalty * line.strength;
        }
    }
    // The band's most prominent peaks are what a reading must explain first: each of them left
    // without a line costs in proportion to its prominence.
    for (std::size_t j = 0; j < std::min(kExplainedPeaks, peaks_.size()); ++j)
        if (std::find(peakOf.begin(), peakOf.end(), static_cast<int>(j)) == peakOf.end())
            total -= kUnexplainedPenalty * peaks_[j].prominence / strongest;
    return total;
}

// From a straight guess through two anchors: match loosely, fit, match again loosely around
// the fit, then tightly twice; the identification's fit is of degree 2 at most (a grating's
// gentle bend), of degree 1 while only two or three lines hold it.
std::optional<Candidate> Identifier::refine(DispersionFit fit, double anchor1, double anchor2,
                                            int largestDegree) const {
    std::vector<int> peakOf = match(fit, anchor1, anchor2, true);
    for (int round = 0; round < 4; ++round) {
        const int n = fittedCount(peakOf);
        if (n < 2)
            return std::nullopt;
        auto next = fitThrough(peakOf, std::min(largestDegree, n >= 4 ? n - 2 : 1));
        if (!next || !RisesRoughly(*next))
            return std::nullopt;
        fit = std::move(*next);
        std::vector<int> again = match(fit, anchor1, anchor2, round == 0);
        if (again == peakOf && round > 0)
            break;
        peakOf = std::move(again);
    }
    const int n = fittedCount(peakOf);
    if (n < 2)
        return std::nullopt;
    Candidate c;
    c.fit = std::move(fit);
    c.peakOf = std::move(peakOf);
    c.fittedCount = n;
    c.score = score(c.fit, c.peakOf);
    // A candidate is judged where its lines hold it: beyond the outermost ones its curve is
    // extrapolated, and the final fit's checks look there.
    double from = static_cast<double>(count_ - 1), to = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        if (c.peakOf[k] >= 0) {
            from = std::min(from, peaks_[static_cast<std::size_t>(c.peakOf[k])].position);
            to = std::max(to, peaks_[static_cast<std::size_t>(c.peakOf[k])].position);
        }
    c.change = ChangeWithin(c.fit, from, to);
    if (witness_) {
        std::vector<std::pair<std::size_t, double>> placed;
        for (std::size_t k = 0; k < lines_.size(); ++k)
            // A pattern's humps are several lines: only single lines and blends are judged.
            if (c.peakOf[k] >= 0 && !lines_[k].patternOnly)
                placed.emplace_back(static_cast<std::size_t>(c.peakOf[k]), lines_[k].wavelength);
        c.colours = witness_->judge(placed);
    }
    const double blue = FittedWavelength(c.fit, 0);
    const double red = FittedWavelength(c.fit, static_cast<double>(count_ - 1));
    c.grating = RisesRoughly(c.fit) && blue >= kLowestFittedWavelength && red <= kMaxWavelength &&
                c.change > 0 && c.change <= kLargestDispersionChange;
    return c;
}

bool Identifier::withinHint(const DispersionFit& fit) const {
    if (!request_.hint)
        return true;
    const TypedEnds& typed = *request_.hint;
    const double reach = kHintReach + kHintReachFraction * std::fabs(typed.red - typed.blue);
    return std::fabs(FittedWavelength(fit, 0) - typed.blue) <= reach &&
           std::fabs(FittedWavelength(fit, static_cast<double>(count_ - 1)) - typed.red) <= reach;
}

// A reading in words: where it puts the band's ends and how many lines it fits.
std::string Identifier::describe(const Candidate& c) const {
    const std::string ends =
        "the band's ends at " + FormatFixed(FittedWavelength(c.fit, 0), 1) + " and " +
        FormatFixed(FittedWavelength(c.fit, static_cast<double>(count_ - 1)), 1) + " nm";
    const char* what = request_.kind == LineKind::Emission ? "lines" : "dips";
    if (c.fittedCount < 3)
        return std::string("a reading with only two ") + what + " putting " + ends;
    return "a reading of " + FormatInteger(c.fittedCount) + " " + what + " putting " + ends;
}

std::string Identifier::hintRefusal(const Candidate* best) const {
    std::string why = kNoReadingMatchesHintMessage;
    if (best)
        why += ": the best is " + describe(*best);
    return why + ".  Check the typed ends, or identify the lines without them.";
}

LineIdentification Identifier::refuse(LineIdentification result, std::string why) const {
    result.refusal = std::move(why);
    result.fit = {};
    result.fit.error = result.refusal;
    return result;
}

// A line on its peak, with its residual under the candidate's fit.
IdentifiedLine Placed(const CalibrationLine& line, const Peak& peak, const DispersionFit& fit) {
    IdentifiedLine placed;
    placed.label = line.label;
    placed.wavelength = line.wavelength;
    placed.uncertainty = line.uncertainty;
    placed.strength = line.strength;
    placed.fitted = !line.patternOnly;
    placed.peak = peak;
    placed.residual = line.wavelength - FittedWavelength(fit, peak.position);
    return placed;
}

std::vector<IdentifiedLine> Identifier::linesOf(const Candidate& c) const {
    std::vector<IdentifiedLine> found;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        if (const int j = c.peakOf[k]; j >= 0)
            found.push_back(Placed(lines_[k], peaks_[static_cast<std::size_t>(j)], c.fit));
    return found;
}

// The winner's lines with each blend it found used part by part where the band shows a
// separate peak for each part at the true spacing (and no other line holds those peaks).
std::vector<IdentifiedLine> Identifier::resolveBlends(const Candidate& c) const {
    std::vector<IdentifiedLine> found;
    const WavelengthGuess guess = [&c](double index) { return FittedWavelength(c.fit, index); };
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const int j = c.peakOf[k];
        if (j < 0)
            continue;
        const CalibrationLine& line = lines_[k];
        const auto& parts = groups_[k];
        if (parts.size() > 1) {
            if (const auto separate = SeparatePeaks(parts, peaks_, guess, kBlendReach)) {
                bool free = true;
                for (std::size_t p : *separate)
                    for (std::size_t other = 0; other < lines_.size(); ++other)
                        free = free && (other == k || c.peakOf[other] != static_cast<int>(p));
                if (free) {
                    for (std::size_t q = 0; q < parts.size(); ++q)
                        found.push_back(Placed(LineOfGroup(std::span(&parts[q], 1)),
                                               peaks_[(*separate)[q]], c.fit));
                    continue;
                }
            }
        }
        found.push_back(Placed(line, peaks_[static_cast<std::size_t>(j)], c.fit));
    }
    return found;
}

// The lines a fit of this degree goes through: every sharp line, and broader features only
// while the sharp lines the blind search found leave the fit without its check (the most
// precise first). Before
// chooseFitted, `fitted` marks the lines that may be fitted at all (not pattern alone).
std::vector<bool> FittedMask(const std::vector<IdentifiedLine>& lines, int needed) {
    std::vector<bool> mask(lines.size(), false);
    std::vector<std::size_t> features;
    int count = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].fitted)
            continue;
        if (lines[k].uncertainty <= kSharpLineUncertainty && !lines[k].crowded) {
            mask[k] = true;
            // A line found only where the fit put it improves the fit but is no check of it.
            count += !lines[k].weak;
        } else if (!lines[k].weak) {
            features.push_back(k);
        }
    }
    std::stable_sort(features.begin(), features.end(), [&](std::size_t a, std::size_t b) {
        return std::hypot(lines[a].uncertainty, lines[a].placeError) <
               std::hypot(lines[b].uncertainty, lines[b].placeError);
    });
    for (std::size_t k : features) {
        if (count >= needed)
            break;
        mask[k] = true;
        ++count;
    }
    return mask;
}

// The fitted lines of FittedMask that check the fit: those the blind search found.
int CheckingLines(const std::vector<IdentifiedLine>& lines, int needed) {
    const std::vector<bool> mask = FittedMask(lines, needed);
    int count = 0;
    for (std::size_t k = 0; k < lines.size(); ++k)
        count += mask[k] && !lines[k].weak;
    return count;
}

std::vector<LinePosition> Identifier::fittedFor(const std::vector<IdentifiedLine>& lines,
                                                int degree) const {
    const std::vector<bool> mask = FittedMask(lines, needed(degree));
    std::vector<LinePosition> positions;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (mask[k])
            positions.push_back({lines[k].peak.position, lines[k].wavelength, lines[k].uncertainty,
                                 lines[k].placeError});
    return positions;
}

void Identifier::chooseFitted(std::vector<IdentifiedLine>& lines, int degree) const {
    const std::vector<bool> mask = FittedMask(lines, needed(degree));
    for (std::size_t k = 0; k < lines.size(); ++k)
        lines[k].fitted = mask[k];
}

double Identifier::placeError(const Peak& peak, const DispersionFit& fit) const {
    double points = kLeastPlaceError;
    if (peak.prominence > 0)
        points += kPlaceErrorShare * peak.width * noise_ / peak.prominence;
    if (ClippedAt(request_.colours, peak))
        points += kClippedPlaceError * peak.width;
    return std::max(points * std::fabs(Dispersion(fit, peak.position)), kPeakPositionError);
}

// The point where the fit puts a wavelength, when the band holds it.
std::optional<double> IndexOf(const DispersionFit& fit, double wavelength) {
    const double last = static_cast<double>(fit.pointCount - 1);
    if (!(FittedWavelength(fit, 0) < wavelength && wavelength < FittedWavelength(fit, last)))
        return std::nullopt;
    return IndexOfWavelength(fit, wavelength);
}

void Identifier::addWeakLines(std::vector<IdentifiedLine>& lines, const Candidate& winner) const {
    const std::vector<Peak> weak = FindLinePeaks(request_.series, request_.kind, WeakLineSearch());
    std::vector<bool> present(lines_.size());
    for (std::size_t k = 0; k < lines_.size(); ++k)
        present[k] = winner.peakOf[k] >= 0;
    DispersionFit fit = winner.fit;
    auto taken = [&](const Peak& p) {
        for (const IdentifiedLine& line : lines)
            if (std::fabs(line.peak.position - p.position) < std::max(2.0, lineWidth_))
                return true;
        return false;
    };
    auto usable = [&](const Peak& p) {
        const double widest =
            (ClippedAt(request_.colours, p) ? kClippedLineWidthFactor : kLineWidthFactor) *
            lineWidth_;
        // A top cut by the band's end is no line's.
        return p.first > 0 && p.last + 1 < static_cast<std::size_t>(count_) && p.position >= 2.0 &&
               p.position <= static_cast<double>(count_ - 3) && p.width >= kLeastLineWidth &&
               p.width <= widest && !taken(p);
    };
    for (int round = 0; round < kLargestSecondPassRounds; ++round) {
        const int largest = request_.degree == kAutoDegree ? 2 : request_.degree;
        for (IdentifiedLine& line : lines)
            line.placeError = placeError(line.peak, fit);
        std::vector<LinePosition> through = fittedFor(lines, largest);
        const int degree = std::min(largest, static_cast<int>(through.size()) - 2);
        if (degree >= 1)
            if (auto next = SolveDispersion(through, degree, count_); next && RisesRoughly(*next))
                fit = std::move(*next);
        const WavelengthGuess guess = [&fit](double index) { return FittedWavelength(fit, index); };
        bool added = false;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            const CalibrationLine& line = lines_[k];
            if (present[k] || line.patternOnly)
                continue;
            const auto at = IndexOf(fit, line.wavelength);
            if (!at || *at < 1.0 || *at > static_cast<double>(count_ - 2))
                continue;
            const auto& parts = groups_[k];
            if (parts.size() > 1) {
                if (const auto separate = SeparatePeaks(parts, weak, guess, kBlendReach)) {
                    bool free = true;
                    for (std::size_t p : *separate)
                        free = free && usable(weak[p]);
                    if (free) {
                        for (std::size_t q = 0; q < parts.size(); ++q) {
                            lines.push_back(Placed(LineOfGroup(std::span(&parts[q], 1)),
                                                   weak[(*separate)[q]], fit));
                            lines.back().weak = true;
                        }
                        present[k] = added = true;
                        continue;
                    }
                }
            }
            const Peak* nearest = nullptr;
            double nearestDistance = 0;
            for (const Peak& p : weak) {
                const double distance =
                    std::fabs(FittedWavelength(fit, p.position) - line.wavelength);
                if (distance > Reach(Dispersion(fit, p.position), line.uncertainty) || !usable(p))
                    continue;
                if (!nearest || distance < nearestDistance) {
                    nearest = &p;
                    nearestDistance = distance;
                }
            }
            if (nearest) {
                lines.push_back(Placed(line, *nearest, fit));
                lines.back().weak = true;
                present[k] = added = true;
            }
        }
        std::sort(lines.begin(), lines.end(), [](const IdentifiedLine& a, const IdentifiedLine& b) {
            return a.wavelength < b.wavelength;
        });
        if (!added)
            break;
    }
    for (IdentifiedLine& line : lines) {
        line.placeError = placeError(line.peak, fit);
        const double reach = kCrowdedReach * std::max(line.peak.width, lineWidth_);
        for (const Peak& p : weak)
            if (std::fabs(p.position - line.peak.position) > 1.0 &&
                std::fabs(p.position - line.peak.position) < reach &&
                p.prominence >= kCrowdingShare * line.peak.prominence)
                line.crowded = true;
        if (line.crowded)
            line.placeError =
                std::hypot(line.placeError, kCrowdedPull * line.peak.width *
                                                std::fabs(Dispersion(fit, line.peak.position)));
    }
}

// Fits the fitted lines at this degree into `result`: "" when the fit holds, kGratingProblem
// when it is no grating's, otherwise why the lines do not lie on it.
std::string Identifier::fitAndCheck(LineIdentification& result, int degree) const {
    const char* what = request_.kind == LineKind::Emission ? "lines" : "dips";
    result.fit = FitDispersion(result.positions(), degree, count_);
    if (!result.fit.ok())
        return result.fit.error;
    double surest = 0;
    for (const LinePosition& line : result.positions())
        surest = surest > 0 ? std::min(surest, LineError(line)) : LineError(line);
    for (IdentifiedLine& line : result.lines) {
        const double error =
            LineError({line.peak.position, line.wavelength, line.uncertainty, line.placeError});
        line.weight = line.fitted ? (surest / error) * (surest / error) : 0.0;
    }
    std::size_t r = 0;
    for (IdentifiedLine& line : result.lines)
        line.residual =
            line.fitted ? result.fit.residuals[r++]
                        : line.wavelength - FittedWavelength(*result.fit.fit, line.peak.position);
    if (!GratingFitProblem(*result.fit.fit).empty())
        return kGratingProblem;
    // A feature fitted for the check may lie off by its own spread: its residual counts at a
    // sharp line's share of it.
    bool tooFar = false;
    double sumOfSquares = 0;
    int fitted = 0;
    for (const IdentifiedLine& line : result.lines) {
        if (!line.fitted)
            continue;
        ++fitted;
        const double share =
            std::min(1.0, kSharpLineUncertainty / std::max(line.uncertainty, 1e-9));
        tooFar = tooFar || std::fabs(line.residual) * share > kLargestLineResidual;
        sumOfSquares += line.residual * share * line.residual * share;
    }
    const double freedom = static_cast<double>(fitted - degree - 1);
    if (tooFar || (freedom > 0 && std::sqrt(sumOfSquares / freedom) > kLargestLineRms))
        return "The " + std::string(what) + " do not lie on a curve of degree " +
               FormatInteger(degree) +
               (degree < 3 ? ": try degree " + FormatInteger(degree + 1) + "."
                           : ": check that the lamp is the one chosen.");
    return {};
}

// However its lines are weighted, a reading must also hold when every line the blind search
// placed (features too) is fitted at the usual weights: otherwise a broad feature's weight
// lets a few noise bumps on a continuum pass for a lamp.
std::string Identifier::evenlyWeightedProblem(const std::vector<IdentifiedLine>& lines,
                                              const std::vector<bool>& fittable, int degree) const {
    std::vector<LinePosition> all;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (fittable[k] && !lines[k].weak)
            all.push_back({lines[k].peak.position, lines[k].wavelength, lines[k].uncertainty});
    if (all.size() < static_cast<std::size_t>(degree) + 2)
        return {};
    const DispersionFitResult fit = FitDispersion(all, degree, count_);
    double largest = 0;
    for (double r : fit.residuals)
        largest = std::max(largest, std::fabs(r));
    if (fit.ok() && largest <= kLargestLineResidual && fit.rms && *fit.rms <= kLargestLineRms)
        return {};
    const char* what = request_.kind == LineKind::Emission ? "lines" : "dips";
    return "The " + std::string(what) + " do not lie on a curve of degree " +
           FormatInteger(degree) +
           (degree < 3 ? ": try degree " + FormatInteger(degree + 1) + "."
                       : ": check that the lamp is the one chosen.");
}

LineIdentification Identifier::run() {
    LineIdentification result;
    const bool automatic = request_.degree == kAutoDegree;
    // The fewest lines any degree asks for, when the lines choose it.
    const int degree = automatic ? 1 : request_.degree;
    if (!automatic && !IsFitDegree(degree))
        return refuse(std::move(result), kFitDegreeMessage);
    noise_ = RobustNoise(request_.series);
    result.peaks = FindLinePeaks(request_.series, request_.kind, LampLineSearch());
    const BandColours* colours =
        request_.colours && request_.colours->complete(request_.series.size()) ? request_.colours
                                                                               : nullptr;
    std::vector<Peak> searched = result.peaks;
    // Dark lines on a bright band are not judged by width: sunlight's dips crowd and merge.
    if (request_.kind == LineKind::Emission) {
        auto lineLike = LineLikePeaks(result.peaks, colours, count_, lineWidth_);
        if (!lineLike)
            return refuse(std::move(result), kNoLampLinesMessage);
        searched = std::move(*lineLike);
    }
    // Lines are matched to the strongest peaks only, and never to a top that reaches the band's
    // first or last point, where a rising or falling edge makes a false one.
    for (const Peak& p : searched)
        if (p.position >= 1.0 && p.position <= static_cast<double>(count_ - 2) && p.first > 0 &&
            p.last + 1 < static_cast<std::size_t>(count_) && peaks_.size() < kMatchedPeaks)
            peaks_.push_back(p);
    if (colours && request_.kind == LineKind::Emission)
        witness_.emplace(*colours, peaks_);
    credible_.resize(lines_.size() * peaks_.size());
    for (std::size_t k = 0; k < lines_.size(); ++k)
        for (std::size_t j = 0; j < peaks_.size(); ++j)
            credible_[k * peaks_.size() + j] =
                credibility(lines_[k], peaks_[j]) >= kLeastCredibility;
    const std::string neededText = FormatInteger(degree + 2);
    const char* what = request_.kind == LineKind::Emission ? "lines" : "dips";
    if (count_ < 8 || peaks_.size() < static_cast<std::size_t>(degree + 2))
        return refuse(std::move(result),
                      "Only " + FormatInteger(peaks_.size()) + " " + what +
                          " stand out in the band, and a fit of degree " + FormatInteger(degree) +
                          " needs " + neededText +
                          " (one to check it): make the band cover the whole spectrum, expose "
                          "so the " +
                          what + " show clearly, or choose a lower degree.");

    // Anchors: the strongest peaks, taken in pairs against every pair of the set's lines.
    std::vector<std::size_t> anchors;
    for (std::size_t j = 0; j < peaks_.size() && anchors.size() < kAnchorPeaks; ++j)
        anchors.push_back(j);
    const double length = static_cast<double>(count_ - 1);
    // Lines anchor a reading only where a camera records them well (all of a short list).
    std::vector<std::size_t> lineAnchors;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        if (lines_[k].strength >= kAnchorStrength)
            lineAnchors.push_back(k);
    if (lineAnchors.size() < 3) {
        lineAnchors.resize(lines_.size());
        for (std::size_t k = 0; k < lines_.size(); ++k)
            lineAnchors[k] = k;
    }
    std::vector<Candidate> candidates;
    std::set<std::vector<int>> seen;
    for (std::size_t a = 0; a < anchors.size(); ++a) {
        for (std::size_t b = 0; b < anchors.size(); ++b) {
            const Peak& p1 = peaks_[anchors[a]];
            const Peak& p2 = peaks_[anchors[b]];
            if (p2.position - p1.position < length / 12)
                continue;
            for (std::size_t ka = 0; ka < lineAnchors.size(); ++ka) {
                for (std::size_t la = ka + 1; la < lineAnchors.size(); ++la) {
                    const std::size_t k = lineAnchors[ka], l = lineAnchors[la];
                    const double w1 = lines_[k].wavelength, w2 = lines_[l].wavelength;
                    const DispersionFit guess = Straight(p1.position, w1, p2.position, w2, count_);
                    const double blue = FittedWavelength(guess, 0);
                    const double red = FittedWavelength(guess, length);
                    if (blue < kLowestFittedWavelength - 50 || red > kMaxWavelength + 50)
                        continue;
                    std::vector<int> start = match(guess, w1, w2, true);
                    if (!seen.insert(start).second)
                        continue;
                    if (auto c = refine(guess, w1, w2))
                        candidates.push_back(std::move(*c));
                }
            }
        }
    }

    // Triples of the strongest peaks against triples of lines start from a curve, so a band
    // whose dispersion changes several-fold (a prism's) is recognised as such.
    const std::size_t strongest = std::min<std::size_t>(kCurvedAnchorPeaks, peaks_.size());
    for (std::size_t a = 0; a < strongest; ++a)
        for (std::size_t b = 0; b < strongest; ++b)
            for (std::size_t d = 0; d < strongest; ++d) {
                const double x1 = peaks_[a].position, x2 = peaks_[b].position,
                             x3 = peaks_[d].position;
                if (!(x1 < x2 && x2 < x3) || x3 - x1 < length / 4)
                    continue;
                for (std::size_t ka = 0; ka < lineAnchors.size(); ++ka)
                    for (std::size_t la = ka + 1; la < lineAnchors.size(); ++la)
                        for (std::size_t ma = la + 1; ma < lineAnchors.size(); ++ma) {
                            const std::size_t k = lineAnchors[ka], l = lineAnchors[la],
                                              m = lineAnchors[ma];
                            const LinePosition through[] = {{x1, lines_[k].wavelength, 0.0},
                                                            {x2, lines_[l].wavelength, 0.0},
                                                            {x3, lines_[m].wavelength, 0.0}};
                            auto guess = SolveDispersion(through, 2, count_);
                            if (!guess || !RisesRoughly(*guess) ||
                                FittedWavelength(*guess, 0) < kLowestFittedWavelength - 50 ||
                                FittedWavelength(*guess, length) > kMaxWavelength + 50)
                                continue;
                            const double w1 = lines_[k].wavelength, w3 = lines_[m].wavelength;
                            if (!seen.insert(match(*guess, w1, w3, true)).second)
                                continue;
                            if (auto c = refine(*guess, w1, w3))
                                candidates.push_back(std::move(*c));
                            // A prism's curve needs a cubic to follow; it is only told apart,
                            // never accepted.
                            if (auto c = refine(*guess, w1, w3, 3); c && !c->grating)
                                candidates.push_back(std::move(*c));
                        }
            }

    // The same assignment reached from different anchors is one candidate.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& x, const Candidate& y) { return x.score > y.score; });
    std::vector<Candidate> distinct;
    std::set<std::vector<int>> assignments;
    for (Candidate& c : candidates)
        if (assignments.insert(c.peakOf).second)
            distinct.push_back(std::move(c));

    // A straight line fits any two lines, so a reading of two can be a rival but never win; a
    // reading the camera's colours contradict loses outright. The best reading wherever its ends
    // lie is what a refused hint is told.
    const Candidate* winner = nullptr;
    const Candidate* unhinted = nullptr;
    for (const Candidate& c : distinct) {
        if (!c.grating || c.fittedCount < 3 || c.colours.contradicted)
            continue;
        if (!unhinted)
            unhinted = &c;
        if (withinHint(c.fit)) {
            winner = &c;
            break;
        }
    }
    // A prism's band: a reading with a dispersion changing several-fold explains the lines
    // better than any grating's.
    const Candidate* prism = nullptr;
    for (const Candidate& c : distinct)
        if (!c.grating && c.change > kLeastPrismChange && c.change < kLargestPrismChange &&
            c.fittedCount >= 4 && RisesRoughly(c.fit) && !c.colours.contradicted &&
            withinHint(c.fit)) {
            prism = &c;
            break;
        }
    if (prism && (!winner || prism->score > winner->score + kClearScoreGap))
        return refuse(std::move(result),
                      "The band's dispersion changes " + FormatFixed(prism->change, 1) +
                          "-fold from one end to the other, as a prism's does; a grating's "
                          "changes far less, and only a grating's band can be calibrated from "
                          "its lines.");
    // A hint is blamed only when some reading would have been taken without it.
    if (!winner && request_.hint && unhinted)
        return refuse(std::move(result), hintRefusal(unhinted));
    if (!winner)
        return refuse(std::move(result),
                      "No reading of the band as these " + std::string(what) +
                          " puts three of them on its peaks: check that the lamp is the one "
                          "chosen, make the band cover the whole spectrum, or type the "
                          "wavelengths of its ends as a hint.");

    result.score = winner->score;
    const Candidate* runnerUp = nullptr;
    for (const Candidate& c : distinct) {
        if (&c == winner || !c.grating || c.colours.contradicted || !Conflicts(c, *winner) ||
            !ReadDifferently(c.fit, winner->fit))
            continue;
        // A reading of fewer lines with less colour evidence does not rival one the camera's
        // colours confirm.
        if (winner->colours.agreements >= kConfirmingColours &&
            c.fittedCount < winner->fittedCount &&
            c.colours.agreements < winner->colours.agreements)
            continue;
        // Only a hinted candidate competes for the hint; a better unhinted one shows the
        // hint is wrong.
        if (!withinHint(c.fit)) {
            if (c.score > winner->score && c.fittedCount >= 3)
                return refuse(std::move(result), hintRefusal(&c));
            continue;
        }
        if (!result.runnerUpScore || c.score > *result.runnerUpScore) {
            result.runnerUpScore = c.score;
            result.runnerUpLines = linesOf(c);
            runnerUp = &c;
        }
    }
    result.lines = resolveBlends(*winner);

    if (runnerUp && (runnerUp->score > kClearScoreRatio * result.score ||
                     runnerUp->score > result.score - kClearScoreGap))
        return refuse(std::move(result),
                      "Two readings of the band explain its " + std::string(what) +
                          " about equally well: " + describe(*winner) + ", and " +
                          describe(*runnerUp) +
                          ".  Make the band cover more of the spectrum, try another set, or "
                          "type the wavelengths of its ends as a hint.");

    // Three lines check a straight line only when the camera's colours confirm them.
    coloursConfirm_ = winner->colours.agreements >= kConfirmingColours;
    addWeakLines(result.lines, *winner);
    const int chosen = automatic ? ChooseDegree(
                                       [&](int d) {
                                           if (CheckingLines(result.lines, needed(d)) < needed(d))
                                               return std::vector<LinePosition>{};
                                           return fittedFor(result.lines, d);
                                       },
                                       count_)
                                 : degree;
    int fitDegree = chosen > 0 ? chosen : 1;
    std::vector<bool> fittable;
    for (const IdentifiedLine& line : result.lines)
        fittable.push_back(line.fitted);
    std::string problem;
    // The lines choose: a degree whose fit they do not lie on gives way to the next that has
    // its check.
    for (;; ++fitDegree) {
        for (std::size_t k = 0; k < result.lines.size(); ++k)
            result.lines[k].fitted = fittable[k];
        chooseFitted(result.lines, fitDegree);
        const int fittedLines = CheckingLines(result.lines, needed(fitDegree));
        if (fittedLines < fitDegree + 2)
            problem = "Only " + FormatInteger(fittedLines) + " " + what +
                      " were identified, and a fit of degree " + FormatInteger(fitDegree) +
                      " needs " + FormatInteger(fitDegree + 2) +
                      " (one to check it): choose a lower degree, make the band cover more of "
                      "the spectrum, or assign the lines by hand.";
        else if (fitDegree == 1 && fittedLines < 4 && !coloursConfirm_)
            problem = "Only " + FormatInteger(fittedLines) + " " + what +
                      " were identified, and a fit of degree 1 needs 4 (three bumps of any band "
                      "lie near a straight line) unless the camera's colours confirm them: make "
                      "the band cover more of the spectrum, or assign the " +
                      what + " by hand.";
        else
            problem = fitAndCheck(result, fitDegree);
        // A fit the sharp lines alone fail may hold with the features too: they check it as
        // well.
        if (!problem.empty() && problem != kGratingProblem && fittedLines >= needed(fitDegree)) {
            bool more = false;
            for (std::size_t k = 0; k < result.lines.size(); ++k) {
                more = more || (fittable[k] && !result.lines[k].fitted);
                result.lines[k].fitted = fittable[k];
            }
            if (more)
                problem = fitAndCheck(result, fitDegree);
        }
        if (problem.empty() || !automatic || fitDegree == 3)
            break;
        std::vector<IdentifiedLine> all = result.lines;
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k].fitted = fittable[k];
        if (CheckingLines(all, needed(fitDegree + 1)) < needed(fitDegree + 1))
            break;
    }
    if (problem.empty())
        problem = evenlyWeightedProblem(result.lines, fittable, fitDegree);
    if (!problem.empty())
        return refuse(std::move(result),
                      problem == kGratingProblem ? GratingFitProblem(*result.fit.fit) : problem);
    return result;
}

} // namespace

std::vector<LinePosition> LineIdentification::positions() const {
    std::vector<LinePosition> positions;
    for (const IdentifiedLine& line : lines)
        if (line.fitted)
            positions.push_back(
                {line.peak.position, line.wavelength, line.uncertainty, line.placeError});
    return positions;
}

LineIdentification IdentifyLines(const IdentificationRequest& request) {
    if (request.lines.size() == 1) {
        LineIdentification result;
        result.refusal = kCheckOnlyMessage;
        result.fit.error = result.refusal;
        return result;
    }
    return Identifier(request).run();
}

std::string GratingFitProblem(const DispersionFit& fit) {
    if (std::string problem = DispersionProblem(fit); !problem.empty())
        return problem;
    const double last = static_cast<double>(fit.pointCount - 1);
    const double blue = FittedWavelength(fit, 0), red = FittedWavelength(fit, last);
    if (blue < kLowestFittedWavelength || red > kMaxWavelength)
        return "The fit puts the band's ends at " + FormatFixed(blue, 1) + " and " +
               FormatFixed(red, 1) + " nm, beyond 300 to 999.9 nm.";
    // Checked at a few places along the run: a polynomial of degree 3 can bend in the middle.
    const double change = ChangeWithin(fit, 0, last);
    if (!(change > 0) || change > kLargestDispersionChange)
        return "The fit's dispersion changes " +
               (change > 0 ? FormatFixed(change, 1) + "-fold" : std::string("sign")) +
               " along the band; a grating's changes less than 2-fold.";
    return {};
}

} // namespace prismara
