// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: printing, printer set-up, exit and About.
#include "form1.h"

#include "form2.h"

#include <QPainter>
#include <QPrinter>

namespace prismara::ui {

void TForm1::Print1Click() {
    QPrinter& printer = Printer();
    if (!Dialogs.execPrintDialog(this, printer))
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
    ShowMessage(Edition.isClassic()
                    ? QStringLiteral("Printing not yet coded.  Sorry, this is beta software.  "
                                     "Printing from graphics window may work.")
                    : QStringLiteral("Printing numbers not coded.\rClick the \"Generate "
                                     "Tab-delimited TXT\" button to send data to a spreadsheet."
                                     "\rTo print the plot, use the printer icon in the graphics "
                                     "window."));
}

void TForm1::PrintSetup1Click() {
    // The choice stays with the one printer of the run; its outcome needs no answer here.
    Dialogs.execPrintSetup(this, Printer());
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::About1Click() {
    if (!Form2)
        return;
    if (!Form2->isVisible()) {
        Form2->CentreOver(*this);
        Form2->show();
    }
    Form2->raise();
    Form2->activateWindow();
}

} // namespace prismara::ui
