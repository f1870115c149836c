// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: extraction, transmittance and absorbance, and the plot's channels.
#include "form1.h"

namespace prismara::ui {

void TForm1::Button1Click() {}

} // namespace prismara::ui
