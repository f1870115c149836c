// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping a side's record, fields and markers in step.
#include "main_window.h"

#include "background_strips.h"
#include "marker_geometry.h"
#include "number_format.h"
#include "picture_image.h"

#include <QPainter>

#include <new>

namespace prismara::ui {

namespace {

int32_t ParseIntegerField(const CheckedEdit* field) {
    const QString text = field->text();
    const std::optional<int32_t> value = ParseInteger(text.toStdString());
    if (!value)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return *value;
}

// Draws the markers into the displayed copy and notes each line for the control, which draws
// them again over a reduced picture.
class MarkerPainter {
public:
    explicit MarkerPainter(QImage& shown) : painter_(&shown) { painter_.setBrush(Qt::NoBrush); }
    void setColour(const QColor& colour) {
        colour_ = colour;
        painter_.setPen(QPen(colour, 0));
    }
    // Drawn in real coordinates: a point typed far outside the picture must not overflow an
    // int.
    void line(const MarkerLine& l) {
        line(QLineF(double(l.x1), double(l.y1), double(l.x2), double(l.y2)));
    }
    void line(const QLineF& line) {
        painter_.drawLine(line);
        strokes_.append({line, colour_});
    }
    void square(const MarkerSquare& s) {
        // The outline runs over the inclusive bounds: four one-pixel lines.
        line(MarkerLine{s.left, s.top, s.right, s.top});
        line(MarkerLine{s.right, s.top, s.right, s.bottom});
        line(MarkerLine{s.right, s.bottom, s.left, s.bottom});
        line(MarkerLine{s.left, s.bottom, s.left, s.top});
    }
    QList<PictureControl::MarkerStroke> strokes() const { return strokes_; }

private:
    QPainter painter_;
    QColor colour_;
    QList<PictureControl::MarkerStroke> strokes_;
};

// Copies the clean picture into the displayed one (same size, 32-bit). The two decoded
// formats are converted row by row here: much faster than a painter, which converts the whole
// picture into a temporary first.
void CopyToDisplayed(const QImage& clean, QImage& shown) {
    const int width = clean.width();
    const int height = clean.height();
    const qsizetype outStride = shown.bytesPerLine();
    uchar* const outTop = shown.bits();
    if (clean.format() == QImage::Format_BGR888) {
        for (int y = 0; y < height; ++y) {
            const uchar* in = clean.constScanLine(y); // blue, green, red
            auto* out = reinterpret_cast<quint32*>(outTop + y * outStride);
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = 0xFF000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
        }
    } else if (clean.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < height; ++y) {
            const uchar* in = clean.constScanLine(y);
            auto* out = reinterpret_cast<quint32*>(outTop + y * outStride);
            for (int x = 0; x < width; ++x)
                out[x] = 0xFF000000u | quint32(in[x]) * 0x010101u;
        }
    } else {
        QPainter copier(&shown);
        copier.setCompositionMode(QPainter::CompositionMode_Source);
        copier.drawImage(0, 0, clean);
    }
}

} // namespace

QImage MainWindow::BitmapOf(Side side) const {
    // Read-only: the image shows the session's rows and never copies them.
    return PictureViewImage(session_.picture(side));
}

void MainWindow::ReadSpectrumParameters(Side side) {
    // Each value is stored as soon as it is read, so a bad field leaves the earlier ones set.
    const TSpectrum& s = SpectrumOf(side);
    const SideFields& edits = ui_.fieldsOf(side);
    session_.setWavelengths(side, ParseWavelengthField(edits.blueNm), s.RedWavelength);
    session_.setWavelengths(side, s.BlueWavelength, ParseWavelengthField(edits.redNm));
    session_.setBlueEnd(side, ParseIntegerField(edits.blueX), s.BlueY);
    session_.setBlueEnd(side, s.BlueX, ParseIntegerField(edits.blueY));
    session_.setRedEnd(side, ParseIntegerField(edits.redX), s.RedY);
    session_.setRedEnd(side, s.RedX, ParseIntegerField(edits.redY));
    session_.setBandWidth(ParseIntegerField(edits.bandWidth));
}

void MainWindow::DrawSpectrumMarkers(const QImage& workingBitmap, PictureControl* picture,
                                     const TSpectrum& spectrum) {
    // Markers go on the displayed copy only; the working bitmap stays clean.
    QImage& shown = picture->picture();
    const QImage::Format format = QImage::Format_RGB32;
    // The same memory is drawn over again when it fits and nobody else holds it; otherwise the
    // old copy goes before the new one is taken.
    if (shown.size() != workingBitmap.size() || shown.format() != format || !shown.isDetached()) {
        shown = QImage();
        try {
            if (!workingBitmap.isNull())
                shown = PictureImage(workingBitmap.size(), format);
        } catch (const std::bad_alloc&) {
            // As Qt's own allocation does: no memory leaves the pane without its copy.
        }
    }
    if (!workingBitmap.isNull())
        CopyToDisplayed(workingBitmap, shown);
    const MarkerGeometry g = ComputeMarkerGeometry(spectrum.BlueX, spectrum.BlueY, spectrum.RedX,
                                                   spectrum.RedY, spectrum.SpectrumWidth,
                                                   workingBitmap.width(), workingBitmap.height());
    if (!g.fitsPicture) {
        picture->setMarkerStrokes({});
        picture->repaintPicture();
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
    if (!shown.isNull()) {
        MarkerPainter painter(shown);
        painter.setColour(QColor(255, 0, 0));
        painter.square(g.redSquare);
        painter.setColour(QColor(0, 0, 255));
        painter.square(g.blueSquare);
        painter.setColour(QColor(0, 255, 0));
        painter.line(g.centreLine);
        painter.setColour(QColor(0, 128, 0));
        for (const MarkerLine& edge : g.bandEdges)
            painter.line(edge);
        if (session_.extractionOptions().subtractBackground) {
            // Where the background is measured, so the user sees that the strips miss the
            // band and anything else bright beside it.
            painter.setColour(QColor(255, 0, 255));
            for (const StripOutline& strip : BackgroundStripOutlines(spectrum))
                for (size_t j = 0; j < strip.corners.size(); ++j) {
                    const PicturePoint& a = strip.corners[j];
                    const PicturePoint& b = strip.corners[(j + 1) % strip.corners.size()];
                    painter.line(QLineF(a.x, a.y, b.x, b.y));
                }
        }
        picture->setMarkerStrokes(painter.strokes());
    }
    picture->repaintPicture();
}

void MainWindow::UpdateSpectrumView(Side side) {
    ReadSpectrumParameters(side);
    if (LoadedOf(side))
        DrawSpectrumMarkers(BitmapOf(side), PictureOf(side), SpectrumOf(side));
}

} // namespace prismara::ui
