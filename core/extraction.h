// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_sink.h"
#include "picture_view.h"
#include "spectrum.h"

#include <cstdint>

namespace prismara {

inline constexpr char kPixelFormatMessage[] =
    "JPG pixel format not 15, 16, 24, or 32 bit.  Can not process data.";

// Euclidean distance between two pixel points; the sum of squares is formed exactly.
double PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The rotation that carries the red point straight below the blue point.
struct BandRotation {
    double theta = 0.0;
    double cosine = 1.0;
    double sine = 0.0;
};
BandRotation RotationFor(const TSpectrum& spectrum);

// Where pixel (col, row) of the straightened picture comes from in the photograph.
struct SourcePixel {
    int64_t x;
    int64_t y;
};
SourcePixel RotatedSource(const BandRotation& rotation, int32_t blueX, int32_t blueY, int64_t col,
                          int64_t row);

// Sums red, green and blue across the band, row by row from the blue point, into the
// record's arrays. Parts of the band outside the photograph count as black.
void ExtractSpectrum(const PictureView& picture, TSpectrum& spectrum, MessageSink& messages);

std::string SpectrumTooLongMessage(int maxSpectrumPoints);

} // namespace prismara
