// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace prismara::ui {

// Coordinates are 64-bit: a typed point may lie anywhere in the 32-bit range, and the
// offsets around it must not overflow.
struct MarkerLine {
    int64_t x1, y1, x2, y2;
};

// An outline square as drawn: the far corner left out, so a point (x, y) runs from
// x - 4 to x + 3 and y - 4 to y + 3.
struct MarkerSquare {
    int64_t left, top, right, bottom; // inclusive pixel bounds of the outline
};

struct MarkerGeometry {
    bool fitsPicture = true; // false: the red point lies beyond the picture; draw nothing
    MarkerSquare redSquare{};
    MarkerSquare blueSquare{};
    MarkerLine centreLine{};
    std::vector<MarkerLine> bandEdges; // empty for widths up to 4
};

// Where the markers of a calibration go on a picture of the given size.
MarkerGeometry ComputeMarkerGeometry(int32_t blueX, int32_t blueY, int32_t redX, int32_t redY,
                                     int32_t spectrumWidth, int pictureWidth, int pictureHeight);

} // namespace prismara::ui
