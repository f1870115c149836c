// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a side by clicking its picture.
#include "form1.h"

#include "form3.h"
#include "number_format.h"

namespace prismara::ui {

void TForm1::Image1Click(QPoint pixel) {
    PickSpectrumPoint(Image1, Sample, 0, pixel);
}
void TForm1::Image2Click(QPoint pixel) {
    PickSpectrumPoint(Image2, Reference, 1, pixel);
}

void TForm1::PickSpectrumPoint(PictureControl* picture, TSpectrum& spectrum, int side,
                               QPoint pixel) {
    if (!Form3)
        return;
    // `pixel` is the picture pixel under the pointer: the picture control lies inside the
    // scroll box's viewport, so scrolling is already accounted for.
    Form3->CentreOver(*this);
    const int result = Dialogs.execModal(*Form3);
    // Only the three buttons answer; closing the dialog otherwise means neither, whatever
    // the dialog held from an earlier click.
    const bool answered =
        result == TForm3::mrYes || result == TForm3::mrNo || result == TForm3::mrCancel;
    const uint8_t meaning = answered ? Form3->GetClickMeaning() : TForm3::Neither;
    if (meaning != TForm3::BlueEnd && meaning != TForm3::RedEnd)
        return;

    const SideEdits& edits = EditsOf(side);
    const QString x = QString::fromStdString(FormatInteger(pixel.x()));
    const QString y = QString::fromStdString(FormatInteger(pixel.y()));
    // The texts are set without the fields' checks, as the point comes from the picture.
    if (meaning == TForm3::BlueEnd) {
        spectrum.BlueX = pixel.x();
        spectrum.BlueY = pixel.y();
        edits.BlueXEdit->setText(x);
        edits.BlueYEdit->setText(y);
    } else {
        spectrum.RedX = pixel.x();
        spectrum.RedY = pixel.y();
        edits.RedXEdit->setText(x);
        edits.RedYEdit->setText(y);
    }
    // A side without a loaded picture keeps its pane as it is: redrawing it would paint a
    // photograph whose load was refused, or measure the point against an empty picture.
    if (LoadedOf(side))
        DrawSpectrumMarkers(BitmapOf(side), picture, spectrum);
}

} // namespace prismara::ui
