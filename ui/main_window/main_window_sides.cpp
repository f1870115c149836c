// SPDX-License-Identifier: GPL-3.0-or-later
// The markers over a side's photograph.
#include "main_window.h"

#include "background_strips.h"
#include "marker_geometry.h"
#include "number_format.h"
#include "picture_image.h"

namespace prismara::ui {

namespace {

// Notes the markers' lines in picture coordinates for the control, which lays them over the
// picture.
class MarkerStrokes {
public:
    void setColour(const QColor& colour) { colour_ = colour; }
    // Kept in real coordinates: a point typed far outside the picture must not overflow an
    // int.
    void line(const MarkerLine& l) {
        line(QLineF(double(l.x1), double(l.y1), double(l.x2), double(l.y2)));
    }
    void line(const QLineF& line) { strokes_.append({line, colour_}); }
    void square(const MarkerSquare& s) {
        // The outline runs over the inclusive bounds: four one-pixel lines.
        line(MarkerLine{s.left, s.top, s.right, s.top});
        line(MarkerLine{s.right, s.top, s.right, s.bottom});
        line(MarkerLine{s.right, s.bottom, s.left, s.bottom});
        line(MarkerLine{s.left, s.bottom, s.left, s.top});
    }
    const QList<MarkerStroke>& strokes() const { return strokes_; }

private:
    QColor colour_;
    QList<MarkerStroke> strokes_;
};

} // namespace

QImage MainWindow::BitmapOf(Side side) const {
    // Read-only: the image shows the session's rows and never copies them.
    return PictureViewImage(session_.picture(side));
}

void MainWindow::DrawSpectrumMarkers(const QImage& workingBitmap, PictureControl* picture,
                                     const TSpectrum& spectrum) {
    // The pane shares the working bitmap's pixels and lays the markers over them; the bitmap
    // stays clean.
    const MarkerGeometry g = ComputeMarkerGeometry(spectrum.BlueX, spectrum.BlueY, spectrum.RedX,
                                                   spectrum.RedY, spectrum.SpectrumWidth,
                                                   workingBitmap.width(), workingBitmap.height());
    if (!g.fitsPicture) {
        picture->setMarkedPicture(workingBitmap, {});
        // Once a photograph: every end clicked until both lie inside it would say it again.
        const Side side = picture == ui_.samplePicture ? Side::Sample : Side::Reference;
        std::uint64_t& toldFor = sizeMessageShownFor_[size_t(IndexOf(side))];
        if (toldFor == session_.photographNumber(side))
            return;
        toldFor = session_.photographNumber(side);
        ShowMessage(QStringLiteral("Not showing spectrum location in image.  Current drawing "
                                   "parameters exceed image size.  Please retry setting spectrum "
                                   "location."));
        return;
    }
    MarkerStrokes markers;
    markers.setColour(QColor(255, 0, 0));
    markers.square(g.redSquare);
    markers.setColour(QColor(0, 0, 255));
    markers.square(g.blueSquare);
    markers.setColour(QColor(0, 255, 0));
    markers.line(g.centreLine);
    markers.setColour(QColor(0, 128, 0));
    for (const MarkerLine& edge : g.bandEdges)
        markers.line(edge);
    if (session_.extractionOptions().subtractBackground) {
        // Where the background is measured, so the user sees that the strips miss the band
        // and anything else bright beside it.
        markers.setColour(QColor(255, 0, 255));
        for (const StripOutline& strip : BackgroundStripOutlines(spectrum))
            for (size_t j = 0; j < strip.corners.size(); ++j) {
                const PicturePoint& a = strip.corners[j];
                const PicturePoint& b = strip.corners[(j + 1) % strip.corners.size()];
                markers.line(QLineF(a.x, a.y, b.x, b.y));
            }
    }
    picture->setMarkedPicture(workingBitmap, markers.strokes());
}

} // namespace prismara::ui
