// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_description.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

class QCustomPlot;
class QCPTextElement;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace prismara::ui {

// A few lines saying where the plot's numbers cannot be trusted and why. On screen they lie
// in a panel under the axes that scrolls, the most important first (cautions, then where the
// numbers cannot be trusted, then the options), each keyed to the shading it explains; the
// panel never takes more than 40 % of the room, nor leaves the axes less than 200 pixels. A
// saved or printed plot carries them under its axes (OnPage). While there are none the plot
// is laid out exactly as it always was.
class PlotNotes : public QObject {
    Q_OBJECT
public:
    // The panel goes into `layout` under the plot; `owner` is the widget whose height the
    // plot and the panel share.
    PlotNotes(QCustomPlot& plot, QVBoxLayout& layout, QWidget& owner);

    // In Make Plot's order.
    const QStringList& lines() const { return lines_; }
    // Replaces the lines (keys: one a line, or none); none takes the notes off the plot.
    void setLines(const QStringList& lines, const std::vector<NoteKey>& keys = {});
    // The lines as the panel shows them, most important first.
    QStringList shownLines() const;
    QScrollArea* panel() const { return panel_; }

    // For a saved or printed picture: the notes under the axes, inside the plot's own layout,
    // for as long as this lives (nothing without notes).
    class OnPage {
    public:
        explicit OnPage(PlotNotes& notes);
        ~OnPage();
        OnPage(const OnPage&) = delete;
        OnPage& operator=(const OnPage&) = delete;

    private:
        PlotNotes& notes_;
    };
    // Where they are drawn on a page, while an OnPage lives.
    QCPTextElement* element() const { return element_; }
    // The height the notes take on a page of this width, in the plot's pixels (0 without).
    int pageHeight(int width) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::size_t> shownOrder() const;
    void fitPanel();

    QCustomPlot& plot_;
    QWidget& owner_;
    QStringList lines_;
    std::vector<NoteKey> keys_;
    QScrollArea* panel_ = nullptr;
    QLabel* text_ = nullptr;
    QCPTextElement* element_ = nullptr;
};

} // namespace prismara::ui
