// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_description_view.h"

#include "plot_notes.h"
#include "plot_shading.h"
#include "spectrum_plot.h"

#include <QStringList>

namespace prismara::ui {

namespace {

// Writes an X axis change into the axis. The title is taken over in any case; min, span, increment
// and title visibility are optional, and an empty one leaves that setting of the axis as it is.
void ApplyXAxis(PlotAxis& xAxis, const XAxisChange& change) {
    xAxis.setTitle(QString::fromStdString(change.title));
    if (change.min)
        xAxis.setMin(*change.min);
    if (change.span)
        xAxis.setSpan(*change.span);
    if (change.increment)
        xAxis.setDesiredIncrement(*change.increment);
    if (change.titleShow)
        xAxis.setTitleShow(*change.titleShow);
}

// Hands out titles, visibility and legend entries by channel number, so roles.channels needs an
// entry for each channel of the plot. A null role title keeps the channel's present one.
void ApplyRoles(SpectrumPlot& plot, const PlotRoles& roles) {
    PlotAxis& yAxis = plot.yAxis();
    plot.legend().setVisible(true);
    for (int i = 0; i < plot.channelCount(); ++i) {
        const ChannelRole& role = roles.channels[static_cast<size_t>(i)];
        PlotChannel& channel = plot.channel(i);
        if (role.title)
            channel.setTitleText(QString::fromLatin1(role.title));
        channel.setVisible(role.visible);
        channel.setVisibleInLegend(role.inLegend);
    }
    // Without a Y range of their own the roles leave min and span alone; the title is written
    // below in both cases.
    if (roles.setsYRange) {
        yAxis.setTitle(QString::fromLatin1(roles.yTitle));
        yAxis.setMin(roles.yMin);
        yAxis.setSpan(roles.ySpan);
    }
    if (!roles.legendVisible)
        plot.legend().setVisible(false);
    yAxis.setTitle(QString::fromLatin1(roles.yTitle));
    yAxis.setTitleShow(true);
}

// The intensity span goes in first, so roles that set a Y range have the last word: an intensity
// span of 50 followed by a ySpan of 10 ends with setSpan(10).
void ApplyContent(SpectrumPlot& plot, const PlotContent& content) {
    if (content.yIntensitySpan)
        plot.yAxis().setSpan(*content.yIntensitySpan);
    // Every channel is emptied, so pressing twice gives the same plot.
    for (int i = 0; i < plot.channelCount(); ++i) {
        PlotChannel& channel = plot.channel(i);
        if (channel.count() > 0)
            channel.deletePoints(channel.count());
    }
    ApplyRoles(plot, content.roles);
    for (int i = 0; i < plot.channelCount(); ++i) {
        const PlotSeries& series = content.series[static_cast<size_t>(i)];
        // A channel whose series is empty stays as the loop above left it, without points.
        if (!series.x.empty())
            plot.channel(i).addPoints(series.x, series.y);
    }
}

} // namespace

// The X axis change and the content are independent: a description with only an X axis rescales
// the plot and returns early.
void ApplyPlotDescription(SpectrumPlot& plot, const PlotDescription& description) {
    if (description.xAxis)
        ApplyXAxis(plot.xAxis(), *description.xAxis);
    if (!description.content)
        return; // the traces stay, and with them what was noted about them
    ApplyContent(plot, *description.content);
    // Each plot's notes and shading replace the last one's; a plot without any shows none.
    QStringList notes;
    for (const std::string& note : description.notes)
        notes << QString::fromStdString(note);
    // Keys belong to notes by position, so the notes are passed on in their original order.
    plot.notes().setLines(notes, description.noteKeys);
    plot.shading().setRanges(description.shaded);
}

} // namespace prismara::ui
