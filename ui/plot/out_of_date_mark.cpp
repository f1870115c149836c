// SPDX-License-Identifier: GPL-3.0-or-later
// The mark that says the plot no longer shows the fields and photographs.
#include "spectrum_plot.h"

#include <qcustomplot.h>

namespace prismara::ui {

namespace {

const QString kOutOfDateText = QStringLiteral("Out of date: press Make Plot");

} // namespace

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
        outOfDateMark_->setColor(QColor(255, 170, 0));
        outOfDateMark_->setPen(QPen(QColor(255, 170, 0)));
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
