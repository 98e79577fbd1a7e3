#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>

// Output for people: short "name: value" lines with the values aligned.
namespace config_text {

using Line = std::pair<QString, QString>;

QString aligned(const QList<Line>& lines);

// The lines of a configuration's JSON (its keys already masked or not): identity, credentials,
// node parameters, then the bridge's port and its four rows.
QList<Line> configurationLines(const QJsonObject& json);

} // namespace config_text
