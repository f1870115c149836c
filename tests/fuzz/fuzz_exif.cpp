// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all, as a JPEG file or an EXIF block: the settings reader returns plain values
// or nothing, and never reads or writes out of bounds.
#include "photograph_settings.h"

#include <cmath>
#include <cstdlib>

namespace {

void Check(const std::optional<double>& value) {
    if (value && !(std::isfinite(*value) && *value > 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const prismara::PhotographSettings settings = prismara::ReadPhotographSettings(data, size);
    Check(settings.exposureTime);
    Check(settings.fNumber);
    Check(settings.isoSpeed);
    // Compared with itself nothing differs; compared with nothing, only what one side records.
    if (!prismara::SettingsMismatchNotes(settings, settings).empty())
        std::abort();
    const bool any = settings.exposureTime || settings.fNumber || settings.isoSpeed;
    if (prismara::SettingsMismatchNotes(settings, {}).size() != (any ? 1u : 0u))
        std::abort();
    return 0;
}
