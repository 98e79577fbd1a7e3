#pragma once

#include "link/device_session.h"

#include <QByteArray>
#include <optional>

// What became of one request: the device's reply, or why there is none.
struct Exchange {
    Request request;
    DeviceSession::Outcome outcome = DeviceSession::Outcome::NoReply;
    QByteArray reply;
    bool answered() const { return outcome == DeviceSession::Outcome::Answered; }
};

// The first register of a function-03 answer, or nothing when the request got none.
std::optional<quint16> answeredRegister(const Exchange& exchange);
