// SPDX-License-Identifier: GPL-3.0-or-later
// The mark that says the plot no longer shows the fields and photographs.
#include "out_of_date_mark.h"
#include "spectrum_plot.h"

#include <QLabel>
#include <qcustomplot.h>

namespace prismara::ui {

void StyleAsOutOfDateMark(QLabel& label) {
    label.setText(kOutOfDateText);
    label.setStyleSheet(QStringLiteral("QLabel { color: %1; background: black; font-weight: bold;"
                                       " border: 1px solid %1; padding: 2px 4px; }")
                            .arg(kOutOfDateColour.name()));
}

void SpectrumPlot::setOutOfDate(bool outOfDate) {
    if (outOfDate == (outOfDateMark_ != nullptr && outOfDateMark_->visible()))
        return;
    if (outOfDateMark_ == nullptr) {
        // Made on first use, so that a plot never out of date has no item more than before.
        outOfDateMark_ = new QCPItemText(plot_);
        outOfDateMark_->setClipToAxisRect(false);
        outOfDateMark_->position->setType(QCPItemPosition::ptAxisRectRatio);
        outOfDateMark_->position->setCoords(0.5, 0.0);
        outOfDateMark_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        outOfDateMark_->setText(kOutOfDateText);
        outOfDateMark_->setColor(kOutOfDateColour);
        outOfDateMark_->setPen(QPen(kOutOfDateColour));
        outOfDateMark_->setBrush(QBrush(Qt::black));
        outOfDateMark_->setPadding(QMargins(4, 2, 4, 2));
        QFont font = outOfDateMark_->font();
        font.setBold(true);
        outOfDateMark_->setFont(font);
        outOfDateMark_->setSelectable(false);
    }
    outOfDateMark_->setVisible(outOfDate);
    scheduleReplot();
}

bool SpectrumPlot::outOfDate() const {
    return outOfDateMark_ != nullptr && outOfDateMark_->visible();
}

QString SpectrumPlot::outOfDateText() const {
    return outOfDate() ? outOfDateMark_->text() : QString();
}

} // namespace prismara::ui
