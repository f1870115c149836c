// SPDX-License-Identifier: GPL-3.0-or-later
// The markers over a side's photograph.
#include "main_window.h"

#include "band_markers.h"
#include "number_format.h"
#include "picture_image.h"

namespace prismara::ui {

QImage MainWindow::bitmapOf(Side side) const {
    // Read-only: the image shows the session's rows and never copies them.
    return PictureViewImage(session_.picture(side));
}

void MainWindow::drawSpectrumMarkers(const QImage& workingBitmap, PictureControl* picture,
                                     const TSpectrum& spectrum) {
    // The pane shares the working bitmap's pixels and lays the markers over them; the bitmap
    // stays clean.
    const BandMarkers markers = BandMarkersOf(spectrum, workingBitmap.size(),
                                              session_.extractionOptions().subtractBackground);
    if (!markers.fitsPicture) {
        picture->setMarkedPicture(workingBitmap, {});
        // Once a photograph: every end clicked until both lie inside it would say it again.
        const Side side = picture == ui_.samplePicture ? Side::Sample : Side::Reference;
        std::uint64_t& toldFor = sizeMessageShownFor_[size_t(IndexOf(side))];
        if (toldFor == session_.photographNumber(side))
            return;
        toldFor = session_.photographNumber(side);
        showMessage(QStringLiteral("Not showing spectrum location in image.  Current drawing "
                                   "parameters exceed image size.  Please retry setting spectrum "
                                   "location."));
        return;
    }
    picture->setMarkedPicture(workingBitmap, markers.pixelStrokes());
}

} // namespace prismara::ui
