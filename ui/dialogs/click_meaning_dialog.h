// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;

namespace prismara::ui {

class WrappingButton;

enum class ClickMeaning { BlueEnd, RedEnd, Neither };

// Asks what a click on a picture meant: the blue end, the red end, or neither.
class ClickMeaningDialog : public QDialog {
    Q_OBJECT
public:
    // The result each button ends the dialog with; a dialog closed any other way ends with
    // QDialog::Rejected (0), which means neither.
    static constexpr int kBlueEndResult = 6;
    static constexpr int kRedEndResult = 7;
    static constexpr int kNeitherResult = 2;

    explicit ClickMeaningDialog(bool classic, QWidget* parent = nullptr);
    // The answer given last; it keeps its value between uses.
    ClickMeaning clickMeaning() const { return clickMeaning_; }
    // What a dialog that ended with `result` says the click meant.
    ClickMeaning meaningOf(int result) const;
    // Places the dialog so that its centre is the centre of `owner`.
    void centreOver(const QWidget& owner);

    QLabel* heading = nullptr;
    WrappingButton* blueEndButton = nullptr;
    WrappingButton* redEndButton = nullptr;
    WrappingButton* neitherButton = nullptr;
    QLabel* blueStrip = nullptr;
    QLabel* redStrip = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void answer(ClickMeaning meaning, int result);

    ClickMeaning clickMeaning_ = ClickMeaning::BlueEnd;
};

} // namespace prismara::ui
