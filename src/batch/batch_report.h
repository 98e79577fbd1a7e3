#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <optional>

// One attempt at programming a node, as the bench's report lists it. Keys are never part of it.
struct ReportLine {
    int row = 0;
    QString devEui; // the row's, upper-case hex
    QString id;
    QString name;
    QString result; // "ok", "mismatch app_key", "no reply", "exception 02", "refused ..."
    QString model;
    QString time;    // ISO 8601, with the offset from UTC
    QString station; // the bench; empty in a report of the earlier format

    bool ok() const { return result == u"ok"; }
};

// A bench's report: a CSV file (';') beside the sheet with a line per attempt, appended and
// flushed at once. It is the bench's own log; which rows are programmed is the job's to say.
class BatchReport {
public:
    static constexpr const char* kHeader = "row;dev_eui;id;name;result;model;time;station";
    // The header of reports written before the job kept the batch's state.
    static constexpr const char* kEarlierHeader = "row;dev_eui;id;name;result;model;time";

    // Reads the lines of the report at `path`; a file that does not exist yet holds none.
    // Returns why it cannot be read, naming the line, or nothing.
    std::optional<QString> load(const QString& path);
    // Whether the loaded report has the earlier header (no station column).
    bool isEarlierFormat() const { return earlierFormat_; }

    // Opens the report at `path` for appending, writing its header when the file is new and
    // giving a report of the earlier format the station column; a report already open stays so.
    std::optional<QString> startWriting(const QString& path);
    // Writes the line and flushes it; why it could not be written, or nothing.
    std::optional<QString> append(const ReportLine& line);

    QString path() const { return file_.fileName(); }
    const QList<ReportLine>& lines() const { return lines_; }

private:
    std::optional<QString> upgradeHeader();

    QList<ReportLine> lines_;
    QFile file_;
    bool earlierFormat_ = false;
};

// "nodes.csv" gives "nodes.report.csv" beside it; a name without ".csv" gets ".report.csv".
QString defaultReportPath(const QString& csvPath);
