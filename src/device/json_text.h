#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// JSON as people read it: QJsonDocument sorts an object's members by name, which scatters a
// configuration that reads best in the device's own order.
namespace json_text {

// Indented JSON text of `value`; an object's members come in the order of `memberOrder`, names
// it lacks after them by name. Whole numbers print without a fraction.
QByteArray indented(const QJsonValue& value, const QStringList& memberOrder);

// One line of JSON for messages: "F8", 300, null.
QString compact(const QJsonValue& value);

} // namespace json_text
