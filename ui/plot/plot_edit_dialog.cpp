// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_edit_dialog.h"

#include "number_format.h"
#include "spectrum_plot.h"
#include "user_dialogs.h"
#include "whole_title.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace prismara::ui {

namespace {

// Either decimal separator is taken: the dialog is not tied to the window's number settings.
std::optional<double> ParseField(const QLineEdit* field) {
    // An empty result is how the OK handler and apply() recognise text that is not a number.
    return ParseEitherSeparator(field->text().toStdString());
}

// Writes a point as the separator; ParseField() takes either, so a field left untouched can be
// read back.
QString FormatField(double value) {
    return QString::fromStdString(FormatGeneral15(value, '.'));
}

} // namespace

// Fills the widgets from the plot and connects the buttons. Edits stay in the widgets and in
// channelColours: OK only checks the ranges and closes the dialog, and nothing reaches the plot
// until apply() is called. The plot is held by reference and must outlive the dialog; dialogs may
// be null.
PlotEditDialog::PlotEditDialog(SpectrumPlot& plot, UserDialogs* dialogs, QWidget* parent)
    : QDialog(parent), plot_(plot), dialogs_(dialogs) {
    setObjectName(QStringLiteral("PlotEditDialog"));
    setWindowTitle(QStringLiteral("Edit Plot"));
    auto* layout = new QVBoxLayout(this);

    // Builds one axis's group. The new edits are stored through the fields reference, so the OK
    // handler and apply() later read the same widgets. The prefix makes the object names distinct,
    // as in "XMin" and "YMin".
    auto addAxis = [&](const QString& caption, PlotAxis& axis, AxisFields& fields,
                       const QString& prefix) {
        auto* box = new QGroupBox(caption, this);
        auto* form = new QFormLayout(box);
        fields.min = new QLineEdit(FormatField(axis.min()), box);
        fields.span = new QLineEdit(FormatField(axis.span()), box);
        fields.title = new QLineEdit(axis.title(), box);
        fields.min->setObjectName(prefix + QStringLiteral("Min"));
        fields.span->setObjectName(prefix + QStringLiteral("Span"));
        fields.title->setObjectName(prefix + QStringLiteral("Title"));
        form->addRow(QStringLiteral("Min"), fields.min);
        form->addRow(QStringLiteral("Span"), fields.span);
        form->addRow(QStringLiteral("Title"), fields.title);
        return box;
    };
    auto* axes = new QHBoxLayout;
    axes->addWidget(addAxis(QStringLiteral("X Axis"), plot_.xAxis(), xFields, "X"));
    axes->addWidget(addAxis(QStringLiteral("Y Axis"), plot_.yAxis(), yFields, "Y"));
    layout->addLayout(axes);

    auto* channels = new QGroupBox(QStringLiteral("Channels"), this);
    auto* grid = new QGridLayout(channels);
    // The channel arrays have eight places, so the plot must not have more than eight channels.
    for (int i = 0; i < plot_.channelCount(); ++i) {
        const PlotChannel& channel = plot_.channel(i);
        grid->addWidget(new QLabel(channel.name(), channels), i, 0);
        channelTitles[i] = new QLineEdit(channel.titleText(), channels);
        channelTitles[i]->setObjectName(QStringLiteral("ChannelTitle%1").arg(i));
        grid->addWidget(channelTitles[i], i, 1);
        // The chosen colour is kept here, since the button merely displays it.
        channelColours[i] = channel.color();
        channelColourButtons[i] = new QPushButton(channels);
        channelColourButtons[i]->setObjectName(QStringLiteral("ChannelColour%1").arg(i));
        channelColourButtons[i]->setFixedWidth(48);
        // Needs both the button and the colour of this channel, so it comes after them.
        showColour(i);
        // The index is captured by value because the loop variable is gone by the time of a click.
        connect(channelColourButtons[i], &QPushButton::clicked, this,
                [this, i] { chooseColour(i); });
        grid->addWidget(channelColourButtons[i], i, 2);
    }
    layout->addWidget(channels);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Only values the plot can show close the dialog.
        for (const AxisFields* f : {&xFields, &yFields}) {
            const auto min = ParseField(f->min), span = ParseField(f->span);
            // Written as !(span > 0) so that a span that is not a number (NaN) is refused too;
            // span <= 0 would let it through.
            if (!min || !span || !(*span > 0)) {
                // With no UserDialogs the dialog just stays open, without a message.
                if (dialogs_)
                    dialogs_->showMessage(this,
                                          QStringLiteral("Min and Span must be numbers, and Span "
                                                         "greater than 0."));
                return;
            }
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    KeepTitleWhole(*this);
}

// name() gives the colour as #rrggbb, so pure red becomes "background-color: #ff0000"; any
// transparency is not shown.
void PlotEditDialog::showColour(int channel) {
    channelColourButtons[channel]->setStyleSheet(
        QStringLiteral("background-color: %1").arg(channelColours[channel].name()));
}

// Lets the user pick a colour, starting from the present one. Only channelColours and the button
// change, so cancelling the whole dialog later leaves the plot's colour alone.
void PlotEditDialog::chooseColour(int channel) {
    QColorDialog chooser(channelColours[channel], this);
    const bool chosen = dialogs_ ? dialogs_->execModal(chooser) == QDialog::Accepted
                                 : chooser.exec() == QDialog::Accepted;
    // A cancelled chooser keeps the earlier colour.
    if (chosen && chooser.currentColor().isValid()) {
        channelColours[channel] = chooser.currentColor();
        showColour(channel);
    }
}

// Works in two passes: both ranges are parsed first, and the plot is touched only when both hold.
// A bad Y span therefore cannot leave the X axis already changed.
bool PlotEditDialog::apply() {
    struct Range {
        double min, span;
    };
    Range ranges[2];
    const AxisFields* fields[2] = {&xFields, &yFields};
    for (int a = 0; a < 2; ++a) {
        const auto min = ParseField(fields[a]->min), span = ParseField(fields[a]->span);
        // The same test as on OK, repeated because apply() can be called without that button
        // having been pressed.
        if (!min || !span || !(*span > 0))
            return false;
        ranges[a] = {*min, *span};
    }
    // In the order of fields above, so that index 0 is X and index 1 is Y in both passes.
    PlotAxis* axes[2] = {&plot_.xAxis(), &plot_.yAxis()};
    for (int a = 0; a < 2; ++a) {
        axes[a]->setRange(ranges[a].min, ranges[a].span);
        axes[a]->setTitle(fields[a]->title->text());
    }
    // Titles and colours have nothing to check, so they are written for all channels, edited or
    // not.
    for (int i = 0; i < plot_.channelCount(); ++i) {
        plot_.channel(i).setTitleText(channelTitles[i]->text());
        plot_.channel(i).setColor(channelColours[i]);
    }
    return true;
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_plot_edit_dialog.cpp"
