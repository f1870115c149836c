// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window.h"
#include "picture_image.h"

namespace prismara::ui {

// The window's state as tests and benchmarks see it, without making it public: the widgets by
// role, the session and its pictures, and the names the dialogs offer. Sides are given
// by index, 0 the sample and 1 the reference.
class MainWindowProbe {
public:
    explicit MainWindowProbe(MainWindow& window) : w_(window) {}

    const MainWindowControls& ui() const { return w_.ui_; }
    const SideFields& fields(int side) const { return w_.ui_.fieldsOf(sideAt(side)); }
    PictureControl* picture(int side) const { return w_.pictureOf(sideAt(side)); }
    QScrollArea* scroll(int side) const {
        return side == 0 ? w_.ui_.sampleScroll : w_.ui_.referenceScroll;
    }

    MeasurementSession& session() { return w_.session_; }
    const TSpectrum& spectrum(int side) const { return w_.spectrumOf(sideAt(side)); }
    const TSpectrum& sample() const { return spectrum(0); }
    const TSpectrum& reference() const { return spectrum(1); }
    const RatioResults& ratio() const { return w_.session_.ratio(); }

    // The session's pixels of the side, wrapped read-only.
    QImage workingPicture(int side) const { return w_.bitmapOf(sideAt(side)); }
    bool loaded(int side) const { return w_.loadedOf(sideAt(side)); }
    // Puts a picture on the side as if it had been loaded (copied into the session).
    void setWorkingPicture(int side, const QImage& picture) {
        QImage converted;
        // The pane shares the session's pixels, which are about to change: it keeps its own
        // until the markers are drawn again.
        PictureControl* pane = w_.pictureOf(sideAt(side));
        if (pane->marked())
            pane->setMarkedPicture(pane->picture().copy(), pane->strokes());
        w_.session_.setPicture(sideAt(side), ExtractionView(picture, converted));
    }
    void unload(int side) { w_.session_.refusePhotograph(sideAt(side)); }

    QString& exportFileName() { return w_.exportFileName_; }
    QString& csvExportFileName() { return w_.csvExportFileName_; }
    QString& lastOpenedFile() { return w_.lastOpenedFile_; }
    QPrinter& printer() { return w_.programPrinter(); }
    PeakTableWindow* peakTable() { return w_.peakTable_; }
    BeerLambertWindow* seriesWindow() { return w_.seriesWindow_; }

    // A test's set-up: the side's fields and the band width whose text differs from the
    // session's go to the session as they read, without the fields' checks (checkField is the
    // user's way). A text that is no number throws ConversionError, the fields before it taken.
    void takeFields(int side) {
        const MeasurementSession::Batch batch(w_.session_);
        const int first = side == 0 ? int(Field::SampleBlueNm) : int(Field::ReferenceBlueNm);
        // Blue nm, red nm, blue x, y, red x, y, the width.
        const Field fields[] = {Field(first),     Field(first + 3), Field(first + 1),
                                Field(first + 2), Field(first + 4), Field(first + 5),
                                Field::BandWidth};
        for (Field field : fields)
            if (w_.ui_.field(field)->text() != w_.sessionFieldText(field))
                w_.takeField(field);
    }
    void loadSpectrumImage(const QString& fileName, int side) {
        w_.loadSpectrumImage(fileName, sideAt(side));
    }

private:
    static Side sideAt(int index) { return index == 0 ? Side::Sample : Side::Reference; }

    MainWindow& w_;
};

} // namespace prismara::ui
