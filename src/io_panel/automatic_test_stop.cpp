/*
 * Stops the timed sequences by stopping their timers and restoring their buttons' captions.
 * stopTimedSequences runs stopAutomaticTest first, then does the same for Timer2 and Timer3.
 */
#include "io_panel/automatic_test_stop.h"

#include "main_window/controls.h"

#include <QPushButton>
#include <QTimer>

void stopAutomaticTest(Controls& ui) {
    ui.Timer1->stop();
    ui.Command7->setText(QStringLiteral("Auto test"));
}

void stopTimedSequences(Controls& ui) {
    stopAutomaticTest(ui);
    ui.Timer2->stop();
    ui.Command68->setText(QStringLiteral("Auto VO/AO"));
    ui.Timer3->stop();
    ui.Command83->setText(QStringLiteral("AI Auto read"));
}
