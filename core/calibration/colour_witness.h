// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "band_colours.h"
#include "peak_finder.h"

#include <optional>
#include <span>
#include <vector>

namespace prismara {

// What a colour camera's channels say about a line, and how a reading of a band is checked
// against it.
//
// Physics: a lamp line is one wavelength, so its colour in a photograph is the camera's three
// spectral sensitivities at that wavelength, each scaled by the white balance and mixed a little
// by the camera's colour matrix. Published sensitivities of colour cameras (J. Jiang, D. Liu,
// J. Gu and S. Susstrunk, "What is the space of spectral sensitivity functions for digital color
// cameras?", IEEE WACV 2013: 28 cameras, 400-720 nm; and the Bayer sensors' data sheets of phone
// cameras) agree in these shares of each channel's own peak:
//   - 425-465 nm: blue 0.6-1.0; green 0.03-0.2; red 0.01-0.15 (some cameras' red leaks in the
//     violet, up to 0.2 at 405 nm): blue is highest by a factor of 3 or more;
//   - 520-560 nm: green 0.8-1.0; blue 0.05-0.35 (falling); red 0.02-0.35 (rising): green is
//     highest by a factor of 2.5 or more;
//   - 600-680 nm: red 0.5-1.0; green 0.03-0.4; blue under 0.05: red is above green by a factor
//     of 2.5 or more;
//   - 480-510 and 570-600 nm lie where two channels cross: no channel dominates on every camera.
// White balance multiplies red and blue by 1 to 2.5 against green (daylight to tungsten
// presets), which keeps blue highest at 436 nm and red above green at 612 nm, and at its
// extreme leaves green above red at 546 nm by a factor of about 1.3 or more. A colour matrix
// sharpens the channels rather than blurring them.
//
// The band's sums are of stored values, which a camera encodes with a gamma of about 1/2.2, so
// a linear factor F shows as about F^0.45: the leading channel's factor of 2.5 or more is 1.5 or
// more as stored, and another channel at 1.25 times the leading one as stored is 1.6 times it in
// light, which no camera gives a line in these ranges.
//
// Hence the rule (`kContradiction`, `kAgreement`, on stored values):
//   - a line whose wavelength lies in one of the three ranges has a channel that must lead:
//     blue, green, or red over green. Its colour contradicts the line when another channel
//     reaches kContradiction times the leading one; it agrees when the leading one exceeds
//     every other by kAgreement;
//   - order between lines: green/blue rises from line to line below 600 nm, red/green above
//     470 nm (white balance scales every line's ratio alike, so it keeps the order). Two
//     lines whose ratio falls by kOrderFall or more contradict;
//   - a line gives no evidence when a pixel of its band reached 250 (a clipped channel has lost
//     its share), when a stronger line lies within kChromaReach points (JPEG keeps colour at half
//     the resolution, so their colours mix), or when its leading channel does not stand out of
//     its own base.
// The margins are far inside what the sensitivities allow, so a right reading is never
// contradicted; a reading one line off puts a line on a peak of a neighbouring colour.
inline constexpr double kContradiction = 1.25;
inline constexpr double kAgreement = 1.5;
inline constexpr double kOrderFall = 2.0;
inline constexpr double kChromaReach = 4.0; // points

enum class LeadingChannel { None, Blue, Green, RedOverGreen };

// The channel a line of this wavelength must lead with, or None where cameras differ.
LeadingChannel LeadingChannelAt(double wavelength);

// A peak's colour above its surroundings, channel by channel, or none when it gives no
// evidence (clipped, beside a stronger peak, or too faint in colour).
struct PeakColour {
    double red = 0, green = 0, blue = 0;
};

// The colours of a band's peaks, measured once for every reading.
class ColourWitness {
public:
    // `peaks` are the band's peaks (any order) whose colours readings will ask about;
    // `colours` covers every point of the band, or the witness says nothing.
    ColourWitness(const BandColours& colours, std::span<const Peak> peaks);

    // The colour of peaks[j] as given to the constructor, when it is evidence.
    const std::optional<PeakColour>& colourOf(std::size_t j) const { return colours_[j]; }

    enum class Verdict { None, Agrees, Contradicts };
    // What the colour of peaks[j] says of the line `wavelength` put on it.
    Verdict verdict(std::size_t j, double wavelength) const;

    // What the colours say of a whole reading: each entry a peak index and the wavelength the
    // reading puts on it, in increasing wavelength.
    struct Reading {
        int agreements = 0;
        bool contradicted = false;
    };
    Reading judge(std::span<const std::pair<std::size_t, double>> lines) const;

private:
    std::vector<std::optional<PeakColour>> colours_;
};

// The colour a wavelength has for the eye, as sRGB components 0-255 (black outside 380-780
// nm): the CIE 1931 observer's XYZ (the multi-lobe fit of C. Wyman, P.-P. Sloan and P. Shirley,
// JCGT 2(2), 2013), taken to linear sRGB, scaled so its largest component is 1, the negative
// ones (outside the sRGB gamut) set to 0, then sRGB-encoded.
struct SwatchColour {
    int red = 0, green = 0, blue = 0;
};
SwatchColour WavelengthColour(double wavelength);

// The colour the camera recorded for a peak's colour, at the same brightness scale (the
// largest channel 255).
SwatchColour RecordedColour(const PeakColour& colour);

} // namespace prismara
