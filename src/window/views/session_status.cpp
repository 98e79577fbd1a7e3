/*
 * Follows the session's sent and finished signals. Each sent request is reported in the status
 * bar. When it has bytes to show, it is also logged as a " send " line, with its key bytes masked
 * unless keys are shown, and then signalled. Each finished request gets a one-line outcome
 * sentence built from the reply timeout and the port's error text.
 */
#include "window/views/session_status.h"

#include "device/key_bytes.h"
#include "link/comm_port.h"
#include "link/outcome_words.h"
#include "link/session_reports.h"
#include "window/connection/transmitter.h"
#include "window/views/traffic_log.h"

#include <QStatusBar>

SessionStatus::SessionStatus(const Transmitter& tx, CommPort& port, TrafficLog& log,
                             QStatusBar* statusBar, QObject* parent)
    : QObject(parent), tx_(tx), port_(port), log_(log), statusBar_(statusBar) {
    connect(&tx_.session(), &DeviceSession::sent, this, &SessionStatus::sent);
    connect(&tx_.session(), &DeviceSession::finished, this, &SessionStatus::finished);
}

void SessionStatus::sent(const Request& request) {
    statusBar_->showMessage(session_reports::sentReport(request));
    const QByteArrayView shown = tx_.shownBytes(request);
    // A request with no bytes to show gets its status-bar line only: it is neither logged nor
    // signalled.
    if (shown.isEmpty())
        return;
    const HiddenBytes keyBytes = key_bytes::ofRequest(shown);
    log_.logFrame(QStringLiteral(" send "), shown, keyBytes);
    // After the status bar's line: a recording that fails says so there.
    emit requestLogged(request, shown, log_.keysShown() ? HiddenBytes{} : keyBytes);
}

void SessionStatus::finished(const Request& request, DeviceSession::Outcome outcome,
                             const QByteArray& reply) {
    // A port that went away says so itself.
    if (outcome == DeviceSession::Outcome::Abandoned)
        return;
    // The port's error text is passed whatever the outcome; outcome_words::sentence decides
    // whether to use it.
    statusBar_->showMessage(outcome_words::asLine(outcome_words::sentence(
        request, outcome, reply, tx_.session().replyTimeoutMs(), port_.errorString())));
}
