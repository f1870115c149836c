// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement_session.h"
#include "plot_description.h"
#include "plugin_interface.h"

#include <QLocale>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;

namespace prismara::ui {

// A student's lab report of a measurement: the title line, both photographs with their band,
// each side's calibration, the plot with its notes, the peaks, the Beer-Lambert series, the
// options and the export file. Drawn the same for a PDF file and a printer; text stays text
// and the plots stay vector drawings.

// A4, or Letter where the locale measures in inches.
QPageSize ReportPageSize(const QLocale& locale = QLocale());

// Why there can be no report of the session now: no plot made, or the measurement changed
// since the latest one (the report would show the plot beside photographs, calibrations and
// options it was not made from). Empty when the latest plot is current.
QString LabReportRefusal(const MeasurementSession& session);

// Draws the report of the session's current plot on `device`, whose page size and margins are
// already set, starting a new page as it needs one. Nothing is drawn, and the refusal is
// returned, without a current plot.
QString PaintLabReport(QPagedPaintDevice& device, const MeasurementSession& session,
                       const ReportRequest& request);

// The report as a PDF file, replacing `file` only when it is whole. Empty text, or what went
// wrong naming the file, or the refusal.
QString SaveLabReport(const QString& file, const MeasurementSession& session,
                      const ReportRequest& request);

} // namespace prismara::ui
