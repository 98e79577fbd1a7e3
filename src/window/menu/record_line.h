#pragma once

#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// One line of a traffic recording, tab-separated so that a spreadsheet splits it: local time with
// milliseconds, direction, the bytes in hex as the log shows them, and what the frame means.
//   2025/02/01 09:05:03.127<TAB>send<TAB>01 03 00 03 00 01 74 0A<TAB>Read Status
//   2025/02/01 09:05:03.131<TAB>receive<TAB>01 03 02 0A 00 BF 24<TAB>status A
namespace record_line {

// A request as it goes on the line (`shown`: its bytes that the log shows, `hidden` of those
// masked), named as the status bar names it.
QString request(const QDateTime& time, const Request& request, QByteArrayView shown,
                HiddenBytes hidden);

// A reply as the receive handler judged it, with the bytes that the log hides.
QString reply(const QDateTime& time, QByteArrayView reply, HiddenBytes hidden,
              const DeviceSession::Received& judged);

} // namespace record_line
