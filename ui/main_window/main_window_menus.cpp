// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: printing, printer set-up, exit and About.
#include "main_window.h"

#include "about_dialog.h"
#include "beer_lambert_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPrinter>

namespace prismara::ui {

void MainWindow::printFromMenu() {
    QPrinter& printer = programPrinter();
    if (!dialogs_.execPrintDialog(this, printer))
        return;
    // Opening the painter starts the job and its first page.
    QPainter job;
    if (!job.begin(&printer))
        throw std::runtime_error("The print job could not be started on the chosen printer.");
    // The job is ended when the message is closed, also when showing it fails; nothing is
    // drawn, so it holds one empty page.
    struct EndJob {
        QPainter& job;
        ~EndJob() { job.end(); }
    } endJob{job};
    showMessage(session_.edition().isClassic()
                    ? QStringLiteral("Printing not yet coded.  Sorry, this is beta software.  "
                                     "Printing from graphics window may work.")
                    : QStringLiteral("Printing numbers not coded.\rClick the \"Generate "
                                     "Tab-delimited TXT\" button to send data to a spreadsheet."
                                     "\rTo print the plot, use the printer icon in the graphics "
                                     "window."));
}

void MainWindow::printSetup() {
    // The choice stays with the one printer of the run; its outcome needs no answer here.
    dialogs_.execPrintSetup(this, programPrinter());
}

void MainWindow::exitProgram() {
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!askToKeepSeries()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::askToKeepSeries() {
    if (!session_.seriesUnsaved())
        return true;
    switch (dialogs_.askToSave(this, QString::fromUtf8("The Beer\u2013Lambert series has readings "
                                                       "that are not saved.  Save them before "
                                                       "quitting?"))) {
    case SaveChoice::Save:
        showBeerLambertSeries();
        return seriesWindow_->saveSeries();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void MainWindow::showAbout() {
    if (!aboutDialog_)
        return;
    if (!aboutDialog_->isVisible()) {
        aboutDialog_->centreOver(*this);
        aboutDialog_->show();
    }
    aboutDialog_->raise();
    aboutDialog_->activateWindow();
}

} // namespace prismara::ui
