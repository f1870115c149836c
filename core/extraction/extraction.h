// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "light_floor.h"
#include "message_sink.h"
#include "picture_view.h"
#include "spectrum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prismara {

inline constexpr char kPixelFormatMessage[] =
    "JPG pixel format not 15, 16, 24, or 32 bit.  Can not process data.";

// Euclidean distance between two pixel points; the sum of squares is formed exactly.
double PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// How many points a band between its two ends gives: rows BlueY .. BlueY + Round(distance),
// the distance rounded half to even. The spectrum's own ends, or a saved calibration's.
int64_t RunLength(int32_t blueX, int32_t blueY, int32_t redX, int32_t redY);
int64_t RunLength(const TSpectrum& spectrum);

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

// What a chemist may ask of the extraction beyond the plain sums; both off gives exactly the
// sums above.
struct ExtractionOptions {
    // Sum light, not stored values: each channel value goes through the sRGB decoding curve
    // first (srgb_decoding.h), so the sums become fractional.
    bool linearise = false;
    // Subtract stray light and the camera's black level, measured in two strips of columns
    // beside the band (background_strips.h). Sums may then become negative.
    bool subtractBackground = false;
};

// A channel value at or above this, as decoded, in a summed pixel marks its point over-exposed.
inline constexpr unsigned kOverExposedValue = 250;
// A point whose total is under this fraction of the spectrum's largest total is too dark.
inline constexpr double kTooDarkFraction = 0.05;

struct PointFlags {
    bool overExposed = false; // a summed pixel has a channel at kOverExposedValue or more
    bool tooDark = false;     // total under kTooDarkFraction of the largest (every point when
                              // the largest is 0 or less)
};

struct ChannelLevels {
    double red = 0, green = 0, blue = 0;
};

// The light of the band and of its background strips (background_strips.h), as stored (neither
// linearised nor subtracted), over the run the extraction takes: sums of red + green + blue
// and the pixels inside the photograph. All zero for a pixel layout the extraction refuses.
struct BandAndStripLight {
    double bandTotal = 0;
    int64_t bandPixels = 0;
    double stripTotal = 0;
    int64_t stripPixels = 0;
};

// What an extraction found beside the sums. Inform only: nothing here changes the record.
struct ExtractionDetails {
    std::vector<PointFlags> flags; // one per point of the record, Count of them
    // Per-pixel background subtracted at each point (Count of them); empty when none was.
    std::vector<ChannelLevels> background;
    std::vector<std::string> notes; // sentences for the user, in the order found
    // What MeasureBandAndStrips gives, read with the sums: so a caution need not read the
    // photograph again (none when the picture was refused).
    std::optional<BandAndStripLight> light;
    // Where the band's light can no longer be told from none (light_floor.h). The scatter is
    // measured in the strips beside the band (background_strips.h), where no light of the
    // spectrum falls: each point's strip level about its running mean over the points within
    // kBackgroundHalfWindow, scaled to the band's pixels (and to the subtraction's own noise
    // when the background is subtracted). The level is 0 with the background subtracted;
    // without it, the lower of the band's darkest running mean and the strips' level scaled
    // to the band. Without strips in the photograph, the scatter comes from the band's darkest
    // fifth of points instead.
    LightFloor floor;
};

// The extraction with options. With both options off the record gets exactly what the
// three-argument form gives. Messages go to `messages` as there; `details`, when given, is
// filled afresh (also when the picture is refused: then it is left empty).
void ExtractSpectrum(const PictureView& picture, TSpectrum& spectrum, MessageSink& messages,
                     const ExtractionOptions& options, ExtractionDetails* details);

std::string SpectrumTooLongMessage(int maxSpectrumPoints);

BandAndStripLight MeasureBandAndStrips(const PictureView& picture, const TSpectrum& calibration);

// The smallest part of a width x height photograph holding every pixel that ExtractSpectrum
// and MeasureBandAndStrips read for this calibration, background strips included; empty when
// none lies inside. Decoding only this part gives them the same numbers.
PictureRegion BandReadRegion(int width, int height, const TSpectrum& calibration);

} // namespace prismara
