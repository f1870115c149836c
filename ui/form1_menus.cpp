// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: printing, printer set-up, exit and About.
#include "form1.h"

namespace prismara::ui {

void TForm1::Print1Click() {}
void TForm1::PrintSetup1Click() {}
void TForm1::Exit1Click() { close(); }
void TForm1::About1Click() {}

} // namespace prismara::ui
