#pragma once

#include "link/device_session.h"

#include <QByteArrayView>
#include <QString>

// What became of a request, in the one wording that the status bar, tarvex-cli, the batch report
// and the recorder share. The result is the short word ("no reply", "exception 02 (illegal data
// address)", "garbled (bad CRC or cut short)", "port lost", "not sent"); the sentence says it of
// the request and the device with the same words ("no reply from device 01 to Read Status within
// 1000 ms").
namespace outcome_words {

QString result(DeviceSession::Outcome outcome, QByteArrayView reply);

// `portError` says why a request was not sent or the port went away.
QString sentence(const Request& request, DeviceSession::Outcome outcome, QByteArrayView reply,
                 int replyTimeoutMs, const QString& portError = {});

// The sentence as a line of its own starts with a capital: "No reply from device 01 …".
QString asLine(const QString& sentence);

} // namespace outcome_words
