// SPDX-License-Identifier: GPL-3.0-or-later
#include "extraction.h"

#include "background_strips.h"
#include "rounding.h"
#include "srgb_decoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace prismara {

namespace {

// pi/2 in extended precision and pi as a double, exactly these decimals.
constexpr long double kHalfPi = 1.570796326794895L;
constexpr double kPi = 3.14159265358979;

bool IsSupportedPixelFormat(int bitsPerPixel) {
    return bitsPerPixel == 15 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

struct Bgr {
    unsigned blue, green, red;
};

// 5- and 6-bit fields are widened by repeating their top bits, so full scale stays 255.
unsigned Widen5(unsigned v) {
    return (v << 3) | (v >> 2);
}
unsigned Widen6(unsigned v) {
    return (v << 2) | (v >> 4);
}

// The bytes of pixel (x, y), in a view of the whole photograph or of the part decoded.
const std::uint8_t* PixelAt(const PictureView& picture, int64_t x, int64_t y, int bytes) {
    return picture.row(static_cast<int>(y)) + (x - picture.left) * bytes;
}

// One reader per pixel layout, chosen once per extraction rather than once per pixel.
struct Read24 {
    static Bgr at(const PictureView& picture, int64_t x, int64_t y) {
        const std::uint8_t* p = PixelAt(picture, x, y, 3);
        return {p[0], p[1], p[2]};
    }
};
struct Read32 {
    static Bgr at(const PictureView& picture, int64_t x, int64_t y) {
        const std::uint8_t* p = PixelAt(picture, x, y, 4);
        return {p[0], p[1], p[2]};
    }
};
struct Read16 {
    static Bgr at(const PictureView& picture, int64_t x, int64_t y) {
        const std::uint8_t* p = PixelAt(picture, x, y, 2);
        const unsigned w = p[0] | (p[1] << 8);
        return {Widen5(w & 0x1f), Widen6((w >> 5) & 0x3f), Widen5((w >> 11) & 0x1f)};
    }
};
struct Read15 {
    static Bgr at(const PictureView& picture, int64_t x, int64_t y) {
        const std::uint8_t* p = PixelAt(picture, x, y, 2);
        const unsigned w = p[0] | (p[1] << 8);
        return {Widen5(w & 0x1f), Widen5((w >> 5) & 0x1f), Widen5((w >> 10) & 0x1f)};
    }
};

// Offsets k from BlueX, within first..last, of the columns of straightened row i whose source can
// lie inside the photograph. The rotation maps row i to a straight line in the photograph, so
// these form one interval; a margin of a few pixels covers the rounding of the coordinates,
// and every pixel in it is still checked exactly. Columns outside it only add black, so
// skipping them keeps every sum and bounds the work by the photograph, not the width.
struct ColumnSpan {
    int64_t first, last; // empty when first > last
};

ColumnSpan ReachableColumns(const BandRotation& rotation, const PictureView& picture, int32_t blueX,
                            int32_t blueY, int64_t i, int64_t first, int64_t last) {
    constexpr double kMargin = 3.0;
    const double c = rotation.cosine, s = rotation.sine;
    double low = static_cast<double>(first), high = static_cast<double>(last);
    // Requires minimum <= k * coefficient + offset <= maximum.
    auto constrain = [&](double coefficient, double offset, double minimum, double maximum) {
        if (std::fabs(coefficient) < 1e-12) {
            if (offset < minimum || offset > maximum)
                low = 1.0, high = 0.0;
            return;
        }
        double a = (minimum - offset) / coefficient, b = (maximum - offset) / coefficient;
        if (a > b)
            std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
    };
    const double row = static_cast<double>(i);
    // Source offset from the blue point: about (k c - i s + (c - s) / 2, k s + i c + (s + c) / 2).
    constrain(c, (c - s) / 2 - row * s, -static_cast<double>(blueX) - kMargin,
              static_cast<double>(picture.width) - 1 - blueX + kMargin);
    constrain(s, (s + c) / 2 + row * c, -static_cast<double>(blueY) - kMargin,
              static_cast<double>(picture.height) - 1 - blueY + kMargin);
    if (!(low <= high))
        return {1, 0};
    return {static_cast<int64_t>(std::ceil(low)), static_cast<int64_t>(std::floor(high))};
}

void ClearSpectrum(TSpectrum& spectrum) {
    spectrum.Count = 0;
    std::fill(spectrum.Wavelength.begin(), spectrum.Wavelength.end(), 0.0);
}

} // namespace

double PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = static_cast<int64_t>(x1) - x2;
    const int64_t dy = static_cast<int64_t>(y1) - y2;
    // Differences of 32-bit values need 33 bits, their squares up to 66: use 128 bits.
    const __int128 sumOfSquares = static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy;
    return static_cast<double>(std::sqrt(static_cast<long double>(sumOfSquares)));
}

