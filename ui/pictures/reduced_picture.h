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
// it when there are any (null: as it is), smoothly reduced to `size`. A large decoded photograph is
// never copied whole: its 32-bit rows are made a band at a time in memory that holds only that
// band, and each reduced row is exactly the one a reduction of the whole copy gives. Throws
// std::bad_alloc without the memory.
QImage ReducedPicture(const QImage& picture, const MarkerOverlay* markers, QSize size,
                      qsizetype bandBytes = kReductionBandBytes);

} // namespace prismara::ui
