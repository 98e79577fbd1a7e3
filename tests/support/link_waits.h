#pragma once

#include "link/device_link.h"

#include <QString>
#include <functional>
#include <optional>

// Tests and benchmarks that read straight down: the event loop runs until the link is open or
// the request has finished. The program itself never waits so.
namespace link_waits {

// Opens the link; why it could not be opened, or nothing.
std::optional<QString> open(DeviceLink& link, const QString& portName, const QString& settings);

// Sends the request and returns what became of it.
Exchange transact(DeviceLink& link, Request request);

// Runs the event loop until `done` holds or `timeoutMs` has passed; whether it holds.
bool until(const std::function<bool()>& done, int timeoutMs = 30000);

} // namespace link_waits
