// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marker_overlay.h"
#include "spectrum.h"

#include <QList>
#include <QPointF>
#include <QSize>

namespace prismara::ui {

// What is drawn over a photograph to show its band, for the picture pane and the lab report
// alike: the red and blue end squares, the green centre line, the darker green edges of a band
// wider than 4 pixels and, while the background is subtracted, the magenta outlines of the
// strips where it is measured (so the user sees that they miss the band and anything bright
// beside it). In picture coordinates, pixel centres at whole numbers; in drawing order.
struct BandMarkers {
    enum class Kind { EndSquare, CentreLine, Edge, Strip };
    struct Stroke {
        MarkerStroke stroke;
        Kind kind;
    };
    bool fitsPicture = true; // false: the red point lies beyond the picture; nothing is drawn
    QList<Stroke> strokes;
    QPointF blueEnd, redEnd;
    QColor blueColour, redColour;

    // The strokes as a one-pixel pen draws them into the picture.
    QList<MarkerStroke> pixelStrokes() const;
};

BandMarkers BandMarkersOf(const TSpectrum& band, QSize picture, bool withBackgroundStrips);

} // namespace prismara::ui
