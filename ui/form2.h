// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace prismara::ui {

// The About window: modeless, one instance for the run; closing it only hides it.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(bool classic, QWidget* parent = nullptr);
};

} // namespace prismara::ui
