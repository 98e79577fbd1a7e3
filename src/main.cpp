#include "app_info.h"
#include "device/keys_in_memory.h"
#include "window/main_window.h"
#include "window/window_usage.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    keys_in_memory::keepOutOfCoreDumps();
    // Answered before QApplication exists, which would need a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvex %s\n", app_info::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(window_usage::text().toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // Where the window keeps what it remembers between runs: ~/.config/tarvex/tarvex.conf, beside
    // the user's key file.
    QApplication::setOrganizationName(QStringLiteral("tarvex"));
    QApplication::setApplicationName(QStringLiteral("tarvex"));
    // Wayland and the desktop match the window to its entry and icon by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app_info::kAppId));
    MainWindow window;
    // Qt would keep a new window to a part of the screen; this one is laid out to fit a laptop's.
    window.resize(window.sizeHint().boundedTo(window.screen()->availableGeometry().size()));
    window.show();
    return app.exec();
}
