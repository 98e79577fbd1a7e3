#pragma once

#include "cli/register_access.h"
#include "modbus/register_values.h"

#include <QDateTime>
#include <QList>
#include <QString>

// How read and write print values: "ADDRESS VALUE" lines, one JSON object, or CSV samples.
namespace register_output {

QString lines(const QList<register_values::Value>& values);

// {"function": F, "address": A, "type": T, "values": [...]}: numbers as numbers, hex and ascii
// as texts.
QString json(const RegisterAccess& access, const QList<register_values::Value>& values);

// The CSV header, "time;100;101", and a sample, "2026-12-13T15:04:05.123;7;9".
QString csvHeader(const QList<register_values::Value>& values);
QString csvLine(const QDateTime& time, const QList<register_values::Value>& values);

} // namespace register_output
