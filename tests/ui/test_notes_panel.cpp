// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's notes: on screen a panel under the axes, most important first, that never takes
// the axes below 60 % of the room or 200 pixels; on a saved picture, lines under the axes.
#include "plot_notes.h"
#include "plot_output.h"
#include "spectrum_plot.h"

#include <QLabel>
#include <QScrollArea>
#include <QtTest>
#include <qcustomplot.h>

using namespace prismara;
using namespace prismara::ui;

namespace {

// Seven notes in Make Plot's order: a fit, an option, exposure with its shading, a ratio note
// and, last, the cautions.
QStringList SevenNotes() {
    return {"Sample: fitted, degree 2, 5 lines, RMS 0.21 nm",
            "Intensities sRGB-linearised; background beside the band subtracted.",
            "Sample over-exposed at 12 points (512.3 to 531.0 nm): the peak is cut off.",
            "Reference too dark at 40 points (400.0 to 420.0 nm).",
            "Transmittance and absorbance leave out 39 points where the reference is too dark.",
            "Reference: the red light lies nearer the blue end than the blue light.  Were the "
            "blue and red ends clicked the wrong way round?",
            "The sample's and the reference's bands run in opposite directions from blue to red."};
}

std::vector<NoteKey> SevenKeys() {
    return {{NoteRole::Trust, {}},
            {NoteRole::Option, {}},
            {NoteRole::Trust, ShadedRange::Kind::OverExposed},
            {NoteRole::Trust, ShadedRange::Kind::TooDark},
            {NoteRole::Trust, {}},
            {NoteRole::Caution, {}},
            {NoteRole::Caution, {}}};
}

} // namespace

class NotesPanelTest : public QObject {
    Q_OBJECT
private slots:
    void panelKeepsTheAxesMostOfTheRoom_data();
    void panelKeepsTheAxesMostOfTheRoom();
    void cautionsComeFirstAndOptionsLast();
    void savedPictureCarriesTheNotesUnderTheAxes();
};

void NotesPanelTest::panelKeepsTheAxesMostOfTheRoom_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize(673, 289);
    QTest::newRow("1366x768") << QSize(560, 260);
    QTest::newRow("large") << QSize(1200, 700);
}

void NotesPanelTest::panelKeepsTheAxesMostOfTheRoom() {
    QFETCH(QSize, size);
    SpectrumPlot plot;
    plot.resize(size);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const int axesBefore = plot.customPlot()->height();
    plot.notes().setLines(SevenNotes(), SevenKeys());
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const int axes = plot.customPlot()->height();
    const int panel = plot.notes().panel()->height();
    QVERIFY(plot.notes().panel()->isVisible());
    QCOMPARE(axes + panel, axesBefore); // the two share the room the axes had alone
    QVERIFY2(axes >= 0.6 * (axes + panel),
             qPrintable(QString("%1 of %2").arg(axes).arg(axes + panel)));
    QVERIFY(axes >= std::min(200, axesBefore));
    // Nothing of the notes is inside the plot on screen.
    QVERIFY(!plot.notes().element());
    plot.notes().setLines({});
    QVERIFY(plot.notes().panel()->isHidden());
}

void NotesPanelTest::cautionsComeFirstAndOptionsLast() {
    SpectrumPlot plot;
    plot.notes().setLines(SevenNotes(), SevenKeys());
    const QStringList shown = plot.notes().shownLines();
    QVERIFY(shown[0].startsWith("Reference: the red light"));
    QVERIFY(shown[1].startsWith("The sample's and the reference's bands"));
    QVERIFY(shown.back().startsWith("Intensities sRGB-linearised"));
    QCOMPARE(plot.notes().lines(), SevenNotes()); // as Make Plot gave them
    // The exposure notes carry the key of their shading.
    const QString html = plot.notes().panel()->findChild<QLabel*>("plotNotesText")->text();
    QCOMPARE(html.count(QStringLiteral("&#9632;")), 2);
}

void NotesPanelTest::savedPictureCarriesTheNotesUnderTheAxes() {
    SpectrumPlot plot;
    plot.resize(673, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QSize size(673, 400);
    const QImage without = QImage::fromData(PlotPicture(plot, PlotFileKind::Png, size));
    plot.notes().setLines(SevenNotes(), SevenKeys());
    const QImage with = QImage::fromData(PlotPicture(plot, PlotFileKind::Png, size));
    QCOMPARE(with.size(), size);
    QVERIFY(with != without);
    // Taken off the plot again once drawn.
    QVERIFY(!plot.notes().element());
    QCOMPARE(QImage::fromData(PlotPicture(plot, PlotFileKind::Png, size)), with);
}

QTEST_MAIN(NotesPanelTest)
#include "test_notes_panel.moc"