int64_t RunLength(int32_t blueX, int32_t blueY, int32_t redX, int32_t redY) {
    return RoundHalfEven(PointDistance(blueX, blueY, redX, redY)) + 1;
}

int64_t RunLength(const TSpectrum& spectrum) {
    return RunLength(spectrum.BlueX, spectrum.BlueY, spectrum.RedX, spectrum.RedY);
}

BandRotation RotationFor(const TSpectrum& spectrum) {
    const int64_t dx = static_cast<int64_t>(spectrum.RedX) - spectrum.BlueX;
    const int64_t dy = static_cast<int64_t>(spectrum.RedY) - spectrum.BlueY;
    BandRotation rotation;
    if (dx > 0)
        rotation.theta = static_cast<double>(
            std::atan(static_cast<long double>(dy) / static_cast<long double>(dx)) - kHalfPi);
    else if (dx < 0)
        rotation.theta = static_cast<double>(
            std::atan(static_cast<long double>(dy) / static_cast<long double>(dx)) + kHalfPi);
    else if (spectrum.BlueY > spectrum.RedY)
        rotation.theta = kPi;
    else
        rotation.theta = 0.0;
    rotation.cosine = static_cast<double>(std::cos(static_cast<long double>(rotation.theta)));
    rotation.sine = static_cast<double>(std::sin(static_cast<long double>(rotation.theta)));
    return rotation;
}

SourcePixel RotatedSource(const BandRotation& rotation, int32_t blueX, int32_t blueY, int64_t col,
                          int64_t row) {
    // Doubled coordinates of the pixel centre, from the blue pixel's top-left corner.
    const long double u = static_cast<long double>(2 * (col - blueX) + 1);
    const long double v = static_cast<long double>(2 * (row - blueY) + 1);
    const int64_t X = RoundHalfEven(u * rotation.cosine - v * rotation.sine);
    const int64_t Y = RoundHalfEven(u * rotation.sine + v * rotation.cosine);
    return {blueX + (X - 1) / 2, blueY + (Y - 1) / 2};
}

std::string SpectrumTooLongMessage(int maxSpectrumPoints) {
    const std::string n = std::to_string(maxSpectrumPoints);
    return "WARNING!! Spectrum longer than " + n + " points.  Points beyond " + n +
           " from the blue end have been left out.";
}

