// SPDX-License-Identifier: GPL-3.0-or-later
#include "extraction.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <string>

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

Bgr ReadPixel(const PictureView& picture, int64_t x, int64_t y) {
    const std::uint8_t* row = picture.row(static_cast<int>(y));
    switch (picture.bitsPerPixel) {
    case 24: {
        const std::uint8_t* p = row + x * 3;
        return {p[0], p[1], p[2]};
    }
    case 32: {
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2]};
    }
    case 16: {
        const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
        return {Widen5(w & 0x1f), Widen6((w >> 5) & 0x3f), Widen5((w >> 11) & 0x1f)};
    }
    default: { // 15
        const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
        return {Widen5(w & 0x1f), Widen5((w >> 5) & 0x1f), Widen5((w >> 10) & 0x1f)};
    }
    }
}

// Offsets k from BlueX, within -h..h, of the columns of straightened row i whose source can
// lie inside the photograph. The rotation maps row i to a straight line in the photograph, so
// these form one interval; a margin of a few pixels covers the rounding of the coordinates,
// and every pixel in it is still checked exactly. Columns outside it only add black, so
// skipping them keeps every sum and bounds the work by the photograph, not the width.
struct ColumnSpan {
    int64_t first, last; // empty when first > last
};

ColumnSpan ReachableColumns(const BandRotation& rotation, const PictureView& picture, int32_t blueX,
                            int32_t blueY, int64_t i, int64_t h) {
    constexpr double kMargin = 3.0;
    const double c = rotation.cosine, s = rotation.sine;
    double low = static_cast<double>(-h), high = static_cast<double>(h);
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

void ExtractSpectrum(const PictureView& picture, TSpectrum& spectrum, MessageSink& messages) {
    if (!IsSupportedPixelFormat(picture.bitsPerPixel)) {
        ClearSpectrum(spectrum);
        messages.showMessage(kPixelFormatMessage);
        return;
    }

    const BandRotation rotation = RotationFor(spectrum);
    const double distance =
        PointDistance(spectrum.BlueX, spectrum.BlueY, spectrum.RedX, spectrum.RedY);
    const int64_t runLength = RoundHalfEven(distance) + 1; // rows BlueY .. BlueY + Round(D)
    const int capacity = spectrum.capacity();
    const int64_t count = std::min<int64_t>(runLength, capacity);
    if (runLength > capacity)
        messages.showMessage(SpectrumTooLongMessage(capacity));

    const int64_t h = spectrum.SpectrumWidth / 2;

    std::fill(spectrum.Wavelength.begin(), spectrum.Wavelength.end(), 0.0);
    spectrum.Count = static_cast<int32_t>(count);

    for (int64_t i = 0; i < count; ++i) {
        const int64_t row = static_cast<int64_t>(spectrum.BlueY) + i;
        double red = 0, green = 0, blue = 0;
        const ColumnSpan span =
            ReachableColumns(rotation, picture, spectrum.BlueX, spectrum.BlueY, i, h);
        for (int64_t col = spectrum.BlueX + span.first; col <= spectrum.BlueX + span.last; ++col) {
            const SourcePixel source =
                RotatedSource(rotation, spectrum.BlueX, spectrum.BlueY, col, row);
            if (source.x < 0 || source.y < 0 || source.x >= picture.width ||
                source.y >= picture.height)
                continue;
            const Bgr pixel = ReadPixel(picture, source.x, source.y);
            red += pixel.red;
            green += pixel.green;
            blue += pixel.blue;
        }
        spectrum.Wavelength[i] =
            CalibratedWavelength(spectrum.BlueWavelength, spectrum.RedWavelength, i, runLength);
        spectrum.Red[i] = red;
        spectrum.Green[i] = green;
        spectrum.Blue[i] = blue;
        spectrum.Total[i] = red + green + blue;
    }
}

} // namespace prismara
