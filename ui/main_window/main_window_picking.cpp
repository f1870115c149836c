// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a side by clicking its picture.
#include "main_window.h"

#include "click_meaning_dialog.h"
#include "number_format.h"

namespace prismara::ui {

void MainWindow::samplePictureClicked(QPoint pixel) {
    PickSpectrumPoint(Side::Sample, pixel);
}
void MainWindow::referencePictureClicked(QPoint pixel) {
    PickSpectrumPoint(Side::Reference, pixel);
}

void MainWindow::PickSpectrumPoint(Side side, QPoint pixel) {
    if (!clickMeaningDialog_)
        return;
    // `pixel` is the picture pixel under the pointer: the picture control lies inside the
    // scroll box's viewport, so scrolling is already accounted for.
    clickMeaningDialog_->CentreOver(*this);
    const ClickMeaning meaning =
        clickMeaningDialog_->meaningOf(dialogs_.execModal(*clickMeaningDialog_));
    if (meaning == ClickMeaning::Neither)
        return;
    PictureControl* picture = PictureOf(side);

    const SideFields& edits = ui_.fieldsOf(side);
    const QString x = QString::fromStdString(FormatInteger(pixel.x()));
    const QString y = QString::fromStdString(FormatInteger(pixel.y()));
    // The texts are set without the fields' checks, as the point comes from the picture.
    if (meaning == ClickMeaning::BlueEnd) {
        session_.setBlueEnd(side, pixel.x(), pixel.y());
        edits.blueX->setText(x);
        edits.blueY->setText(y);
    } else {
        session_.setRedEnd(side, pixel.x(), pixel.y());
        edits.redX->setText(x);
        edits.redY->setText(y);
    }
    // A side without a loaded picture keeps its pane as it is: redrawing it would paint a
    // photograph whose load was refused, or measure the point against an empty picture.
    if (LoadedOf(side))
        DrawSpectrumMarkers(BitmapOf(side), picture, SpectrumOf(side));
}

} // namespace prismara::ui
