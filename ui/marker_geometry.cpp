// SPDX-License-Identifier: GPL-3.0-or-later
#include "marker_geometry.h"

#include <cstdlib>

namespace prismara::ui {

namespace {

MarkerSquare SquareAround(int x, int y) { return {x - 4, y - 4, x + 3, y + 3}; }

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
        const int h = spectrumWidth / 2;
        const long long across = std::llabs(static_cast<long long>(redX) - blueX);
        const long long down = std::llabs(static_cast<long long>(redY) - blueY);
        if (across > down)
            g.bandEdges = {{blueX, blueY - h, redX, redY - h}, {blueX, blueY + h, redX, redY + h}};
        else
            g.bandEdges = {{blueX - h, blueY, redX - h, redY}, {blueX + h, blueY, redX + h, redY}};
    }
    return g;
}

} // namespace prismara::ui
