#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <optional>

// One attempt at programming a node, as the report lists it. Keys are never part of it.
struct ReportLine {
    int row = 0;
    QString devEui; // the row's, upper-case hex
    QString id;
    QString name;
    QString result; // "ok", "mismatch app_key", "no reply", "exception 02", "refused ..."
    QString model;
    QString time; // ISO 8601, with the offset from UTC

    bool ok() const { return result == u"ok"; }
};

// The batch's report: a CSV file (';') with a line per attempt, appended and flushed at once so
// that a crash loses nothing. Read back, it tells which rows are programmed.
class BatchReport {
public:
    static constexpr const char* kHeader = "row;dev_eui;id;name;result;model;time";

    // Reads the lines of the report at `path`; a file that does not exist yet holds none.
    // Returns why it cannot be read, or nothing.
    std::optional<QString> load(const QString& path);
    // Opens the loaded report for appending, writing its header when the file is new; a report
    // already open stays so.
    std::optional<QString> startWriting();
    // Writes the line and flushes it; why it could not be written, or nothing.
    std::optional<QString> append(const ReportLine& line);

    QString path() const { return file_.fileName(); }
    const QList<ReportLine>& lines() const { return lines_; }

    bool programmed(int row) const;
    // The row programmed with `devEui` (upper-case hex), if any.
    std::optional<int> rowProgrammedAs(const QString& devEui) const;
    // The last attempt at `row`, if any.
    const ReportLine* lastAttempt(int row) const;
    int programmedCount() const;

private:
    QList<ReportLine> lines_;
    QFile file_;
};

// "nodes.csv" gives "nodes.report.csv" beside it; a name without ".csv" gets ".report.csv".
QString defaultReportPath(const QString& csvPath);
