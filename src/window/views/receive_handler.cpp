/*
 * Handles each frame that the session receives. The frame is logged with its key bytes marked,
 * then passed on with those bytes hidden unless the log shows keys. Any reply whose verdict does
 * not end the wait is reported in the status bar.
 */
#include "window/views/receive_handler.h"

#include "device/key_bytes.h"
#include "link/session_reports.h"
#include "window/views/traffic_log.h"

#include <QStatusBar>

ReceiveHandler::ReceiveHandler(DeviceSession& session, TrafficLog& log, QStatusBar* statusBar,
                               QObject* parent)
    : QObject(parent), log_(log), statusBar_(statusBar), keyMask_(new KeyReplyMask(session, this)) {
    connect(&session, &DeviceSession::received, this, &ReceiveHandler::MSComm1_OnComm);
}

void ReceiveHandler::MSComm1_OnComm(const QByteArray& reply,
                                    const DeviceSession::Received& received) {
    rxChunk_ = reply;
    const Request* request = received.request ? &*received.request : nullptr;
    const bool answer = received.verdict == ReplyVerdict::Answer;
    // Key bytes are located only in an answer to a known request; any other frame is masked
    // without a request.
    const HiddenBytes keyBytes = keyMask_->of(rxChunk_, answer ? request : nullptr);
    log_.logFrame(QStringLiteral(" receive "), rxChunk_, keyBytes);
    emit replyLogged(rxChunk_, log_.keysShown() ? HiddenBytes{} : keyBytes, received);
    if (!endsWait(received.verdict))
        statusBar_->showMessage(
            session_reports::ignoredReport(received.verdict, request, rxChunk_));
}
