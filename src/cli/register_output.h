#pragma once

#include "cli/register_access.h"
#include "modbus/register_values.h"

#include <QList>
#include <QString>

// How read and write print values: "ADDRESS VALUE" lines, or one JSON object.
namespace register_output {

QString lines(const QList<register_values::Value>& values);

// {"function": F, "address": A, "type": T, "values": [...]}: numbers as numbers, hex and ascii
// as texts.
QString json(const RegisterAccess& access, const QList<register_values::Value>& values);

} // namespace register_output
