// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_notes.h"

#include <qcustomplot.h>

#include <algorithm>

namespace prismara::ui {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// A text element whose lines wrap at the width its column of the plot's layout gets, and
// which asks for the height of the wrapped text. The plain element asks for the width of its
// longest line, which would push the axes aside for a long note.
class WrappedText : public QCPTextElement {
public:
    WrappedText(QCustomPlot* plot, const QFont& font) : QCPTextElement(plot, QString(), font) {
        setTextFlags(kTextFlags);
    }

protected:
    QSize minimumOuterSizeHint() const override {
        const int width = std::max(1, ColumnWidth() - mMargins.left() - mMargins.right());
        const QRect text = QFontMetrics(mFont).boundingRect(0, 0, width, 0, kTextFlags, mText);
        return {mMargins.left() + mMargins.right(),
                text.height() + mMargins.top() + mMargins.bottom()};
    }
    QSize maximumOuterSizeHint() const override {
        return {QWIDGETSIZE_MAX, minimumOuterSizeHint().height()};
    }

private:
    // The plot's width less what the grid's other columns need at least (they get no more:
    // the legend's column has almost no stretch), its spacing and margins.
    int ColumnWidth() const {
        int width = mParentPlot->viewport().width();
        auto* grid = qobject_cast<QCPLayoutGrid*>(layout());
        if (!grid)
            return width;
        width -= grid->margins().left() + grid->margins().right();
        width -= grid->columnSpacing() * std::max(0, grid->columnCount() - 1);
        for (int column = 0; column < grid->columnCount(); ++column) {
            int needed = 0;
            bool mine = false;
            for (int row = 0; row < grid->rowCount(); ++row) {
                if (!grid->hasElement(row, column))
                    continue;
                QCPLayoutElement* element = grid->element(row, column);
                mine = mine || element == this;
                if (element != this && element->visible())
                    needed = std::max(needed, element->minimumOuterSizeHint().width());
            }
            if (!mine)
                width -= needed;
        }
        return width;
    }
};

} // namespace

void PlotNotes::setLines(const QStringList& lines) {
    lines_ = lines;
    QCPLayoutGrid* layout = plot_.plotLayout();
    if (lines_.isEmpty()) {
        if (element_) {
            // The row goes with its element: an empty row would still take its spacing.
            layout->remove(element_);
            element_ = nullptr;
            layout->simplify();
        }
    } else {
        if (!element_) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(11);
            element_ = new WrappedText(&plot_, font);
            element_->setTextColor(QColor(255, 224, 128));
            element_->setMargins(QMargins(8, 2, 8, 4));
            // Under the axes: below the title's row and the row of the axes and legend.
            layout->addElement(layout->rowCount(), 0, element_);
        }
        element_->setText(lines_.join(QLatin1Char('\n')));
    }
    plot_.replot(QCustomPlot::rpQueuedReplot);
}

} // namespace prismara::ui
