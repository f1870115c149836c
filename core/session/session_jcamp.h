// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "jcamp_file.h"
#include "measurement_session.h"
#include "plot_description.h"

#include <span>
#include <string>

namespace prismara {

// A trace of the session as a JCAMP-DX file (jcamp_file.h), or why there is none.
struct JcampExport {
    std::string text;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The plan's trace from the session's latest extraction and ratio. X is each point's
// wavelength in nm whatever the abscissa (an intensity trace plotted against pixels too: the
// file's X units are nanometres; the abscissa is named in a $PRISMARA label). An intensity
// trace writes its total; both intensities make a link file of the sample's and the
// reference's blocks. Points that cannot be trusted at all are left out (LeaveOutUnmeasured,
// with the shaded ranges while the trust checks are on). Refused when the trace has no points.
JcampExport SessionJcampText(const MeasurementSession& session, const TracePlan& plan,
                             const JcampOrigin& origin);

// Adds the points (x, y) to `spectrum`, but those with no absorbance (`absorbance` and the
// value kNoAbsorbanceMarker) and those inside a range of kind BeyondRange of `ranges` (in nm),
// and says in its comments which were left out, as JCAMP-DX has no token for a missing value.
void LeaveOutUnmeasured(std::span<const double> x, std::span<const double> y, bool absorbance,
                        std::span<const ShadedRange> ranges, JcampSpectrum& spectrum);

} // namespace prismara
