#include "labels/label_application.h"

#include <QGuiApplication>
#include <QLoggingCategory>

namespace label_application {

std::unique_ptr<QCoreApplication> make(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a desktop session the Gui start-up warns of a missing runtime folder and
        // D-Bus; drawing labels needs neither, and the tool's own errors are not Qt warnings.
        // QT_LOGGING_RULES still turns them back on.
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    }
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace label_application
