/*
 * Emits portsChanged when serial devices may have come or gone. Outside Windows each folder event
 * restarts a single-shot settle timer, so a burst of events gives one signal 150 ms after its last
 * event. On Windows a repeating two-second poll compares the sorted port names with the last list
 * and emits only when they differ.
 */
#include "link/port_watcher.h"

#include "link/numbered_ports.h"

#ifdef Q_OS_WIN
#include <QSerialPortInfo>
#else
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#endif

namespace {

// One refresh for a burst of folder events.
constexpr int kSettleMs = 150;

#ifdef Q_OS_WIN
constexpr int kPollMs = 2000;

QStringList systemPortNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    // Sorted so that the same ports listed in another order compare equal.
    names.sort();
    return names;
}
#endif

} // namespace

PortWatcher::PortWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &PortWatcher::portsChanged);
#ifdef Q_OS_WIN
    names_ = systemPortNames();
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &PortWatcher::comparePortNames);
    poll_.start();
#else
    watcher_ = new QFileSystemWatcher(this);
    // A folder that does not exist yet is skipped, and is added later only when watchFolderOf
    // names it.
    for (const QString& folder : numbered_ports::deviceFolders()) {
        if (QDir(folder).exists())
            watcher_->addPath(folder);
    }
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
#endif
}

void PortWatcher::watchFolderOf([[maybe_unused]] const QString& devicePath) {
#ifndef Q_OS_WIN
    // The link's own folder, not its target's: a symlink made again is seen there.
    const QString folder = QFileInfo(devicePath).absolutePath();
    if (QDir(folder).exists() && !watcher_->directories().contains(folder))
        watcher_->addPath(folder);
#endif
}

#ifdef Q_OS_WIN
void PortWatcher::comparePortNames() {
    const QStringList names = systemPortNames();
    if (names == names_)
        return;
    names_ = names;
    emit portsChanged();
}
#endif
