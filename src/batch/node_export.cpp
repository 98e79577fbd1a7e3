/*
 * Turns job rows into ';'-separated text and writes it to a file that only its owner can read and
 * write. exportedFields renames each credential column to the export's name and fills it with the
 * upper-case hex of the stored bytes. text collects every row's column names, in the order they
 * are first seen, as the header, and places each row's values under them by name. write first asks
 * refusal, which turns down one of the batch's own files or an existing file without force, then
 * removes any old file so that open creates a new one.
 */
#include "batch/node_export.h"

#include "batch/csv_records.h"
#include "batch/node_sheet.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace node_export {

namespace {

constexpr QChar kSeparator = u';';

// The row's columns as the export names them, with their values.
QList<std::pair<QString, QString>> exportedFields(const JobRow& row) {
    QList<std::pair<QString, QString>> fields;
    for (const auto& [column, value] : row.fields) {
        // The sheet's column names are lower-cased here, so a sheet column spelled "App_EUI" still
        // maps to credential slot 1 and is exported under kColumns[1] rather than its own name.
        const auto credential = node_sheet::credentialOf(column.toLower());
        if (!credential) {
            fields.append({column, value.value_or(QString())});
            continue;
        }
        // A credential the row lacks keeps its column with an empty cell, so the header still
        // names it.
        const auto& bytes = row.credentials[*credential];
        fields.append({QLatin1String(kColumns[*credential]),
                       bytes ? QString::fromLatin1(bytes->toHex().toUpper()) : QString()});
    }
    return fields;
}

// Returns the entry of `others` that names the same file as `path`, compared by absolute path or,
// when that entry exists, by canonical path (which resolves links); returns empty when none
// matches. Empty entries are skipped, so an unset keepOut slot never matches.
QString samePathAs(const QString& path, const QStringList& others) {
    const QString mine = QFileInfo(path).absoluteFilePath();
    for (const QString& other : others) {
        const QFileInfo info(other);
        if (!other.isEmpty() &&
            (info.absoluteFilePath() == mine ||
             (info.exists() && info.canonicalFilePath() == QFileInfo(path).canonicalFilePath())))
            return other;
    }
    return {};
}

} // namespace

QByteArray text(const QList<JobRow>& rows) {
    QStringList header;
    // Each row's fields are kept until the header is complete, because a later row may bring a
    // column that earlier rows lacked. For example, rows {dev_eui, name} and {dev_eui, id} give
    // the header dev_eui;name;id, and the first row's id cell stays empty.
    QList<QList<std::pair<QString, QString>>> lines;
    for (const JobRow& row : rows) {
        lines.append(exportedFields(row));
        for (const auto& field : lines.last()) {
            if (!header.contains(field.first))
                header << field.first;
        }
    }
    QString out = csv_records::line(header, kSeparator);
    for (const auto& fields : lines) {
        // Each value is looked up by column name, so it lands under its header column whatever
        // order the row listed it in.
        QHash<QString, QString> byColumn;
        for (const auto& [column, value] : fields)
            byColumn.insert(column, value);
        QStringList cells;
        cells.reserve(header.size());
        for (const QString& column : header)
            cells << byColumn.value(column);
        out += csv_records::line(cells, kSeparator);
    }
    return out.toUtf8();
}

std::optional<QString> refusal(const Target& target) {
    const QString& path = target.path;
    // keepOut is checked before force, so force can never replace the sheet, the report or the
    // job's file.
    if (const QString clash = samePathAs(path, target.keepOut); !clash.isEmpty())
        return QStringLiteral("%1 refused: it is the batch's own file %2; choose another name")
            .arg(path, clash);
    if (QFile::exists(path) && !target.force)
        return QStringLiteral("%1 exists: not written over (give --force to replace it)").arg(path);
    return std::nullopt;
}

std::variant<int, QString> write(const Target& target, const QList<JobRow>& rows) {
    const QString& path = target.path;
    if (auto why = refusal(target))
        return *why;
    // Permissions apply only to a file that open() creates: an old one goes first.
    QFile file(path);
    // The old file is removed rather than truncated, so the new file gets the owner-only
    // permissions; NewOnly then fails if the path reappeared in between.
    if (file.exists()) {
        if (!file.remove())
            return QStringLiteral("%1 could not be replaced: %2").arg(path, file.errorString());
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("%1 could not be created: %2").arg(path, file.errorString());
    const QByteArray content = text(rows);
    if (file.write(content) != content.size() || !file.flush())
        return QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
    file.close();
    // Buffered data can still fail on close, so the error state is checked once more after it.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
    return int(rows.size());
}

} // namespace node_export
