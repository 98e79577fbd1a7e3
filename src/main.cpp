#include "main_window/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Where the window keeps what it remembers between runs (~/.config/Tarvex/Tarvex_002.conf).
    QApplication::setOrganizationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationName(QStringLiteral("Tarvex_002"));
    MainWindow window;
    window.show();
    return app.exec();
}
