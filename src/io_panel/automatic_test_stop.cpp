#include "io_panel/automatic_test_stop.h"

#include "main_window/controls.h"

#include <QPushButton>
#include <QTimer>

void stopAutomaticTest(Controls& ui) {
    ui.Timer1->stop();
    ui.Command7->setText(QStringLiteral("Auto test"));
}
