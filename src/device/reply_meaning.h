#pragma once

#include "frame/hidden_bytes.h"
#include "link/reply_match.h"
#include "link/request.h"

#include <QByteArrayView>
#include <QString>

// What a reply says, in a few words, decoded for the request it answers: "status A",
// "V_0 1.5", "devEui 70B3D57ED0000001", "exception 02 (illegal data address)". The bytes in
// `hidden` (a key while the keys are hidden) show as "**" here as in the log.
namespace reply_meaning {

// `request` is the request that waited when the reply came (nullptr when none did), `verdict`
// what the session judged the reply to be.
QString describe(const Request* request, ReplyVerdict verdict, QByteArrayView reply,
                 HiddenBytes hidden = {});

} // namespace reply_meaning
