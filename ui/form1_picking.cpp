// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a side by clicking its picture.
#include "form1.h"

namespace prismara::ui {

void TForm1::Image1Click(QPoint pixel) { PickSpectrumPoint(Image1, Sample, 0, pixel); }
void TForm1::Image2Click(QPoint pixel) { PickSpectrumPoint(Image2, Reference, 1, pixel); }
void TForm1::PickSpectrumPoint(PictureControl*, TSpectrum&, int, QPoint) {}

} // namespace prismara::ui
