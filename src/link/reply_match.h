#pragma once

#include "link/request.h"

#include <QByteArrayView>

// What a received reply is, measured against the request that waits for it.
enum class ReplyVerdict {
    Answer,      // a good reply to the waiting request
    Exception,   // the device refused the waiting request with an exception code
    Garbled,     // bad CRC or cut short, from the device asked
    OtherDevice, // a good reply from another device ID than the one asked
    Unrelated,   // a good reply from the device asked that answers another request
    Unrequested, // nothing was waiting for a reply
};

// Whether the verdict ends the wait for the request.
bool endsWait(ReplyVerdict verdict);

// Judges `reply` against `waiting` (nullptr when nothing waits).
ReplyVerdict judgeReply(const Request* waiting, QByteArrayView reply);

// Whether the reply's CRC checks.
bool crcChecks(QByteArrayView reply);
