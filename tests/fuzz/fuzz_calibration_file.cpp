// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a calibration file: no crash, a reading is all or nothing, and whatever loads is
// written and read back to the same text, and its fit's wavelengths are computed without fault.
#include "calibration_file.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const prismara::CalibrationReading reading = prismara::ParseCalibrationText(text);
    if (reading.calibration.has_value() == !reading.error.empty())
        std::abort();
    if (!reading.calibration)
        return 0;
    const std::string written = prismara::CalibrationText(*reading.calibration);
    const prismara::CalibrationReading again = prismara::ParseCalibrationText(written);
    if (!again.calibration || prismara::CalibrationText(*again.calibration) != written)
        std::abort();
    const prismara::DispersionFit& fit = reading.calibration->fit;
    (void)prismara::FittedWavelengths(fit, fit.pointCount < 5000 ? fit.pointCount : 5000);
    return 0;
}
