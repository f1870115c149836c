// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a measurement file: no crash, a reading is all or nothing, whatever loads is
// written and read back to the same text, and a relative photograph path it names stays
// within the file's folder.
#include "measurement_file.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const prismara::MeasurementReading reading = prismara::ParseMeasurementText(text);
    if (reading.measurement.has_value() == !reading.error.empty())
        std::abort();
    if (!reading.measurement)
        return 0;
    const std::string written = prismara::MeasurementText(*reading.measurement);
    const prismara::MeasurementReading again = prismara::ParseMeasurementText(written);
    if (!again.measurement || prismara::MeasurementText(*again.measurement) != written)
        std::abort();
    for (const prismara::Side side : prismara::kBothSides) {
        const auto& photograph = reading.measurement->side(side).photograph;
        if (!photograph || photograph->path.front() == '/')
            continue;
        const std::string opened =
            prismara::PhotographPathFromFile("/class/session.json", photograph->path);
        if (opened.rfind("/class/", 0) != 0)
            std::abort();
    }
    return 0;
}
