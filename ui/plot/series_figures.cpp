// SPDX-License-Identifier: GPL-3.0-or-later
#include "series_figures.h"

namespace prismara::ui {

// Turns the numbers of a calibration series into display text: single figures, the fitted
// equation, a block of fit lines, table headings and cells, and one line per unknown. Figures that
// may carry an uncertainty get one FigureRounding from RoundingBeside, and RoundedFigure applies
// it to the value and its error alike, so the two stay in step. Plain readings and typed
// concentrations go through SeriesNumber instead. The functions keep no state and build on each
// other, so a change to a small helper shows in the longer texts too.
QString SeriesNumber(double value, int digits) {
    return QString::number(value, 'g', digits);
}

QString SeriesWavelength(double nm) {
    return QString::number(nm, 'f', 1);
}

QString SeriesUnit(const BeerLambertSeries& series) {
    return series.concentrationUnit.empty() ? QStringLiteral("unit")
                                            : QString::fromStdString(series.concentrationUnit);
}

// `digits` counts places after the point with 'f' but significant digits with 'g': 1.23456 with 3
// digits gives 1.235 as decimals and 1.23 otherwise.
QString RoundedFigure(double value, FigureRounding rounding) {
    return QString::number(value, rounding.decimals ? 'f' : 'g', rounding.digits);
}

QString WithError(double value, const std::optional<double>& error) {
    // An empty error is passed on as well; the rounding that comes back is then the one for a
    // value standing alone.
    const FigureRounding rounding = RoundingBeside(error);
    if (!error)
        return RoundedFigure(value, rounding);
    return QStringLiteral("%1 \u00b1 %2")
        .arg(RoundedFigure(value, rounding), RoundedFigure(*error, rounding));
}

QString SeriesEquation(const CalibrationFit& fit) {
    const FigureRounding a = RoundingBeside(fit.interceptError);
    const FigureRounding b = RoundingBeside(fit.slopeError);
    return fit.throughOrigin
               ? QStringLiteral("A = %1\u00b7c").arg(RoundedFigure(fit.slope, b))
               : QStringLiteral("A = %1 + %2\u00b7c")
                     .arg(RoundedFigure(fit.intercept, a), RoundedFigure(fit.slope, b));
}

// Five of the lines are there for each fit and up to four more depend on what the fit and series
// hold, so callers must not rely on a line's position.
QStringList SeriesFitLines(const BeerLambertSeries& series, const CalibrationFit& fit) {
    const QString unit = SeriesUnit(series);
    QStringList lines;
    lines << QStringLiteral("At %1 nm, %2 standard(s):")
                 .arg(SeriesWavelength(series.wavelengthNm))
                 .arg(fit.standardCount);
    lines << QStringLiteral("Slope b = %1 per %2").arg(WithError(fit.slope, fit.slopeError), unit);
    lines << (fit.throughOrigin ? QStringLiteral("Intercept a = 0 (line through the origin)")
                                : QStringLiteral("Intercept a = %1")
                                      .arg(WithError(fit.intercept, fit.interceptError)));
    // Fixed decimals keep values close to one apart: 0.99996 stays 0.99996 here, while four
    // significant digits would show it as 1.
    lines << (fit.throughOrigin
                  ? QStringLiteral("R\u00b2 = %1 (uncentred, as spreadsheets compute it through "
                                   "the origin; not comparable with a centred R\u00b2)")
                        .arg(QString::number(fit.rSquared, 'f', 5))
                  : QStringLiteral("R\u00b2 = %1").arg(QString::number(fit.rSquared, 'f', 5)));
    if (fit.molarAbsorptivity)
        lines << QStringLiteral("\u03b5 = b / l = %1 per (%2 \u00b7 cm)")
                     .arg(WithError(*fit.molarAbsorptivity, fit.molarAbsorptivityError), unit);
    if (fit.residualSd)
        lines << QStringLiteral("Residual standard deviation s = %1")
                     .arg(SeriesNumber(*fit.residualSd, 2));
    if (!fit.errorsAvailable)
        lines << QString::fromStdString(fit.errorsMessage);
    if (const std::string limits = LimitReadingsNote(series); !limits.empty())
        lines << QString::fromStdString(limits);
    lines << QStringLiteral("Uncertainties are standard uncertainties (one standard deviation).");
    return lines;
}

// These three headings match StandardTableCells in number and order; change both together.
QStringList StandardTableHeadings(const QString& unit) {
    return {QStringLiteral("Standard"), QStringLiteral("Concentration (%1)").arg(unit),
            QStringLiteral("Absorbance")};
}

QStringList StandardTableCells(const Standard& standard) {
    // Fifteen significant digits give a typed concentration back as typed: 0.1 stays 0.1, without
    // the binary tail that 17 digits would show.
    return {QString::fromStdString(standard.label), SeriesNumber(standard.concentration, 15),
            SeriesNumber(standard.absorbance)};
}

QStringList UnknownTableHeadings(const QString& unit) {
    return {QStringLiteral("Unknown"), QStringLiteral("Readings (A)"),
            QStringLiteral("x\u2080 (%1)").arg(unit), QStringLiteral("\u00b1 s(x\u2080)"),
            QStringLiteral("Note")};
}

// The readings are listed whatever the result is. A null result leaves two dashes and an empty
// note, a failed one two dashes and its error. The five cells follow the order of
// UnknownTableHeadings.
QStringList UnknownTableCells(const Unknown& unknown, const UnknownResult* result) {
    QStringList readings;
    for (size_t i = 0; i < unknown.readings.size(); ++i) // a bound shows as one
        readings << (unknown.readingAtLimit(i) ? QStringLiteral("\u2265 ") : QString()) +
                        SeriesNumber(unknown.readings[i]);
    QString concentration = QStringLiteral("-"), uncertainty = QStringLiteral("-"), note;
    if (result != nullptr && result->ok()) {
        // One rounding serves both columns, so the concentration and its uncertainty can be read
        // side by side.
        const FigureRounding rounding = RoundingBeside(result->concentrationUncertainty);
        concentration = RoundedFigure(result->concentration, rounding);
        if (result->concentrationUncertainty)
            uncertainty = RoundedFigure(*result->concentrationUncertainty, rounding);
        if (result->extrapolated)
            note = QStringLiteral("extrapolated: outside the standards");
    } else if (result != nullptr) {
        note = QString::fromStdString(result->error);
    }
    return {QString::fromStdString(unknown.label), readings.join(QStringLiteral("; ")),
            concentration, uncertainty, note};
}

QString UnknownResultLine(const UnknownResult& result, const QString& unit) {
    const QString label = QString::fromStdString(result.label);
    if (!result.ok())
        return QStringLiteral("%1: %2").arg(label, QString::fromStdString(result.error));
    // A single arg call fills the markers in one pass, so a label or unit that itself contains
    // "%1" is printed as it is.
    return QStringLiteral("%1: c = %2 %3%4")
        .arg(label, WithError(result.concentration, result.concentrationUncertainty), unit,
             result.extrapolated ? QStringLiteral(" (extrapolated: outside the standards)")
                                 : QString());
}

} // namespace prismara::ui
