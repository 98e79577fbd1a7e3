#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// Where two JSON values differ, member by member, named as the configuration's fields are:
// "node.appPort", "bridge.rows[2].address".
struct JsonDifference {
    QString field;
    QJsonValue expected; // undefined where only `actual` has the member
    QJsonValue actual;
};

QList<JsonDifference> jsonDifferences(const QJsonValue& expected, const QJsonValue& actual,
                                      const QString& path);
