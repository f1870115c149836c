// SPDX-License-Identifier: GPL-3.0-or-later
#include "peak_table_window.h"

#include "out_of_date_mark.h"
#include "peak_marks.h"
#include "whole_title.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace prismara::ui {

// Shows a list of peaks as a read-only, three-column table in a window of its own and copies it as
// text. The constructor builds the widgets once, with an empty table and the out-of-date mark
// hidden; setPeaks then replaces caption, headings, rows and copy text together and clears the
// mark. The button and the copy shortcut both end in copyTable, which reads the stored text and
// not the cells, so the two must be refreshed in the same call.
PeakTableWindow::PeakTableWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("peakTableWindow"));
    setWindowTitle(QStringLiteral("Peaks"));
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("peakCaption"));
    layout->addWidget(caption_);
    outOfDateMark_ = new QLabel(this);
    outOfDateMark_->setObjectName(QStringLiteral("peaksOutOfDate"));
    StyleAsOutOfDateMark(*outOfDateMark_);
    outOfDateMark_->setVisible(false);
    layout->addWidget(outOfDateMark_, 0, Qt::AlignLeft);
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("peakTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(table_);
    copyButton_ = new QPushButton(QStringLiteral("&Copy"), this);
    copyButton_->setObjectName(QStringLiteral("copyPeaksButton"));
    copyButton_->setToolTip(QStringLiteral("Copy the table as tab-separated text for a "
                                           "spreadsheet"));
    layout->addWidget(copyButton_, 0, Qt::AlignRight);
    connect(copyButton_, &QPushButton::clicked, this, &PeakTableWindow::copyTable);
    // Ctrl+C copies the whole table, whatever cell is selected: a student wants all of it.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    // Keyboard focus usually sits in the table or the button, so the shortcut has to cover child
    // widgets; a context of this widget alone would miss those.
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &PeakTableWindow::copyTable);
    // Escape closes it, as it closes the program's dialogs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(360, 260);
    KeepTitleWhole(*this);
}

void PeakTableWindow::setPeaks(const std::vector<SpectrumPeak>& peaks, bool pixels,
                               const QString& traceName, bool minima) {
    caption_->setText(
        QStringLiteral("%1: %2 peak(s), strongest first").arg(traceName).arg(peaks.size()));
    table_->setHorizontalHeaderLabels(PeakTableHeadings(pixels));
    // Sets the count outright, so a shorter list drops the surplus rows: going from 5 peaks to 2
    // removes rows 2 to 4, and an empty list leaves only the headings.
    table_->setRowCount(static_cast<int>(peaks.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const SpectrumPeak& peak = peaks[static_cast<size_t>(row)];
        const QStringList cells = PeakTableCells(peak, minima);
        // The 3 matches the column count given in the constructor, and PeakTableCells must return
        // at least that many strings.
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (peak.beyond)
                item->setToolTip(
                    QStringLiteral("Beyond what the photographs can measure from %1 to %2 nm: "
                                   "the top's height is only bounded")
                        .arg(peak.beyond->first, 0, 'f', 1)
                        .arg(peak.beyond->second, 0, 'f', 1));
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // calls don't pile up items.
            table_->setItem(row, column, item);
        }
    }
    tableText_ = QString::fromStdString(PeakTableText(peaks, pixels));
    setOutOfDate(false);
}

void PeakTableWindow::setOutOfDate(bool outOfDate) {
    outOfDateMark_->setVisible(outOfDate);
}

bool PeakTableWindow::outOfDate() const {
    // Asks isHidden rather than isVisible because a child of a closed window is never visible,
    // while its own hidden flag still holds what setOutOfDate last set.
    return !outOfDateMark_->isHidden();
}

void PeakTableWindow::copyTable() {
    QApplication::clipboard()->setText(tableText_);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_peak_table_window.cpp"
