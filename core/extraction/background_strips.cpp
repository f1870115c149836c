// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_strips.h"

#include "extraction.h"

#include <algorithm>

namespace prismara {

std::array<StripColumns, 2> BackgroundStripColumns(int32_t spectrumWidth) {
    const int64_t h = spectrumWidth / 2;
    const int64_t gap = std::max<int64_t>(2, h / 2);
    const int64_t width = std::max<int64_t>(3, h);
    const int64_t nearEdge = h + gap + 1, farEdge = h + gap + width;
    return {StripColumns{-farEdge, -nearEdge}, StripColumns{nearEdge, farEdge}};
}

std::array<StripOutline, 2> BackgroundStripOutlines(const TSpectrum& calibration) {
    const BandRotation rotation = RotationFor(calibration);
    const int64_t count =
        std::min<int64_t>(RunLength(calibration), std::max(calibration.capacity(), 1));
    // Doubled straightened coordinates from the blue pixel's top-left corner, turned as the
    // extraction turns them (RotatedSource), then halved back to pixels.
    auto place = [&](long double u, long double v) {
        const long double x = (u * rotation.cosine - v * rotation.sine) / 2;
        const long double y = (u * rotation.sine + v * rotation.cosine) / 2;
        return PicturePoint{static_cast<double>(calibration.BlueX + x),
                            static_cast<double>(calibration.BlueY + y)};
    };
    std::array<StripOutline, 2> outlines{};
    const std::array<StripColumns, 2> strips = BackgroundStripColumns(calibration.SpectrumWidth);
    for (size_t j = 0; j < strips.size(); ++j) {
        const long double left = 2.0L * strips[j].first, right = 2.0L * (strips[j].last + 1);
        const long double top = 0, bottom = 2.0L * count;
        outlines[j].corners = {place(left, top), place(right, top), place(right, bottom),
                               place(left, bottom)};
    }
    return outlines;
}

} // namespace prismara
