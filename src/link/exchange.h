#pragma once

#include "link/device_session.h"

#include <QByteArray>

// What became of one request: the device's reply, or why there is none.
struct Exchange {
    Request request;
    DeviceSession::Outcome outcome = DeviceSession::Outcome::NoReply;
    QByteArray reply;
    bool answered() const { return outcome == DeviceSession::Outcome::Answered; }
};
