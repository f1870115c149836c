// SPDX-License-Identifier: GPL-3.0-or-later
// Checking typed parameters when a field is left.
#include "form1.h"

namespace prismara::ui {

bool TForm1::CheckIntegerEdit(CheckedEdit*, int32_t, int32_t) { return true; }
bool TForm1::CheckRealEdit(CheckedEdit*, double, double) { return true; }
void TForm1::EditExit(int) {}
void TForm1::UpDown1ChangingEx(int) {}

} // namespace prismara::ui
