#pragma once

#include "link/device_session.h"

#include <QObject>

class QStatusBar;
class TrafficLog;

// The window's view of the session's sending side: every request that goes on the line is
// logged as it goes, and the status bar says what became of it.
class SessionStatus : public QObject {
    Q_OBJECT
public:
    SessionStatus(DeviceSession& session, CommPort& port, TrafficLog& log, QStatusBar* statusBar,
                  QObject* parent = nullptr);

private:
    void sent(const Request& request);
    void finished(const Request& request, DeviceSession::Outcome outcome, const QByteArray& reply);

    DeviceSession& session_;
    CommPort& port_;
    TrafficLog& log_;
    QStatusBar* statusBar_;
};
