/*
 * Builds the main window's File and Help menus and connects their actions. Save traffic log and
 * Record traffic only ask for a path and pass it to saveTrafficLog or TrafficRecorder::start. The
 * recorder's recordingChanged signal then decides which of Record and Stop is enabled. Quit closes
 * the window. About opens a box that deletes itself when it is closed. The menu object is parented
 * to the window, and the log and recorder it refers to are not owned by it.
 */
#include "window/menu/window_menu.h"

#include "app_info.h"
#include "window/menu/traffic_recorder.h"
#include "window/views/traffic_log.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

namespace {

// The object name makes each action reachable through findChild. The default empty shortcut gives
// the action no key.
QAction* addAction(QMenu* menu, const char* objectName, const QString& text,
                   const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

WindowMenu::WindowMenu(QMainWindow& window, TrafficLog& log, TrafficRecorder& recorder)
    : QObject(&window), window_(window), log_(log), recorder_(recorder) {
    QMenu* file = window_.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* save = addAction(file, "actionSaveTrafficLog", QStringLiteral("&Save traffic log…"),
                              QKeySequence::Save);
    connect(save, &QAction::triggered, this, &WindowMenu::chooseLogFile);

    // One of the two is enabled at a time, so they can share their key.
    const QKeySequence recordKey(Qt::CTRL | Qt::Key_R);
    QAction* record =
        addAction(file, "actionRecordTraffic", QStringLiteral("&Record traffic…"), recordKey);
    QAction* stop =
        addAction(file, "actionStopRecording", QStringLiteral("S&top recording"), recordKey);
    // Stop starts disabled because nothing is recording when the menu is built. After that, only
    // the recorder's signal changes the two actions.
    stop->setEnabled(false);
    connect(record, &QAction::triggered, this, &WindowMenu::chooseRecording);
    // Stop calls the recorder directly. The recorder's recordingChanged(false) then re-enables
    // Record, and no menu code is needed for it.
    connect(stop, &QAction::triggered, &recorder_, &TrafficRecorder::stop);
    // This runs for each start, stop and write failure of the recorder, including a failed start.
    // It always leaves exactly one of the two actions enabled.
    connect(&recorder_, &TrafficRecorder::recordingChanged, this, [record, stop](bool recording) {
        record->setEnabled(!recording);
        stop->setEnabled(recording);
    });

    file->addSeparator();
    // Windows has no standard key for Quit.
    const QKeySequence quitKey = QKeySequence(QKeySequence::Quit).isEmpty()
                                     ? QKeySequence(Qt::CTRL | Qt::Key_Q)
                                     : QKeySequence(QKeySequence::Quit);
    QAction* quit = addAction(file, "actionQuit", QStringLiteral("&Quit"), quitKey);
    // Quit goes through the window's close, so it takes the same path as closing the window by its
    // frame.
    connect(quit, &QAction::triggered, &window_, &QMainWindow::close);

    QMenu* help = window_.menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about = addAction(help, "actionAbout", QStringLiteral("&About"));
    connect(about, &QAction::triggered, this, &WindowMenu::showAbout);
}

QStatusBar* WindowMenu::statusBar() {
    return window_.statusBar();
}

void WindowMenu::saveTrafficLog(const QString& path) {
    const QString shownPath = QDir::toNativeSeparators(path);
    // saveHistory returns an empty text on success and the error otherwise. Either way the outcome
    // goes to the status bar with the native form of the path.
    const QString error = log_.saveHistory(path);
    statusBar()->showMessage(
        error.isEmpty() ? QStringLiteral("Traffic log saved to %1").arg(shownPath)
                        : QStringLiteral("Traffic log not saved to %1: %2").arg(shownPath, error));
}

void WindowMenu::chooseLogFile() {
    const QString path = QFileDialog::getSaveFileName(
        &window_, QStringLiteral("Save traffic log"), QStringLiteral("traffic-log.txt"),
        QStringLiteral("Text files (*.txt);;All files (*)"));
    // An empty path means the dialog was cancelled, and nothing is saved.
    if (!path.isEmpty())
        saveTrafficLog(path);
}

// A cancelled dialog leaves a running recording alone. A chosen path is handed to start, which
// ends the current recording before opening the new file.
void WindowMenu::chooseRecording() {
    // A recording goes after what the file holds: choosing one that exists overwrites nothing.
    const QString path = QFileDialog::getSaveFileName(
        &window_, QStringLiteral("Record traffic to"), QStringLiteral("traffic-recording.txt"),
        QStringLiteral("Text files (*.txt);;All files (*)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        recorder_.start(path);
}

void WindowMenu::showAbout() {
    // Each About click builds a new box parented to the window. The box is deleted when it is
    // closed, so boxes do not pile up.
    auto* box = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("About Tarvex_002"),
        QStringLiteral("<b>Tarvex_002</b> %1<br>Sets up Modbus RTU devices and LoRaWAN nodes "
                       "over RS-485.<br><br>Qt %2<br>Licence: %3")
            .arg(QLatin1String(app_info::kVersion), QLatin1String(qVersion()),
                 QLatin1String(app_info::kLicence)),
        QMessageBox::Close, &window_);
    box->setObjectName(QStringLiteral("aboutDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Nothing waits on it: the window stays usable while it is open.
    box->setWindowModality(Qt::NonModal);
    box->show();
}
