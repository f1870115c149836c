// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement_file.h"
#include "measurement_session.h"

#include <array>
#include <optional>
#include <string>

namespace prismara {

// The session as a measurement file at `measurementPath` holds it: photographs by their path
// from that file's folder, size and SHA-256.
Measurement MeasurementOfSession(const MeasurementSession& session,
                                 const std::string& measurementPath);

// A measurement file made back into a session. The photographs' paths as they open, per side
// (none for a side without one), found from the file's own folder unless `relocated` names
// where a moved photograph is now.
struct MeasurementPhotographPaths {
    std::array<std::optional<std::string>, 2> paths;
};
MeasurementPhotographPaths PhotographPathsOf(const Measurement& measurement,
                                             const std::string& measurementPath);

struct MeasurementRestore {
    std::string error;           // names the file; empty when restored
    std::optional<Side> missing; // the side whose photograph is not there
    bool ok() const { return error.empty(); }
};

// Loads the photographs into `session` (a fresh one: on failure the caller drops it, so
// nothing it had changes), checks each is the file the measurement names by size and SHA-256,
// and restores every other value. `relocated` may name a moved photograph per side. With
// `bandOnly`, only each band's part of its photograph is decoded (PhotographLoadOptions).
MeasurementRestore RestoreMeasurement(
    MeasurementSession& session, const Measurement& measurement, const std::string& measurementPath,
    const std::array<std::optional<std::string>, 2>& relocated = {}, bool bandOnly = false);

} // namespace prismara
