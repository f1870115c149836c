// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

namespace prismara::ui {

// Asks what a click on a picture meant: the blue end, the red end, or neither.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(bool classic, QWidget* parent = nullptr);
    uint8_t GetClickMeaning() const { return ClickMeaning; }

private:
    uint8_t ClickMeaning = 0;
};

} // namespace prismara::ui
