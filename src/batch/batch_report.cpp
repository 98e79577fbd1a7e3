/*
 * Reads and appends the batch report, a ';'-separated file with one line per row. load parses a
 * whole file into lines_ and notes whether it carries the earlier header. startWriting opens the
 * file for appending and first rewrites an earlier header into the current one. append then
 * records each line both in memory and in the file opened there, so startWriting must come first.
 */
#include "batch/batch_report.h"

#include "batch/csv_records.h"
#include "files/whole_lines.h"

#include <QDateTime>
#include <QSaveFile>

namespace {

constexpr QChar kSeparator = u';';

QStringList fieldsOf(const ReportLine& line) {
    return {QString::number(line.row),
            line.devEui,
            line.id,
            line.name,
            line.result,
            line.model,
            line.time,
            line.station};
}

} // namespace

std::optional<QString> BatchReport::load(const QString& path) {
    // Cleared first, so a failed load leaves no lines or format flag from an earlier file.
    lines_.clear();
    earlierFormat_ = false;
    file_.close();
    file_.setFileName(path);
    // A missing file is no error: the report is empty.
    if (!file_.exists())
        return std::nullopt;
    if (!file_.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read: %2").arg(path, file_.errorString());
    const QString text = QString::fromUtf8(file_.readAll());
    file_.close();
    // Every line is written with its line end; one without it was cut short (a full disk).
    const bool lastLineCut = !text.isEmpty() && !text.endsWith(u'\n');
    const auto read = csv_records::records(text, kSeparator);
    if (const auto* bad = std::get_if<csv_records::Malformed>(&read))
        return QStringLiteral("%1: line %2: %3").arg(path).arg(bad->line).arg(bad->why);
    const auto& records = std::get<QList<csv_records::Record>>(read);
    if (records.isEmpty())
        return std::nullopt;
    const QString header = records.first().fields.join(kSeparator);
    earlierFormat_ = header == QLatin1String(kEarlierHeader);
    if (!earlierFormat_ && header != QLatin1String(kHeader))
        return QStringLiteral("%1: line 1 is not a report's header (%2)").arg(path, kHeader);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& f = records[r].fields;
        bool number = false;
        const int row = f.value(0).toInt(&number);
        // The cut check comes before the field checks, so a cut last line is refused as cut even
        // when its fields look whole.
        if (lastLineCut && r == records.size() - 1)
            return QStringLiteral("%1: line %2 is cut short (it has no line end)")
                .arg(path)
                .arg(records[r].line);
        // Lines written before the header gained the station have none.
        const bool whole = f.size() == 8 || f.size() == 7;
        // A line needs 7 or 8 fields, a positive row number and an ISO date as its time;
        // f.value(7) gives an empty station to 7-field lines.
        if (!whole || !number || row < 1 || !QDateTime::fromString(f[6], Qt::ISODate).isValid())
            return QStringLiteral("%1: line %2 is not a report line")
                .arg(path)
                .arg(records[r].line);
        lines_ << ReportLine{row, f[1], f[2], f[3], f[4], f[5], f[6], f.value(7)};
    }
    return std::nullopt;
}

std::optional<QString> BatchReport::startWriting(const QString& path) {
    // Already open on the same path: repeated calls do nothing.
    if (file_.isOpen() && file_.fileName() == path)
        return std::nullopt;
    file_.close();
    file_.setFileName(path);
    // The header is upgraded before the file is opened for appending, since the upgrade replaces
    // the file.
    if (const auto why = upgradeHeader())
        return why;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return QStringLiteral("%1 could not be opened for writing: %2")
            .arg(file_.fileName(), file_.errorString());
    // A new or empty file gets the current header before any line.
    if (file_.size() == 0)
        return whole_lines::append(file_, QByteArray(kHeader) + '\n');
    // A line left cut short (a full disk) stays what it is: the next one starts a line of its own.
    return whole_lines::endLastLine(file_);
}

std::optional<QString> BatchReport::upgradeHeader() {
    QFile old(file_.fileName());
    if (!old.exists() || !old.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = old.readAll();
    old.close();
    const QByteArray earlier = QByteArray(kEarlierHeader);
    // Only a file whose first line is exactly the earlier header, followed by a line end or
    // nothing, is rewritten; any other file is left as it is.
    if (!text.startsWith(earlier) || (text.size() > earlier.size() &&
                                      text[earlier.size()] != '\n' && text[earlier.size()] != '\r'))
        return std::nullopt;
    // The earlier lines stay as they are; they name no station.
    QSaveFile upgraded(file_.fileName());
    // QSaveFile writes a temporary file and commit replaces the report, so a failure leaves the
    // old file as it was.
    if (!upgraded.open(QIODevice::WriteOnly) || upgraded.write(kHeader) < 0 ||
        upgraded.write(text.mid(earlier.size())) < 0 || !upgraded.commit())
        return QStringLiteral("%1 could not be given the station column: %2")
            .arg(file_.fileName(), upgraded.errorString());
    return std::nullopt;
}

std::optional<QString> BatchReport::append(const ReportLine& line) {
    // The line is kept in memory even when writing it fails.
    lines_ << line;
    return whole_lines::append(file_, csv_records::line(fieldsOf(line), kSeparator).toUtf8());
}

QString defaultReportPath(const QString& csvPath) {
    QString base = csvPath;
    // "nodes.CSV" becomes "nodes.report.csv"; "nodes.txt" becomes "nodes.txt.report.csv".
    if (base.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".report.csv");
}
