// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum_peaks.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace prismara::ui {

// A small window listing the peaks of the plotted trace, strongest first: position, height
// and full width at half maximum. Copy (the button or Ctrl+C) puts the whole table on the
// clipboard as tab-separated text, the same text prismara-cli --peaks writes.
class PeakTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit PeakTableWindow(QWidget* parent = nullptr);

    // `traceName` says which trace the peaks belong to ("Absorbance", ...). The table is then
    // current until setOutOfDate.
    // `minima`: the peaks are a transmittance's minima, whose bounds are upper ones.
    void setPeaks(const std::vector<SpectrumPeak>& peaks, bool pixels, const QString& traceName,
                  bool minima = false);
    // The plot the peaks were found on is gone or no longer shows the measurement: the plot's
    // own mark says so above the table until the next Peaks.
    void setOutOfDate(bool outOfDate);
    bool outOfDate() const;
    void copyTable();
    QString tableText() const { return tableText_; }

    QTableWidget* table() const { return table_; }
    QPushButton* copyButton() const { return copyButton_; }

private:
    QLabel* caption_ = nullptr;
    QLabel* outOfDateMark_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QString tableText_;
};

} // namespace prismara::ui
