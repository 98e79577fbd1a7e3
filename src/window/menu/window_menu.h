#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QStatusBar;
class TrafficLog;
class TrafficRecorder;

// The window's menu bar: File (save the traffic log, record traffic, quit) and Help (about).
// The file dialogs only choose a path; saving and recording take it from there, so that they can
// be driven without a dialog.
class WindowMenu : public QObject {
    Q_OBJECT
public:
    WindowMenu(QMainWindow& window, TrafficLog& log, TrafficRecorder& recorder);

    // Saves every logged line to `path`; the status bar says how it went.
    void saveTrafficLog(const QString& path);

private:
    void chooseLogFile();
    void chooseRecording();
    void showAbout();
    QStatusBar* statusBar();

    QMainWindow& window_;
    TrafficLog& log_;
    TrafficRecorder& recorder_;
};
