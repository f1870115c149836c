// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;

namespace prismara::ui {

class WrappingButton;

// Asks what a click on a picture meant: the blue end, the red end, or neither.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    // The buttons' results; a dialog closed any other way ends with QDialog::Rejected (0).
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;
    static constexpr int mrCancel = 2;
    // What ClickMeaning holds.
    static constexpr uint8_t BlueEnd = 0;
    static constexpr uint8_t RedEnd = 1;
    static constexpr uint8_t Neither = 2;

    explicit TForm3(bool classic, QWidget* parent = nullptr);
    uint8_t GetClickMeaning() const { return ClickMeaning; }
    // Places the dialog so that its centre is the centre of `owner`.
    void CentreOver(const QWidget& owner);

    QLabel* Label1 = nullptr;
    WrappingButton* BitBtn1 = nullptr;
    WrappingButton* BitBtn2 = nullptr;
    WrappingButton* BitBtn3 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    uint8_t ClickMeaning = BlueEnd; // keeps its value between uses
};

} // namespace prismara::ui
