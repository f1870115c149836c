// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_sink.h"
#include "picture_view.h"
#include "spectrum.h"

namespace prismara::testing {

// The readable whole-picture extraction: rotate every pixel of a picture large enough to
// hold the photograph and the band, then sum the band out of it. Slow; small pictures only.
// Reads 24-bit pictures only.
void ReferenceExtractSpectrum(const PictureView& picture, TSpectrum& spectrum,
                              MessageSink& messages);

} // namespace prismara::testing
