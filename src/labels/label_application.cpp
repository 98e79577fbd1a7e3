#include "labels/label_application.h"

#include <QGuiApplication>

namespace label_application {

std::unique_ptr<QCoreApplication> make(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace label_application
