// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a side by clicking its picture.
#include "main_window.h"

#include "click_meaning_dialog.h"

namespace prismara::ui {

void MainWindow::samplePictureClicked(QPoint pixel) {
    pickSpectrumPoint(Side::Sample, pixel);
}
void MainWindow::referencePictureClicked(QPoint pixel) {
    pickSpectrumPoint(Side::Reference, pixel);
}

void MainWindow::pickSpectrumPoint(Side side, QPoint pixel) {
    const MeasurementSession::Batch batch(session_);
    if (!clickMeaningDialog_)
        return;
    // `pixel` is the picture pixel under the pointer: the picture control lies inside the
    // scroll box's viewport, so scrolling is already accounted for.
    clickMeaningDialog_->centreOver(*this);
    const ClickMeaning meaning =
        clickMeaningDialog_->meaningOf(dialogs_.execModal(*clickMeaningDialog_));
    if (meaning == ClickMeaning::Neither)
        return;
    // The point comes from the picture, so it is taken without the fields' checks; the
    // fields and the markers show it once the click has been handled.
    if (meaning == ClickMeaning::BlueEnd)
        session_.setBlueEnd(side, pixel.x(), pixel.y());
    else
        session_.setRedEnd(side, pixel.x(), pixel.y());
}

} // namespace prismara::ui
