// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beer_lambert_work.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace prismara::ui {

// The Beer-Lambert series' figures as text, written the same by its window and the lab report.

// A typed or read number: `digits` significant digits.
QString SeriesNumber(double value, int digits = 4);

// A wavelength of the series: one decimal, in nm without the unit.
QString SeriesWavelength(double nm);

// The series' concentration unit, "unit" when none was typed.
QString SeriesUnit(const BeerLambertSeries& series);

// A figure rounded as `rounding` says (RoundingBeside).
QString RoundedFigure(double value, FigureRounding rounding);

// A value with its standard uncertainty, "1.234 ± 0.056", both to the uncertainty's two
// significant digits; alone, four significant digits.
QString WithError(double value, const std::optional<double>& error);

// The fitted line with its figures, "A = 0.0012 + 1.234·c" (or "A = 1.234·c").
QString SeriesEquation(const CalibrationFit& fit);

// What the line gave, one line each: the wavelength and standards, slope, intercept, R², ε,
// the residual standard deviation and what the uncertainties mean. `fit` must be ok().
QStringList SeriesFitLines(const BeerLambertSeries& series, const CalibrationFit& fit);

// The standards' table as the window and the report show it: its headings, one standard's cells.
QStringList StandardTableHeadings(const QString& unit);
QStringList StandardTableCells(const Standard& standard);

// The unknowns' table likewise: label, readings, x₀, ± s(x₀) and a note (extrapolated, or
// why there is no result). `result` is null while the unknown has none yet.
QStringList UnknownTableHeadings(const QString& unit);
QStringList UnknownTableCells(const Unknown& unknown, const UnknownResult* result);

// An unknown's result, "U1: c = 0.123 ± 0.004 mM", or why it has none.
QString UnknownResultLine(const UnknownResult& result, const QString& unit);

} // namespace prismara::ui
