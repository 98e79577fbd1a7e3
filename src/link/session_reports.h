#pragma once

#include "link/device_session.h"

#include <QString>

// What the window's status bar says of the session's traffic, in words a technician reads.
namespace session_reports {

// "Read Status sent to device 01".
QString sentReport(const Request& request);

// The word on a finished request; empty when there is nothing to say (the port closed, which
// has its own word).
QString outcomeReport(const Request& request, DeviceSession::Outcome outcome,
                      const QByteArray& reply, int replyTimeoutMs, const QString& portError = {});

// Why a reply was logged but written into no box.
QString ignoredReport(ReplyVerdict verdict, const Request* waiting, QByteArrayView reply);

} // namespace session_reports
