// SPDX-License-Identifier: GPL-3.0-or-later
#include "marker_geometry.h"

#include <cstdlib>

namespace prismara::ui {

namespace {

MarkerSquare SquareAround(int64_t x, int64_t y) {
    return {x - 4, y - 4, x + 3, y + 3};
}

} // namespace

MarkerGeometry ComputeMarkerGeometry(int32_t blueX, int32_t blueY, int32_t redX, int32_t redY,
                                     int32_t spectrumWidth, int pictureWidth, int pictureHeight) {
    MarkerGeometry g;
    // Only the red point is checked; a coordinate equal to the size still passes.
    if (redX > pictureWidth || redY > pictureHeight) {
        g.fitsPicture = false;
        return g;
    }
    g.redSquare = SquareAround(redX, redY);
    g.blueSquare = SquareAround(blueX, blueY);
    g.centreLine = {blueX, blueY, redX, redY};
    if (spectrumWidth > 4) {
        const int64_t h = spectrumWidth / 2;
        const int64_t bx = blueX, by = blueY, rx = redX, ry = redY;
        const int64_t across = std::llabs(rx - bx);
        const int64_t down = std::llabs(ry - by);
        if (across > down)
            g.bandEdges = {{bx, by - h, rx, ry - h}, {bx, by + h, rx, ry + h}};
        else
            g.bandEdges = {{bx - h, by, rx - h, ry}, {bx + h, by, rx + h, ry}};
    }
    return g;
}

} // namespace prismara::ui
