// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marker_overlay.h"

#include <QImage>
#include <QSize>

namespace prismara::ui {

// Reductions of pictures whose 32-bit copy is larger than this are made a band of rows at a
// time.
inline constexpr qsizetype kReductionBandBytes = qsizetype(128) << 20;

// What a pane shows below natural size: the picture, as 32-bit colours with `markers` laid over
// it when there are any (null: as it is), smoothly reduced to `size`. A large decoded photograph
// is never copied whole: its 32-bit rows are made a band at a time (at most `bandBytes`, and
// never more than a cache-sized band) in memory that holds only that band, and each reduced
// pixel is the exact average of the area it covers, its fraction dropped: Qt's smooth reduction
// of the whole copy within a level per channel. Smaller pictures get Qt's own. Throws
// std::bad_alloc without the memory.
QImage ReducedPicture(const QImage& picture, const MarkerOverlay* markers, QSize size,
                      qsizetype bandBytes = kReductionBandBytes);

} // namespace prismara::ui
