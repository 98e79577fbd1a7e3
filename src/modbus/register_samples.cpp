/*
 * Formats polled values as semicolon-separated CSV text, with each row ending in a newline.
 */
#include "modbus/register_samples.h"

namespace register_samples {

QString csvHeader(const QList<register_values::Value>& values) {
    QStringList columns{QStringLiteral("time")};
    // Columns are labelled by address, so a header and its lines match only when each line's
    // values come from the same read layout.
    for (const register_values::Value& value : values)
        columns << QString::number(value.address);
    return columns.join(u';') + u'\n';
}

QString csvLine(const QDateTime& time, const QList<register_values::Value>& values) {
    QStringList columns{time.toString(Qt::ISODateWithMs)};
    for (const register_values::Value& value : values)
        columns << value.text;
    return columns.join(u';') + u'\n';
}

} // namespace register_samples
