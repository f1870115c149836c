// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the most recent plot's numbers to a file.
#include "form1.h"

namespace prismara::ui {

void TForm1::Button2Click() {}
void TForm1::CSVFileExport1Click() {}

} // namespace prismara::ui
