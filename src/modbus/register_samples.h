#pragma once

#include "modbus/register_values.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Polled values as CSV, one sample a line, as tarvex-cli's --poll and the Registers page write
// them: a header, "time;100;101", then "2026-12-13T15:04:05.123;7;9" (local time, ISO 8601 with
// milliseconds).
namespace register_samples {

QString csvHeader(const QList<register_values::Value>& values);
QString csvLine(const QDateTime& time, const QList<register_values::Value>& values);

} // namespace register_samples
