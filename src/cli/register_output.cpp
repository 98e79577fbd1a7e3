#include "cli/register_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using register_values::Type;

namespace register_output {

QString lines(const QList<register_values::Value>& values) {
    QString text;
    for (const register_values::Value& value : values)
        text += QStringLiteral("%1 %2\n").arg(value.address).arg(value.text);
    return text;
}

QString json(const RegisterAccess& access, const QList<register_values::Value>& values) {
    // Only these two types are printed as strings; the rest become numbers.
    const bool asText = access.type == Type::Hex || access.type == Type::Ascii;
    QJsonArray shown;
    for (const register_values::Value& value : values) {
        if (asText)
            shown.append(value.text);
        else
            shown.append(value.text.toDouble());
    }
    const QJsonObject object{{QStringLiteral("function"), access.function},
                             {QStringLiteral("address"), access.address},
                             {QStringLiteral("type"), register_values::typeName(access.type)},
                             {QStringLiteral("values"), shown}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace register_output
