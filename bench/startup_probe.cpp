// The application's start-up as main.cpp performs it, reporting on standard output the moment the
// window is shown with its port list filled: "shown <ports listed> <peak resident bytes>".
// startup_bench times it from outside, from the process's start.
#include "process_memory.h"
#include "window/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QWindow>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    const QDeadlineTimer deadline(5000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (deadline.hasExpired())
        return 1;
    const int ports = window.findChild<QComboBox*>(QStringLiteral("Combo9"))->count();
    std::printf("shown %d %lld\n", ports, process_memory::peakResidentBytes());
    std::fflush(stdout);
    return 0;
}
