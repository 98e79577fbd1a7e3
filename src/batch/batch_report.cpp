#include "batch/batch_report.h"

#include "batch/csv_records.h"

#include <QSet>
#include <algorithm>

namespace {

constexpr QChar kSeparator = u';';

QStringList fieldsOf(const ReportLine& line) {
    return {QString::number(line.row),
            line.devEui,
            line.id,
            line.name,
            line.result,
            line.model,
            line.time};
}

} // namespace

std::optional<QString> BatchReport::load(const QString& path) {
    lines_.clear();
    file_.close();
    file_.setFileName(path);
    if (!file_.exists())
        return std::nullopt;
    if (!file_.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read: %2").arg(path, file_.errorString());
    const QString text = QString::fromUtf8(file_.readAll());
    file_.close();
    const auto read = csv_records::records(text, kSeparator);
    if (const auto* bad = std::get_if<csv_records::Malformed>(&read))
        return QStringLiteral("%1: line %2: %3").arg(path).arg(bad->line).arg(bad->why);
    const auto& records = std::get<QList<csv_records::Record>>(read);
    if (records.isEmpty())
        return std::nullopt;
    if (records.first().fields.join(kSeparator) != QLatin1String(kHeader))
        return QStringLiteral("%1: line 1 is not a report's header (%2)").arg(path, kHeader);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& f = records[r].fields;
        bool number = false;
        const int row = f.value(0).toInt(&number);
        if (f.size() != 7 || !number || row < 1)
            return QStringLiteral("%1: line %2 is not a report line")
                .arg(path)
                .arg(records[r].line);
        lines_ << ReportLine{row, f[1], f[2], f[3], f[4], f[5], f[6]};
    }
    return std::nullopt;
}

std::optional<QString> BatchReport::startWriting() {
    if (file_.isOpen())
        return std::nullopt;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("%1 could not be opened for writing: %2")
            .arg(file_.fileName(), file_.errorString());
    if (file_.size() == 0) {
        file_.write(kHeader);
        file_.write("\n");
    }
    if (!file_.flush())
        return QStringLiteral("%1 could not be written: %2")
            .arg(file_.fileName(), file_.errorString());
    return std::nullopt;
}

std::optional<QString> BatchReport::append(const ReportLine& line) {
    lines_ << line;
    const QByteArray text = csv_records::line(fieldsOf(line), kSeparator).toUtf8();
    if (file_.write(text) != text.size() || !file_.flush())
        return QStringLiteral("%1 could not be written: %2")
            .arg(file_.fileName(), file_.errorString());
    return std::nullopt;
}

bool BatchReport::programmed(int row) const {
    return std::any_of(lines_.cbegin(), lines_.cend(),
                       [row](const ReportLine& line) { return line.row == row && line.ok(); });
}

std::optional<int> BatchReport::rowProgrammedAs(const QString& devEui) const {
    for (const ReportLine& line : lines_) {
        if (line.ok() && line.devEui == devEui)
            return line.row;
    }
    return std::nullopt;
}

const ReportLine* BatchReport::lastAttempt(int row) const {
    for (auto it = lines_.crbegin(); it != lines_.crend(); ++it) {
        if (it->row == row)
            return &*it;
    }
    return nullptr;
}

int BatchReport::programmedCount() const {
    QSet<int> rows;
    for (const ReportLine& line : lines_) {
        if (line.ok())
            rows.insert(line.row);
    }
    return int(rows.size());
}

QString defaultReportPath(const QString& csvPath) {
    QString base = csvPath;
    if (base.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".report.csv");
}
