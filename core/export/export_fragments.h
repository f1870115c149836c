// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export_file.h"

#include <string>

namespace prismara {

// One line's pieces, as the export file and the comma-separated file both write them: a
// spectrum's point (pixel number, wavelength, red, green, blue, total) and the ratio's point
// (wavelength, transmittance, absorbance), or the format's empty fragment where `filled` is
// false. Numbers use `separator` as their decimal separator.
void AppendSpectrumFragment(std::string& out, const TSpectrum& s, int i, bool filled,
                            const ExportFormat& f, char separator);
void AppendRatioFragment(std::string& out, const RatioResults& ratio, int i, bool filled,
                         const ExportFormat& f, char separator);

} // namespace prismara
