#pragma once

#include "link/device_session.h"

#include <QString>

// What the window's status bar says of requests going out and of replies it ignored, in words a
// technician reads (what became of a request is outcome_words').
namespace session_reports {

// "Read Status sent to device 01".
QString sentReport(const Request& request);

// Why a reply was logged but written into no box.
QString ignoredReport(ReplyVerdict verdict, const Request* waiting, QByteArrayView reply);

} // namespace session_reports
