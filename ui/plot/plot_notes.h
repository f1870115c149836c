// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QCustomPlot;
class QCPTextElement;

namespace prismara::ui {

// A few lines under the axes saying where the plot's numbers cannot be trusted and why. They
// are part of the plot, so a saved or printed plot carries them; while there are none the
// plot is laid out exactly as it always was.
class PlotNotes {
public:
    explicit PlotNotes(QCustomPlot& plot) : plot_(plot) {}
    PlotNotes(const PlotNotes&) = delete;
    PlotNotes& operator=(const PlotNotes&) = delete;

    const QStringList& lines() const { return lines_; }
    // Replaces the lines; none takes the notes off the plot.
    void setLines(const QStringList& lines);
    // Where they are drawn, while there are any.
    QCPTextElement* element() const { return element_; }

private:
    QCustomPlot& plot_;
    QStringList lines_;
    QCPTextElement* element_ = nullptr;
};

} // namespace prismara::ui
