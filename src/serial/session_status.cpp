/*
 * Follows the device session for the window. Each request put on the line is written to the
 * traffic log, with its key bytes hidden, and summed up in the status bar. When the request
 * finishes, the status bar is overwritten with a sentence about the outcome, built from the reply,
 * the session's reply time-out and the port's last error.
 */
#include "serial/session_status.h"

#include "device/key_bytes.h"
#include "link/comm_port.h"
#include "link/outcome_words.h"
#include "link/session_reports.h"
#include "serial/traffic_log.h"

#include <QStatusBar>

SessionStatus::SessionStatus(DeviceSession& session, CommPort& port, TrafficLog& log,
                             QStatusBar* statusBar, QObject* parent)
    : QObject(parent), session_(session), port_(port), log_(log), statusBar_(statusBar) {
    connect(&session_, &DeviceSession::sent, this, &SessionStatus::sent);
    connect(&session_, &DeviceSession::finished, this, &SessionStatus::finished);
}

void SessionStatus::sent(const Request& request) {
    // A request with no bytes to log leaves no log line, but it still gets its status-bar report.
    if (const QByteArrayView shown = request.loggedBytes(); !shown.isEmpty())
        log_.logFrame(QStringLiteral(" send "), shown, key_bytes::ofRequest(shown));
    statusBar_->showMessage(session_reports::sentReport(request));
}

void SessionStatus::finished(const Request& request, DeviceSession::Outcome outcome,
                             const QByteArray& reply) {
    // A port that went away says so itself.
    if (outcome == DeviceSession::Outcome::Abandoned)
        return;
    statusBar_->showMessage(outcome_words::asLine(outcome_words::sentence(
        request, outcome, reply, session_.replyTimeoutMs(), port_.errorString())));
}
