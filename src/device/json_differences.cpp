/*
 * Walks two JSON values side by side and lists each leaf where they differ, with its dotted path.
 * Objects are compared over the union of their member names, and arrays over the longer length,
 * with a missing side taken as undefined.
 */
#include "device/json_differences.h"

#include <QJsonArray>
#include <QJsonObject>

QList<JsonDifference> jsonDifferences(const QJsonValue& expected, const QJsonValue& actual,
                                      const QString& path) {
    if (expected.isObject() && actual.isObject()) {
        const QJsonObject a = expected.toObject();
        const QJsonObject b = actual.toObject();
        // Expected's names come first, then names only actual has: expected {a:1} and actual
        // {a:2,b:3} give ("a", 1, 2) then ("b", undefined, 3).
        QStringList names = a.keys();
        for (const QString& name : b.keys()) {
            if (!a.contains(name))
                names.append(name);
        }
        QList<JsonDifference> found;
        for (const QString& name : names)
            found += jsonDifferences(a.value(name), b.value(name),
                                     path.isEmpty() ? name : path + u'.' + name);
        return found;
    }
    if (expected.isArray() && actual.isArray()) {
        const QJsonArray a = expected.toArray();
        const QJsonArray b = actual.toArray();
        QList<JsonDifference> found;
        // The shorter array is padded with undefined, so an element present on one side only is
        // listed as a difference.
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QJsonValue x = i < a.size() ? a.at(i) : QJsonValue(QJsonValue::Undefined);
            const QJsonValue y = i < b.size() ? b.at(i) : QJsonValue(QJsonValue::Undefined);
            found += jsonDifferences(x, y, path + QStringLiteral("[%1]").arg(i));
        }
        return found;
    }
    // Values of different kinds, such as an object against a number, land here and are listed
    // once, whole, at their path.
    if (expected == actual)
        return {};
    return {{path, expected, actual}};
}
