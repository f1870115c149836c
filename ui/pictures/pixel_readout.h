// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

namespace prismara::ui {

// The status line's words for the pointer over `pixel` of a side's clean picture: its place
// and its red, green and blue values (a grey picture gives three equal values). Empty when the
// pixel lies outside the picture.
QString PixelReadoutText(const QString& sideName, const QImage& picture, QPoint pixel);

} // namespace prismara::ui