namespace {

// The exact mapping rounds long double products, which costs most of the time per pixel.
// The same sums in double differ from them by less than 2^-29 while the doubled offsets stay
// under kFastLimit, so a double result further than kTieGuard from a half rounds to the same
// integer; only the rare one closer to a half is mapped exactly.
constexpr double kFastLimit = 8388608.0; // 2^23
constexpr double kTieGuard = 1e-6;

bool RoundsSurely(double t, int64_t& rounded) {
    constexpr double kMagic = 6755399441055744.0; // 1.5 * 2^52: adding it drops the fraction
    const double nearest = (t + kMagic) - kMagic;
    if (!(std::fabs(t - nearest) < 0.5 - kTieGuard))
        return false;
    rounded = static_cast<int64_t>(nearest);
    return true;
}

// The photograph and the rotation that straightens its band.
struct BandFrame {
    const PictureView& picture;
    BandRotation rotation;
    int32_t blueX, blueY;
};

// Calls visit(x, y) for every pixel of the photograph that straightened row i takes at the
// column offsets first..last, exactly as RotatedSource places them.
template <typename Visit>
void VisitRow(const BandFrame& frame, int64_t i, int64_t first, int64_t last, Visit&& visit) {
    const ColumnSpan span =
        ReachableColumns(frame.rotation, frame.picture, frame.blueX, frame.blueY, i, first, last);
    if (span.first > span.last)
        return;
    const double c = frame.rotation.cosine, s = frame.rotation.sine;
    const double v = static_cast<double>(2 * i + 1);
    const double vs = v * s, vc = v * c;
    const bool fast = std::fabs(v) < kFastLimit &&
                      std::fabs(2.0 * static_cast<double>(span.first) + 1) < kFastLimit &&
                      std::fabs(2.0 * static_cast<double>(span.last) + 1) < kFastLimit;
    const int64_t width = frame.picture.width, height = frame.picture.height;
    for (int64_t k = span.first; k <= span.last; ++k) {
        const double u = static_cast<double>(2 * k + 1);
        int64_t X, Y, x, y;
        if (fast && RoundsSurely(u * c - vs, X) && RoundsSurely(u * s + vc, Y)) {
            x = frame.blueX + (X - 1) / 2;
            y = frame.blueY + (Y - 1) / 2;
        } else {
            const SourcePixel source = RotatedSource(frame.rotation, frame.blueX, frame.blueY,
                                                     frame.blueX + k, frame.blueY + i);
            x = source.x;
            y = source.y;
        }
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        visit(x, y);
    }
}

// Sums of one row's pixels over a run of columns.
struct RowSums {
    ChannelLevels sums;
    int64_t stored = 0; // red + green + blue as stored: the same as the sums unless linearised
    int64_t pixels = 0; // inside the photograph
    bool overExposed = false;
};

template <typename Reader, bool Linear>
RowSums SumColumns(const BandFrame& frame, int64_t i, int64_t first, int64_t last) {
    RowSums row;
    unsigned brightest = 0;
    int64_t pixels = 0;
    if constexpr (Linear) {
        const double* table = SrgbDecodingTable().data();
        double red = 0, green = 0, blue = 0;
        int64_t stored = 0;
        VisitRow(frame, i, first, last, [&](int64_t x, int64_t y) {
            const Bgr p = Reader::at(frame.picture, x, y);
            red += table[p.red];
            green += table[p.green];
            blue += table[p.blue];
            stored += p.red + p.green + p.blue;
            brightest = std::max({brightest, p.red, p.green, p.blue});
            ++pixels;
        });
        row.sums = {red, green, blue};
        row.stored = stored;
    } else {
        // Whole numbers: the sums are exact, in any order, as the doubles they become.
        int64_t red = 0, green = 0, blue = 0;
        VisitRow(frame, i, first, last, [&](int64_t x, int64_t y) {
            const Bgr p = Reader::at(frame.picture, x, y);
            red += p.red;
            green += p.green;
            blue += p.blue;
            brightest = std::max({brightest, p.red, p.green, p.blue});
            ++pixels;
        });
        row.sums = {static_cast<double>(red), static_cast<double>(green),
                    static_cast<double>(blue)};
        row.stored = red + green + blue;
    }
    row.pixels = pixels;
    row.overExposed = brightest >= kOverExposedValue;
    return row;
}

// What the extraction keeps of one point for the background: the mean of the two strips' own
// per-pixel means, over the strips that reach into the photograph, and the band's pixels
// inside the photograph.
struct PointBackground {
    ChannelLevels strips;
    double bandLight = 0, stripLight = 0; // totals before subtraction
    int64_t bandPixels = 0, stripPixels = 0;
    int64_t fillDistance = 0; // to the measured point whose background an unmeasured one takes
    bool measured = false;
};

void CombineStrips(const RowSums& a, const RowSums& b, PointBackground& point) {
    point.strips = {};
    int strips = 0;
    for (const RowSums* strip : {&a, &b}) {
        if (strip->pixels == 0)
            continue;
        const double n = static_cast<double>(strip->pixels);
        point.strips.red += strip->sums.red / n;
        point.strips.green += strip->sums.green / n;
        point.strips.blue += strip->sums.blue / n;
        ++strips;
    }
    if (strips == 2) {
        point.strips.red /= 2;
        point.strips.green /= 2;
        point.strips.blue /= 2;
    }
    point.measured = strips > 0;
}

void Accumulate(ChannelLevels& sum, const ChannelLevels& add, double sign) {
    sum.red += sign * add.red;
    sum.green += sign * add.green;
    sum.blue += sign * add.blue;
}

// Per-pixel background of every point into `background`: the strip levels averaged over the
// measured points within kBackgroundHalfWindow, and for a point with no measured strips the
// background of the nearest point that has them (the bluer one when two are as near). False,
// with `background` empty, when no point has.
bool SmoothBackground(std::vector<PointBackground>& points,
                      std::vector<ChannelLevels>& background) {
    const int64_t n = static_cast<int64_t>(points.size());
    background.assign(points.size(), ChannelLevels{});
    ChannelLevels window;
    int64_t inWindow = 0;
    auto enter = [&](int64_t j, double sign) {
        if (j < 0 || j >= n || !points[j].measured)
            return;
        Accumulate(window, points[j].strips, sign);
        inWindow += sign > 0 ? 1 : -1;
    };
    for (int64_t j = 0; j < kBackgroundHalfWindow; ++j)
        enter(j, 1);
    int64_t last = -1;
    for (int64_t i = 0; i < n; ++i) {
        enter(i + kBackgroundHalfWindow, 1);
        enter(i - kBackgroundHalfWindow - 1, -1);
        if (points[i].measured) {
            const double count = static_cast<double>(inWindow);
            background[i] = {window.red / count, window.green / count, window.blue / count};
            last = i;
        } else if (last >= 0) {
            background[i] = background[last];
            points[i].fillDistance = i - last;
        } else {
            points[i].fillDistance = -1; // nothing measured on the blue side
        }
    }
    if (last < 0) {
        background.clear();
        return false;
    }
    for (int64_t i = n - 1, next = -1; i >= 0; --i) {
        if (points[i].measured)
            next = i;
        else if (next >= 0 && (points[i].fillDistance < 0 || next - i < points[i].fillDistance))
            background[i] = background[next];
    }
    return true;
}

// Strips on the band are lit by it in proportion; stray light is not. So the strips are
// compared with the band where the band is bright (at least half its brightest point): over
// the whole run, the dim ends and a strongly absorbing sample's dark range would bring the
// band down to the stray light's level and raise a false alarm.
bool StripsLieOnBand(const std::vector<PointBackground>& points) {
    double brightest = 0;
    for (const PointBackground& point : points)
        brightest = std::max(brightest, point.bandLight);
    double bandLight = 0, stripLight = 0;
    int64_t bandPixels = 0, stripPixels = 0;
    for (const PointBackground& point : points) {
        if (!(point.bandLight > 0) || point.bandLight < 0.5 * brightest)
            continue;
        bandLight += point.bandLight, bandPixels += point.bandPixels;
        stripLight += point.stripLight, stripPixels += point.stripPixels;
    }
    if (bandPixels == 0 || stripPixels == 0)
        return false;
    return stripLight / static_cast<double>(stripPixels) >
           kStripsOnBandFraction * (bandLight / static_cast<double>(bandPixels));
}

std::string StripsOnBandNote() {
    return "The strips beside the band, where the background is measured, are more than 20 % "
           "as bright as the band itself: they may lie on the band. Widen the spectrum width "
           "until it holds the whole band.";
}

std::string NoBackgroundNote() {
    return "No background was subtracted: the strips beside the band lie wholly outside the "
           "photograph.";
}

// The median of `values` (reordered); 0 for none.
double MedianOf(std::vector<double>& values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The scatter a median absolute deviation stands for with normal noise.
constexpr double kMadToDeviation = 1.4826;
// Points in a full window of the running mean the background takes.
constexpr double kWindowPoints = 2 * kBackgroundHalfWindow + 1;

// The band's running mean over the points within kBackgroundHalfWindow, at the points whose
// pixels mostly lie inside the photograph (the others are partly black for want of picture).
std::vector<std::pair<double, int64_t>> BandRunningMeans(const TSpectrum& spectrum,
                                                         const std::vector<PointBackground>& points,
                                                         double typicalPixels) {
    const int64_t n = static_cast<int64_t>(points.size());
    std::vector<std::pair<double, int64_t>> means; // (mean, point)
    for (int64_t i = 0; i < n; ++i) {
        if (static_cast<double>(points[i].bandPixels) < 0.5 * typicalPixels)
            continue;
        double sum = 0;
        int64_t used = 0;
        for (int64_t j = std::max<int64_t>(0, i - kBackgroundHalfWindow);
             j <= std::min(n - 1, i + kBackgroundHalfWindow); ++j)
            if (static_cast<double>(points[j].bandPixels) >= 0.5 * typicalPixels)
                sum += spectrum.Total[j], ++used;
        means.emplace_back(sum / static_cast<double>(used), i);
    }
    return means;
}

// See ExtractionDetails::floor. `step` is one stored level in the sums' units, whose
// rounding is the least noise a point can have (a camera may crush its blacks to one value).
LightFloor FloorOf(const std::vector<PointBackground>& points,
                   const std::vector<ChannelLevels>& trend, const TSpectrum& spectrum,
                   bool subtracted, double step) {
    LightFloor floor;
    double bandPixels = 0, stripPixels = 0, bandPoints = 0, stripPoints = 0;
    std::vector<double> deviations, levels;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].bandPixels > 0)
            bandPixels += static_cast<double>(points[i].bandPixels), ++bandPoints;
        if (!points[i].measured || trend.empty())
            continue;
        const ChannelLevels& s = points[i].strips;
        const double level = trend[i].red + trend[i].green + trend[i].blue;
        const double m = static_cast<double>(points[i].stripPixels);
        // One pixel's scatter: a strip level is the mean of m pixels.
        deviations.push_back(std::fabs(s.red + s.green + s.blue - level) * std::sqrt(m));
        levels.push_back(level);
        stripPixels += m, ++stripPoints;
    }
    if (bandPoints == 0)
        return floor;
    const double n = bandPixels / bandPoints;
    const std::vector<std::pair<double, int64_t>> means = BandRunningMeans(spectrum, points, n);
    if (means.empty())
        return floor;
    const double darkest = std::min_element(means.begin(), means.end())->first;
    double pixelScatter = 0;
    if (!deviations.empty()) {
        // A residual about a running mean that includes the point itself is smaller by
        // sqrt(1 - 1 / points).
        pixelScatter = kMadToDeviation * MedianOf(deviations) / std::sqrt(1 - 1 / kWindowPoints);
        const double m = stripPixels / stripPoints;
        const double subtraction = subtracted ? n / (kWindowPoints * m) : 0.0;
        floor.scatter = pixelScatter * std::sqrt(n * (1 + subtraction));
        floor.level = subtracted ? 0.0 : std::min(darkest, n * MedianOf(levels));
    } else {
        // No strip inside the photograph: the band's own darkest fifth, about its running mean.
        std::vector<std::pair<double, int64_t>> darkestFifth = means;
        const size_t kept = std::max<size_t>(1, darkestFifth.size() / 5);
        std::nth_element(darkestFifth.begin(), darkestFifth.begin() + (kept - 1),
                         darkestFifth.end());
        darkestFifth.resize(kept);
        std::vector<double> residuals;
        for (const auto& [mean, i] : darkestFifth)
            residuals.push_back(std::fabs(spectrum.Total[static_cast<size_t>(i)] - mean));
        floor.scatter = kMadToDeviation * MedianOf(residuals) / std::sqrt(1 - 1 / kWindowPoints);
        floor.level = subtracted ? 0.0 : darkest;
    }
    // Rounding to stored levels: each of three channels of n pixels carries step^2 / 12.
    floor.scatter = std::max(floor.scatter, step * std::sqrt(3 * n / 12));
    floor.known = true;
    return floor;
}

