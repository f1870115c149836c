// SPDX-License-Identifier: GPL-3.0-or-later
#include "band_markers.h"

#include "background_strips.h"
#include "marker_geometry.h"

namespace prismara::ui {

namespace {

// Kept in real coordinates: a point typed far outside the picture must not overflow an int.
QLineF LineOf(const MarkerLine& l) {
    return QLineF(double(l.x1), double(l.y1), double(l.x2), double(l.y2));
}

void AddSquare(BandMarkers& m, const MarkerSquare& s, const QColor& colour) {
    // The outline runs over the inclusive bounds: four one-pixel lines.
    for (const MarkerLine& side :
         {MarkerLine{s.left, s.top, s.right, s.top}, MarkerLine{s.right, s.top, s.right, s.bottom},
          MarkerLine{s.right, s.bottom, s.left, s.bottom},
          MarkerLine{s.left, s.bottom, s.left, s.top}})
        m.strokes.append({{LineOf(side), colour}, BandMarkers::Kind::EndSquare});
}

} // namespace

QList<MarkerStroke> BandMarkers::pixelStrokes() const {
    QList<MarkerStroke> drawn;
    for (const Stroke& s : strokes)
        drawn.append(s.stroke);
    return drawn;
}

BandMarkers BandMarkersOf(const TSpectrum& band, QSize picture, bool withBackgroundStrips) {
    BandMarkers m;
    const MarkerGeometry g =
        ComputeMarkerGeometry(band.BlueX, band.BlueY, band.RedX, band.RedY, band.SpectrumWidth,
                              picture.width(), picture.height());
    m.fitsPicture = g.fitsPicture;
    if (!g.fitsPicture)
        return m;
    m.blueEnd = QPointF(band.BlueX, band.BlueY);
    m.redEnd = QPointF(band.RedX, band.RedY);
    m.redColour = QColor(255, 0, 0);
    m.blueColour = QColor(0, 0, 255);
    AddSquare(m, g.redSquare, m.redColour);
    AddSquare(m, g.blueSquare, m.blueColour);
    m.strokes.append({{LineOf(g.centreLine), QColor(0, 255, 0)}, BandMarkers::Kind::CentreLine});
    for (const MarkerLine& edge : g.bandEdges)
        m.strokes.append({{LineOf(edge), QColor(0, 128, 0)}, BandMarkers::Kind::Edge});
    if (withBackgroundStrips)
        for (const StripOutline& strip : BackgroundStripOutlines(band))
            for (size_t j = 0; j < strip.corners.size(); ++j) {
                const PicturePoint& a = strip.corners[j];
                const PicturePoint& b = strip.corners[(j + 1) % strip.corners.size()];
                m.strokes.append(
                    {{QLineF(a.x, a.y, b.x, b.y), QColor(255, 0, 255)}, BandMarkers::Kind::Strip});
            }
    return m;
}

} // namespace prismara::ui
