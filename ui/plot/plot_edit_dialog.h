// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace prismara::ui {

class SpectrumPlot;
class UserDialogs;

// The plot's property editor: both axes' range and title, and each channel's title and
// colour. Filled from the plot; apply() writes back what was changed.
class PlotEditDialog : public QDialog {
    Q_OBJECT
public:
    PlotEditDialog(SpectrumPlot& plot, UserDialogs* dialogs, QWidget* parent = nullptr);

    struct AxisFields {
        QLineEdit* min = nullptr;
        QLineEdit* span = nullptr;
        QLineEdit* title = nullptr;
    };
    AxisFields xFields, yFields;
    std::array<QLineEdit*, 8> channelTitles{};
    std::array<QPushButton*, 8> channelColourButtons{};
    std::array<QColor, 8> channelColours{};

    // Writes the fields into the plot; false, with nothing changed, when a range field does
    // not hold a number or a span is not above 0.
    bool apply();

private:
    void chooseColour(int channel);
    void showColour(int channel);

    SpectrumPlot& plot_;
    UserDialogs* dialogs_;
};

} // namespace prismara::ui
