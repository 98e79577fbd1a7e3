#include "app_info.h"
#include "main_window/main_window.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Answered before QApplication exists, which would need a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvex %s\n", app_info::kVersion);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // Where the window keeps what it remembers between runs (~/.config/Tarvex/Tarvex_002.conf).
    QApplication::setOrganizationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationName(QStringLiteral("Tarvex_002"));
    // Wayland and the desktop match the window to its entry and icon by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_info::kAppId));
    MainWindow window;
    window.show();
    return app.exec();
}
