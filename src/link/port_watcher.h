#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QFileSystemWatcher;

// Tells when serial devices may have come or gone. Where the system reports changes to folders
// (inotify on Linux) the device folders are watched and nothing runs between changes; on Windows,
// which has no device folder, the system's port list is compared on a slow timer.
class PortWatcher : public QObject {
    Q_OBJECT
public:
    explicit PortWatcher(QObject* parent = nullptr);

    // Also watches the folder of a device path that the technician typed, so that its device
    // coming back is seen there too. Nothing to do on Windows, whose port list is compared whole.
    void watchFolderOf(const QString& devicePath);

signals:
    // A device folder changed, once per burst (udev makes a node, then its links and rights).
    void portsChanged();

private:
    QTimer settle_;
#ifdef Q_OS_WIN
    void comparePortNames();
    QTimer poll_;
    QStringList names_;
#else
    QFileSystemWatcher* watcher_ = nullptr;
#endif
};
