/*
 * Reads a node sheet from CSV text. fromText drops a byte order mark, lets csv_records choose the
 * separator and split the records, and takes the first record as the header and each later one as
 * a NodeRow. Header names are matched to the six credentials, including two alternative names, and
 * to id and name, ignoring case. Each credential cell must be hex of its config_blocks length.
 * dev_eui is required and must be unique, and its upper-case hex becomes the row's devEui. load
 * reads a file and puts its path in front of any refusal.
 */
#include "batch/node_sheet.h"

#include "batch/csv_records.h"
#include "device/config_blocks.h"
#include "frame/hex_text.h"

#include <QFile>
#include <QHash>

namespace {

using node_sheet::credentialOf;

QString at(int line, const QString& column, const QString& why) {
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column, why);
}

// The header's name of a field, for a file that cannot be read as records: the header may be
// sound where a later line is not.
QString columnName(const QString& content, QChar separator, int field) {
    // Only the first line is parsed, so a header that reads well can still name the column of a
    // malformed later line. If the header itself cannot be read, or the field lies beyond it, the
    // field's 1-based number is used instead.
    const qsizetype end = content.indexOf(u'\n');
    const auto header =
        csv_records::records(QStringView(content).first(end < 0 ? content.size() : end), separator);
    if (const auto* records = std::get_if<QList<csv_records::Record>>(&header);
        records && !records->isEmpty() && field < records->first().fields.size())
        return records->first().fields[field].trimmed().toLower();
    return QString::number(field + 1);
}

} // namespace

// Data rows are numbered from 1, without the header; 0 or a number past the last row gives null.
const NodeRow* NodeSheet::row(int number) const {
    return number >= 1 && number <= rows.size() ? &rows[number - 1] : nullptr;
}

// For a field "lorawan.<credential name>", returns the sheet's own header name for that
// credential, or node_sheet's name when the sheet had no such column; any other field comes back
// unchanged.
QString NodeSheet::columnOf(const QString& field) const {
    for (std::size_t i = 0; i < config_blocks::kCredentials.size(); ++i) {
        if (field ==
            QStringLiteral("lorawan.") + QLatin1String(config_blocks::kCredentials[i].name))
            return columns[i].isEmpty() ? QLatin1String(node_sheet::kColumns[i]) : columns[i];
    }
    return field;
}

namespace node_sheet {

// Expects a lower-cased name. It tries node_sheet::kColumns first, then the alternatives: app_eui
// shares slot 1 and f_nwk_s_int_key shares slot 3.
std::optional<std::size_t> credentialOf(const QString& column) {
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (column == QLatin1String(kColumns[i]))
            return i;
    }
    if (column == u"app_eui")
        return 1;
    if (column == u"f_nwk_s_int_key")
        return 3;
    return std::nullopt;
}

std::variant<NodeSheet, QString> fromText(QByteArrayView text) {
    QString content = QString::fromUtf8(text);
    if (content.startsWith(QChar(0xFEFF))) // a spreadsheet's byte order mark
        content.remove(0, 1);
    const QChar separator = csv_records::separatorOf(content);
    const auto read = csv_records::records(content, separator);
    if (const auto* bad = std::get_if<csv_records::Malformed>(&read))
        return at(bad->line, columnName(content, separator, bad->field), bad->why);
    const auto& records = std::get<QList<csv_records::Record>>(read);
    if (records.isEmpty())
        return QStringLiteral(
            "no header row: the first line names the columns, dev_eui among them");

    const csv_records::Record& header = records.first();
    NodeSheet sheet;
    // -1 means the header lacks that column; otherwise the value is the field's index in every
    // record.
    std::array<int, 6> credentialField;
    credentialField.fill(-1);
    int idField = -1;
    int nameField = -1;
    for (int f = 0; f < header.fields.size(); ++f) {
        const QString column = header.fields[f].trimmed().toLower();
        sheet.header << header.fields[f].trimmed();
        int* slot = nullptr;
        if (const auto i = credentialOf(column))
            slot = &credentialField[*i];
        else if (column == u"id")
            slot = &idField;
        else if (column == u"name")
            slot = &nameField;
        if (!slot)
            continue; // the server's other columns are none of ours
        // Two names for one slot are refused. For example, a header holding both join_eui and
        // app_eui names the column that came first.
        if (*slot >= 0)
            return at(header.line, column,
                      QStringLiteral("the same value as column %1 names")
                          .arg(header.fields[*slot].trimmed().toLower()));
        *slot = f;
        // Keeps the sheet's lower-cased spelling, so later errors and columnOf say app_eui when
        // the sheet said app_eui.
        if (const auto i = credentialOf(column))
            sheet.columns[*i] = column;
    }
    if (credentialField[0] < 0)
        return QStringLiteral("line %1: no dev_eui column in the header; it is required")
            .arg(header.line);

    QHash<QString, int> rowOfDevEui;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv_records::Record& record = records[r];
        if (record.fields.size() != header.fields.size())
            return QStringLiteral("line %1: %2 fields where the header names %3")
                .arg(record.line)
                .arg(record.fields.size())
                .arg(header.fields.size());
        NodeRow node;
        // The record's index serves as the row number, so the first data row is 1, which matches
        // row().
        node.row = int(r);
        node.line = record.line;
        for (std::size_t i = 0; i < credentialField.size(); ++i) {
            if (credentialField[i] < 0)
                continue;
            const QString value = record.fields[credentialField[i]].trimmed();
            // An empty credential cell leaves that credential unset; only dev_eui is then required
            // below.
            if (value.isEmpty())
                continue;
            // The refusal never repeats the cell: it may hold a key.
            if (const auto problem =
                    hex_text::digitsProblem(value, 2 * config_blocks::kCredentials[i].length))
                return at(record.line, sheet.columns[i], *problem);
            node.credentials[i] = QByteArray::fromHex(value.toLatin1());
        }
        if (!node.credentials[0])
            return at(record.line, sheet.columns[0], QStringLiteral("empty; every row needs one"));
        // Upper-case hex makes "a1b2…" and "A1B2…" the same dev_eui for the duplicate check below.
        node.devEui = QString::fromLatin1(node.credentials[0]->toHex().toUpper());
        if (const auto earlier = rowOfDevEui.constFind(node.devEui); earlier != rowOfDevEui.cend())
            return at(
                record.line, sheet.columns[0],
                QStringLiteral("%1 already stands on line %2").arg(node.devEui).arg(*earlier));
        rowOfDevEui.insert(node.devEui, record.line);
        if (idField >= 0)
            node.id = record.fields[idField].trimmed();
        if (nameField >= 0)
            node.name = record.fields[nameField].trimmed();
        // Every cell is kept trimmed, in header order, including the credential and unrecognised
        // columns.
        for (const QString& field : record.fields)
            node.cells << field.trimmed();
        sheet.rows << node;
    }
    return sheet;
}

std::variant<NodeSheet, QString> load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
    auto sheet = fromText(file.readAll());
    // The path is put in front of the refusal, so the message names the file as well as the line
    // and column.
    if (auto* refusal = std::get_if<QString>(&sheet))
        *refusal = QStringLiteral("%1: %2").arg(path, *refusal);
    return sheet;
}

} // namespace node_sheet