struct ExtractionRun {
    int64_t count;
    int64_t runLength;
    int64_t h;
    bool background;
    ExtractionDetails* details;
};

// Memory for the background pass, kept between extractions on the same thread: a fresh
// allocation of this size each time costs more than the strips themselves.
std::vector<PointBackground>& BackgroundScratch() {
    thread_local std::vector<PointBackground> points;
    return points;
}

std::vector<ChannelLevels>& LevelScratch() {
    thread_local std::vector<ChannelLevels> levels;
    return levels;
}

template <typename Reader, bool Linear>
void SumPoints(const BandFrame& frame, TSpectrum& spectrum, const ExtractionRun& run) {
    const std::array<StripColumns, 2> strips = BackgroundStripColumns(spectrum.SpectrumWidth);
    std::vector<PointBackground>& points = BackgroundScratch();
    // The strips also tell where the band's light ends and whether an end lies off the band.
    const bool readStrips = run.background || run.details != nullptr;
    if (readStrips)
        points.assign(static_cast<size_t>(run.count), PointBackground{});
    BandAndStripLight light;
    for (int64_t i = 0; i < run.count; ++i) {
        const RowSums band = SumColumns<Reader, Linear>(frame, i, -run.h, run.h);
        spectrum.Wavelength[i] =
            CalibratedWavelength(spectrum.BlueWavelength, spectrum.RedWavelength, i, run.runLength);
        spectrum.Red[i] = band.sums.red;
        spectrum.Green[i] = band.sums.green;
        spectrum.Blue[i] = band.sums.blue;
        spectrum.Total[i] = band.sums.red + band.sums.green + band.sums.blue;
        if (run.details)
            run.details->flags[i].overExposed = band.overExposed;
        if (!readStrips)
            continue;
        const RowSums a = SumColumns<Reader, Linear>(frame, i, strips[0].first, strips[0].last);
        const RowSums b = SumColumns<Reader, Linear>(frame, i, strips[1].first, strips[1].last);
        CombineStrips(a, b, points[i]);
        // As MeasureBandAndStrips adds them up.
        light.bandTotal += static_cast<double>(band.stored);
        light.bandPixels += band.pixels;
        light.stripTotal += static_cast<double>(a.stored);
        light.stripTotal += static_cast<double>(b.stored);
        light.stripPixels += a.pixels + b.pixels;
        points[i].bandPixels = band.pixels;
        points[i].bandLight = spectrum.Total[i];
        points[i].stripLight =
            a.sums.red + a.sums.green + a.sums.blue + b.sums.red + b.sums.green + b.sums.blue;
        points[i].stripPixels = a.pixels + b.pixels;
    }
    if (!readStrips)
        return;
    if (run.details)
        run.details->light = light;

    std::vector<ChannelLevels>& background =
        run.background && run.details ? run.details->background : LevelScratch();
    const bool stripsMeasured = SmoothBackground(points, background);
    if (run.details)
        run.details->floor = FloorOf(points, background, spectrum, run.background && stripsMeasured,
                                     Linear ? SrgbDecodingTable()[1] : 1.0);
    if (!run.background)
        return;
    if (!stripsMeasured) {
        if (run.details)
            run.details->notes.push_back(NoBackgroundNote());
        return;
    }
    if (StripsLieOnBand(points) && run.details)
        run.details->notes.push_back(StripsOnBandNote());
    for (int64_t i = 0; i < run.count; ++i) {
        const double n = static_cast<double>(points[i].bandPixels);
        spectrum.Red[i] -= n * background[i].red;
        spectrum.Green[i] -= n * background[i].green;
        spectrum.Blue[i] -= n * background[i].blue;
        spectrum.Total[i] = spectrum.Red[i] + spectrum.Green[i] + spectrum.Blue[i];
    }
}

