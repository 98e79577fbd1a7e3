#include "batch/node_export.h"

#include "batch/csv_records.h"

#include <QFile>
#include <algorithm>

namespace node_export {

namespace {

constexpr QChar kSeparator = u';';

int exportedRows(const NodeSheet& sheet, const BatchReport& report) {
    return int(std::count_if(sheet.rows.cbegin(), sheet.rows.cend(),
                             [&](const NodeRow& row) { return report.programmed(row.row); }));
}

} // namespace

QByteArray text(const NodeSheet& sheet, const BatchReport& report) {
    QStringList header;
    for (std::size_t i = 0; i < node_sheet::kColumns.size(); ++i) {
        if (!sheet.columns[i].isEmpty())
            header << QLatin1String(node_sheet::kColumns[i]);
    }
    header << QStringLiteral("id") << QStringLiteral("name");
    QString out = csv_records::line(header, kSeparator);
    for (const NodeRow& row : sheet.rows) {
        if (!report.programmed(row.row))
            continue;
        QStringList fields;
        for (std::size_t i = 0; i < row.credentials.size(); ++i) {
            if (!sheet.columns[i].isEmpty())
                fields << QString::fromLatin1(
                    row.credentials[i].value_or(QByteArray()).toHex().toUpper());
        }
        fields << row.id << row.name;
        out += csv_records::line(fields, kSeparator);
    }
    return out.toUtf8();
}

std::variant<int, QString> write(const QString& path, const NodeSheet& sheet,
                                 const BatchReport& report) {
    // Permissions apply only to a file that open() creates: an old one goes first.
    QFile file(path);
    if (file.exists() && !file.remove())
        return QStringLiteral("%1 could not be replaced: %2").arg(path, file.errorString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("%1 could not be created: %2").arg(path, file.errorString());
    const QByteArray content = text(sheet, report);
    if (file.write(content) != content.size() || !file.flush())
        return QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
    return exportedRows(sheet, report);
}

} // namespace node_export
