#pragma once

#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QObject>

class QStatusBar;
class TrafficLog;
class Transmitter;

// The window's view of the session's sending side: every request that goes on the line is
// logged as it goes, and the status bar says what became of it.
class SessionStatus : public QObject {
    Q_OBJECT
public:
    SessionStatus(const Transmitter& tx, CommPort& port, TrafficLog& log, QStatusBar* statusBar,
                  QObject* parent = nullptr);

signals:
    // A request as it went into the log: `shown` its bytes there, `hidden` those masked (none
    // while the keys are shown).
    void requestLogged(const Request& request, QByteArrayView shown, HiddenBytes hidden);

private:
    void sent(const Request& request);
    void finished(const Request& request, DeviceSession::Outcome outcome, const QByteArray& reply);

    const Transmitter& tx_;
    CommPort& port_;
    TrafficLog& log_;
    QStatusBar* statusBar_;
};
