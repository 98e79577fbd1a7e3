#pragma once

#include "link/adapter_info.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CommPort;
class Connection;
class QCheckBox;
class QStatusBar;

// "Reconnect when the adapter returns": when the open port goes away and the same adapter (its
// serial number, else its device path) is back within a minute, at the device path that was typed
// or behind one of COM1..COM9, it is opened again with the same line settings. Waiting costs
// nothing: it is woken by the port list's changes, and one single-shot deadline ends it. Timed
// sequences that the loss stopped stay stopped.
class AutoReconnect : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 60'000;

    AutoReconnect(QCheckBox* autoReconnect, QStatusBar* statusBar, CommPort& port,
                  Connection& connection, QObject* parent = nullptr);

    bool waiting() const { return deadline_.isActive(); }

private:
    void remember();
    void startWaiting();
    void lookForAdapter();
    void giveUp();

    QCheckBox* box_;
    QStatusBar* statusBar_;
    CommPort& port_;
    Connection& connection_;
    QTimer deadline_;
    AdapterInfo adapter_; // the one the last connect opened
    QString portName_;
    QString settings_;
    bool serial_ = false;
    bool typedPath_ = false; // portName_ is the device itself, not one of COM1..COM9
};
