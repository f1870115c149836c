// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace prismara::ui {

// Places a secondary window so that its centre is the centre of `owner`. Before the window is
// first shown its frame is not known yet, so its client area is centred instead.
void CentreWindowOver(QWidget& window, const QWidget& owner);

// The About window: modeless, one instance for the run; closing it only hides it.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(bool classic, QWidget* parent = nullptr);
    // Places the window so that its centre is the centre of `owner`.
    void CentreOver(const QWidget& owner);

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;

    void Button1Click();
};

} // namespace prismara::ui
