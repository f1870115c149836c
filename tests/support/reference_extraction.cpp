// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_extraction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace prismara::testing {

namespace {

// Reads the line from the blue end to the red end of a photograph and fills a spectrum with the
// channel sums across a band around it. The picture is first turned about the blue end so that
// this line runs straight down, one row a point, and each row of the band is then added up. End
// positions, wavelengths and width come from the same spectrum that takes the result, so they must
// be set before the call. Halves round to even in the default rounding mode: 2.5 gives 2.
long double HalfEven(long double x) { return std::nearbyintl(x); }

} // namespace

void ReferenceExtractSpectrum(const PictureView& picture, TSpectrum& spectrum,
                              MessageSink& messages) {
    if (picture.bitsPerPixel != 24) {
        spectrum.Count = 0;
        std::fill(spectrum.Wavelength.begin(), spectrum.Wavelength.end(), 0.0);
        messages.showMessage("JPG pixel format not 15, 16, 24, or 32 bit.  Can not process data.");
        return;
    }
    const int64_t bx = spectrum.BlueX, by = spectrum.BlueY;
    const int64_t dx = int64_t(spectrum.RedX) - bx, dy = int64_t(spectrum.RedY) - by;

    double theta;
    // The arctangent alone cannot tell left from right, so the sign of dx picks the quarter turn.
    // A level line to the right gives -90 degrees; coincident ends give 0 and a single point.
    if (dx > 0)
        theta = double(std::atan((long double)dy / (long double)dx) - 1.570796326794895L);
    else if (dx < 0)
        theta = double(std::atan((long double)dy / (long double)dx) + 1.570796326794895L);
    else
        theta = (by > spectrum.RedY) ? 3.14159265358979 : 0.0;
    const double c = double(std::cos((long double)theta));
    const double s = double(std::sin((long double)theta));

    const double D = double(std::sqrt((long double)(dx * dx + dy * dy)));
    const int64_t run = int64_t(HalfEven(D)) + 1;
    const int64_t cap = spectrum.capacity();
    const int64_t count = std::min(run, cap);
    if (run > cap) {
        const std::string n = std::to_string(cap);
        messages.showMessage("WARNING!! Spectrum longer than " + n + " points.  Points beyond " +
                             n + " from the blue end have been left out.");
    }
    const int64_t h = spectrum.SpectrumWidth / 2;

    // The whole rotated picture: the photograph's own d x d square, widened to hold the band.
    const int64_t d = int64_t(HalfEven(std::sqrt((long double)picture.width * picture.width +
                                                 (long double)picture.height * picture.height))) + 2;
    // The bounds may be negative: with bx = 5 and h = 10 the first column is -5. Every index into
    // the buffer therefore subtracts row0 and col0.
    const int64_t col0 = std::min<int64_t>(0, bx - h), col1 = std::max<int64_t>(d - 1, bx + h);
    const int64_t row0 = std::min<int64_t>(0, by), row1 = std::max<int64_t>(d - 1, by + count - 1);
    const int64_t cols = col1 - col0 + 1, rows = row1 - row0 + 1;
    std::vector<uint8_t> rotated(size_t(cols * rows * 3), 0);
    for (int64_t row = row1; row >= row0; --row) {
        for (int64_t col = col1; col >= col0; --col) {
            const long double u = 2 * (col - bx) + 1, v = 2 * (row - by) + 1;
            const int64_t X = int64_t(HalfEven(u * c - v * s));
            const int64_t Y = int64_t(HalfEven(u * s + v * c));
            const int64_t sx = bx + (X - 1) / 2, sy = by + (Y - 1) / 2;
            // Places outside the photograph stay black and add nothing to the sums.
            if (sx < 0 || sy < 0 || sx > picture.width - 1 || sy > picture.height - 1)
                continue;
            const uint8_t* from = picture.row(int(sy)) + sx * 3;
            uint8_t* to = &rotated[size_t(((row - row0) * cols + (col - col0)) * 3)];
            std::copy(from, from + 3, to);
        }
    }

    std::fill(spectrum.Wavelength.begin(), spectrum.Wavelength.end(), 0.0);
    spectrum.Count = int32_t(count);
    for (int64_t i = 0; i < count; ++i) {
        const int64_t row = by + i;
        spectrum.Red[i] = spectrum.Green[i] = spectrum.Blue[i] = spectrum.Total[i] = 0;
        // Dividing by run, not count, keeps the wavelength step when points are left out. The last
        // point stops one step short of red: 400 to 700 nm over 51 points ends near 694.1.
        spectrum.Wavelength[i] = double((long double)spectrum.BlueWavelength +
                                        ((long double)spectrum.RedWavelength -
                                         spectrum.BlueWavelength) * i / run);
        // Takes 2h + 1 columns, so a width of 4 sums 5.
        for (int64_t col = bx - h; col <= bx + h; ++col) {
            const uint8_t* p = &rotated[size_t(((row - row0) * cols + (col - col0)) * 3)];
            spectrum.Red[i] += p[2];
            spectrum.Green[i] += p[1];
            spectrum.Blue[i] += p[0];
        }
        spectrum.Total[i] = spectrum.Red[i] + spectrum.Green[i] + spectrum.Blue[i];
    }
}

} // namespace prismara::testing
