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
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(bool classic, QWidget* parent = nullptr);
    // Places the window so that its centre is the centre of `owner`.
    void centreOver(const QWidget& owner);

    QLabel* titleText = nullptr;
    QLabel* subtitleText = nullptr;
    QLabel* yearsText = nullptr;
    QLabel* licenceText = nullptr;
    QLabel* versionText = nullptr; // "Version 0.1.0"
    QLabel* picture = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace prismara::ui