template <bool Linear>
void SumPointsInLayout(const BandFrame& frame, TSpectrum& spectrum, const ExtractionRun& run) {
    switch (frame.picture.bitsPerPixel) {
    case 24:
        return SumPoints<Read24, Linear>(frame, spectrum, run);
    case 32:
        return SumPoints<Read32, Linear>(frame, spectrum, run);
    case 16:
        return SumPoints<Read16, Linear>(frame, spectrum, run);
    default:
        return SumPoints<Read15, Linear>(frame, spectrum, run);
    }
}

void FlagTooDark(const TSpectrum& spectrum, ExtractionDetails& details) {
    const int count = spectrum.Count;
    if (count <= 0)
        return;
    const double largest =
        *std::max_element(spectrum.Total.begin(), spectrum.Total.begin() + count);
    for (int i = 0; i < count; ++i)
        details.flags[i].tooDark = !(largest > 0) || spectrum.Total[i] < kTooDarkFraction * largest;
}

} // namespace

void ExtractSpectrum(const PictureView& picture, TSpectrum& spectrum, MessageSink& messages) {
    ExtractSpectrum(picture, spectrum, messages, ExtractionOptions{}, nullptr);
}

void ExtractSpectrum(const PictureView& picture, TSpectrum& spectrum, MessageSink& messages,
                     const ExtractionOptions& options, ExtractionDetails* details) {
    if (details) {
        // Cleared, not replaced, so a details record used again keeps its memory.
        details->flags.clear();
        details->background.clear();
        details->notes.clear();
        details->light.reset();
        details->floor = LightFloor{};
    }
    if (!IsSupportedPixelFormat(picture.bitsPerPixel)) {
        ClearSpectrum(spectrum);
        messages.showMessage(kPixelFormatMessage);
        return;
    }

    const BandRotation rotation = RotationFor(spectrum);
    const int64_t runLength = RunLength(spectrum);
    const int capacity = spectrum.capacity();
    const int64_t count = std::min<int64_t>(runLength, capacity);
    if (runLength > capacity)
        messages.showMessage(SpectrumTooLongMessage(capacity));

    std::fill(spectrum.Wavelength.begin(), spectrum.Wavelength.end(), 0.0);
    spectrum.Count = static_cast<int32_t>(count);
    if (details)
        details->flags.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), PointFlags{});

    const BandFrame frame{picture, rotation, spectrum.BlueX, spectrum.BlueY};
    const ExtractionRun run{count, runLength, spectrum.SpectrumWidth / 2,
                            options.subtractBackground, details};
    if (options.linearise)
        SumPointsInLayout<true>(frame, spectrum, run);
    else
        SumPointsInLayout<false>(frame, spectrum, run);
    if (details)
        FlagTooDark(spectrum, *details);
}

