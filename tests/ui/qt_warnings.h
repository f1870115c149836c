// SPDX-License-Identifier: GPL-3.0-or-later
// A window test fails on any warning Qt prints while it runs: each test class's init() calls
// FailOnQtWarnings, and a test that provokes one on purpose says which with
// QTest::ignoreMessage.
#pragma once

#include <QRegularExpression>
#include <QtTest>

namespace prismara::ui::testing {

inline void FailOnQtWarnings() {
    // The offscreen platform the tests run on can neither raise a window nor pass its size
    // hints on to a window manager, and says so each time: the platform's words, not ours.
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("^(?!This plugin does not support (raise|propagateSizeHints)\\(\\)$)")));
}

} // namespace prismara::ui::testing
