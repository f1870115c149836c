// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_notes.h"

#include "plot_shading.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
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

QFont NotesFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

const QColor kNotesColour(255, 224, 128);
constexpr int kLeastAxesHeight = 200; // pixels the panel always leaves the axes
constexpr double kMostPanelShare = 0.4;

int RoleRank(NoteRole role) {
    switch (role) {
    case NoteRole::Caution:
        return 0;
    case NoteRole::Trust:
        return 1;
    case NoteRole::Option:
        return 2;
    }
    return 1;
}

} // namespace

PlotNotes::PlotNotes(QCustomPlot& plot, QVBoxLayout& layout, QWidget& owner)
    : plot_(plot), owner_(owner) {
    panel_ = new QScrollArea(&owner);
    panel_->setObjectName(QStringLiteral("plotNotes"));
    panel_->setFrameShape(QFrame::NoFrame);
    panel_->setWidgetResizable(true);
    panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel_->setFocusPolicy(Qt::ClickFocus); // no Tab stop: it shows no focus
    panel_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: black; }"));
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("plotNotesText"));
    text_->setFont(NotesFont());
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::RichText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setContentsMargins(8, 2, 8, 4);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: black; }").arg(kNotesColour.name()));
    panel_->setWidget(text_);
    panel_->hide();
    layout.addWidget(panel_);
    owner.installEventFilter(this);
}

std::vector<std::size_t> PlotNotes::shownOrder() const {
    std::vector<std::size_t> order(static_cast<std::size_t>(lines_.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const auto rank = [this](std::size_t i) {
            return i < keys_.size() ? RoleRank(keys_[i].role) : 1;
        };
        return rank(a) < rank(b);
    });
    return order;
}

QStringList PlotNotes::shownLines() const {
    QStringList shown;
    for (std::size_t i : shownOrder())
        shown << lines_.at(static_cast<qsizetype>(i));
    return shown;
}

void PlotNotes::setLines(const QStringList& lines, const std::vector<NoteKey>& keys) {
    lines_ = lines;
    keys_ = keys;
    QString html;
    for (std::size_t i : shownOrder()) {
        // The key: a square in the colour of the shading the note explains.
        QString key = QStringLiteral("&nbsp;&nbsp;&nbsp;");
        if (i < keys_.size() && keys_[i].shading) {
            QColor colour = PlotShading::colourOf(*keys_[i].shading);
            colour.setAlpha(255);
            key = QStringLiteral("<span style=\"color:%1\">&#9632;</span>").arg(colour.name());
        }
        html += QStringLiteral("<div>%1 %2</div>")
                    .arg(key, lines_.at(static_cast<qsizetype>(i)).toHtmlEscaped());
    }
    text_->setText(html);
    panel_->setVisible(!lines_.isEmpty());
    fitPanel();
    plot_.replot(QCustomPlot::rpQueuedReplot);
}

void PlotNotes::fitPanel() {
    if (lines_.isEmpty())
        return;
    // The room the axes and the panel share: everything under the plot's top edge.
    const int room = owner_.height() - plot_.geometry().top();
    const int cap = std::max(0, std::min(int(room * kMostPanelShare), room - kLeastAxesHeight));
    const int width = std::max(1, owner_.width());
    const int wanted = text_->heightForWidth(width);
    const int line = QFontMetrics(NotesFont()).height() + 6;
    panel_->setFixedHeight(std::max(std::min(wanted, cap), std::min(wanted, line)));
}

bool PlotNotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &owner_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitPanel();
    return QObject::eventFilter(watched, event);
}

int PlotNotes::pageHeight(int width) const {
    if (lines_.isEmpty())
        return 0;
    const QString text = shownLines().join(QLatin1Char('\n'));
    const int inner = std::max(1, width - 16);
    return QFontMetrics(NotesFont()).boundingRect(0, 0, inner, 0, kTextFlags, text).height() + 6;
}

PlotNotes::OnPage::OnPage(PlotNotes& notes) : notes_(notes) {
    if (notes_.lines_.isEmpty() || notes_.element_)
        return;
    auto* element = new WrappedText(&notes_.plot_, NotesFont());
    element->setTextColor(kNotesColour);
    element->setMargins(QMargins(8, 2, 8, 4));
    element->setText(notes_.shownLines().join(QLatin1Char('\n')));
    // Under the axes: below the title's row and the row of the axes and legend.
    QCPLayoutGrid* layout = notes_.plot_.plotLayout();
    layout->addElement(layout->rowCount(), 0, element);
    notes_.element_ = element;
}

PlotNotes::OnPage::~OnPage() {
    if (!notes_.element_)
        return;
    // The row goes with its element: an empty row would still take its spacing.
    QCPLayoutGrid* layout = notes_.plot_.plotLayout();
    layout->remove(notes_.element_);
    notes_.element_ = nullptr;
    layout->simplify();
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_plot_notes.cpp"