namespace {

template <typename Reader>
BandAndStripLight MeasureLight(const BandFrame& frame, const TSpectrum& calibration,
                               int64_t count) {
    const int64_t h = calibration.SpectrumWidth / 2;
    const std::array<StripColumns, 2> strips = BackgroundStripColumns(calibration.SpectrumWidth);
    BandAndStripLight light;
    for (int64_t i = 0; i < count; ++i) {
        const RowSums band = SumColumns<Reader, false>(frame, i, -h, h);
        light.bandTotal += band.sums.red + band.sums.green + band.sums.blue;
        light.bandPixels += band.pixels;
        for (const StripColumns& strip : strips) {
            const RowSums s = SumColumns<Reader, false>(frame, i, strip.first, strip.last);
            light.stripTotal += s.sums.red + s.sums.green + s.sums.blue;
            light.stripPixels += s.pixels;
        }
    }
    return light;
}

} // namespace

PictureRegion BandReadRegion(int width, int height, const TSpectrum& calibration) {
    const int64_t count =
        std::min<int64_t>(RunLength(calibration), std::max(calibration.capacity(), 0));
    const PictureView size{width, height, 24, 0, nullptr};
    const BandFrame frame{size, RotationFor(calibration), calibration.BlueX, calibration.BlueY};
    // Both strips and the band between them, whether or not the background is subtracted:
    // a caution measures the strips without it.
    const std::array<StripColumns, 2> strips = BackgroundStripColumns(calibration.SpectrumWidth);
    int64_t left = width, top = height, right = -1, bottom = -1;
    for (int64_t i = 0; i < count; ++i)
        VisitRow(frame, i, strips[0].first, strips[1].last, [&](int64_t x, int64_t y) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        });
    if (right < 0)
        return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
            static_cast<int>(bottom - top + 1)};
}

BandAndStripLight MeasureBandAndStrips(const PictureView& picture, const TSpectrum& calibration) {
    if (picture.data == nullptr || !IsSupportedPixelFormat(picture.bitsPerPixel))
        return {};
    const int64_t count =
        std::min<int64_t>(RunLength(calibration), std::max(calibration.capacity(), 0));
    const BandFrame frame{picture, RotationFor(calibration), calibration.BlueX, calibration.BlueY};
    switch (picture.bitsPerPixel) {
    case 24:
        return MeasureLight<Read24>(frame, calibration, count);
    case 32:
        return MeasureLight<Read32>(frame, calibration, count);
    case 16:
        return MeasureLight<Read16>(frame, calibration, count);
    default:
        return MeasureLight<Read15>(frame, calibration, count);
    }
}

} // namespace prismara
