// SPDX-License-Identifier: GPL-3.0-or-later
// Loading photographs into a side.
#include "form1.h"

namespace prismara::ui {

void TForm1::LoadSpectrumImage(const QString&, int) {}
void TForm1::FileListBox1DblClick() { LoadSpectrumImage(FileListBox1->selectedPath(), 0); }
void TForm1::FileListBox2DblClick() { LoadSpectrumImage(FileListBox2->selectedPath(), 1); }
void TForm1::LoadSampleLeft1Click() {}
void TForm1::LoadReferenceRight1Click() {}

} // namespace prismara::ui
