#pragma once

#include "batch/batch_report.h"
#include "batch/job_location.h"
#include "batch/job_row.h"
#include "batch/job_sql.h"
#include "batch/node_sheet.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

// The row that a bench holds while it programs it, and the attempt that records it.
struct JobClaim {
    JobRow row;
    qint64 attempt = 0;
    QString station;
};

struct ClaimOutcome {
    enum class Kind {
        Claimed,
        NoneLeft, // every row is programmed or held by another bench
        Refused,  // the row asked for is programmed, held, or not in the job (why)
        Failed,   // the store could not be used (why)
    };
    Kind kind = Kind::Failed;
    JobClaim claim;
    QString why;
};

struct JobCounts {
    struct Station {
        QString name;
        int ok = 0;     // the rows it programmed
        int failed = 0; // its attempts that did not end ok
    };
    int pending = 0;
    int claimed = 0;
    int ok = 0;
    int failed = 0; // neither programmed nor held, after an attempt that did not end ok
    QList<Station> stations;
};

// The rows that changed since a moment, by the store's own clock, that clock now, and how many
// rows the job holds (more when another bench took a sheet in).
struct JobChanges {
    QList<JobRow> rows;
    qint64 nowMs = 0;
    int rowCount = 0;
};

// A provisioning job that several benches share: the nodes of a batch by dev_eui, which bench
// holds which, and every attempt. Each bench claims one row at a time, atomically, so that no two
// benches ever program the same credentials. Kept in SQLite (one immediate write transaction per
// claim; a second bench waits for the first) or PostgreSQL (SELECT ... FOR UPDATE SKIP LOCKED).
class JobStore {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kDefaultClaimLapseS = 5 * 60;
    // The station of the attempts taken over from a report of the earlier format.
    static constexpr const char* kEarlierReportStation = "(earlier report)";

    ~JobStore();
    JobStore(const JobStore&) = delete;
    JobStore& operator=(const JobStore&) = delete;

    // Opens the job, making its schema on first use (an SQLite file is created readable by its
    // owner only: it holds keys); why it cannot be opened otherwise.
    static std::variant<std::unique_ptr<JobStore>, QString> open(const JobLocation& location);

    const JobLocation& location() const { return location_; }
    // Whether this open made the job: it held nothing before.
    bool isNew() const { return isNew_; }

    // Adds the sheet's rows that the job does not hold yet. A row whose dev_eui the job holds
    // with other credentials refuses the whole sheet, naming the dev_eui; nothing is added then.
    std::optional<QString> addSheet(const NodeSheet& sheet);
    // Takes the `ok` lines of a report of the earlier format into a new job, by dev_eui.
    std::optional<QString> takeEarlierReport(const QList<ReportLine>& lines);

    // Claims the first row, in the sheet's order, that is neither programmed nor held.
    ClaimOutcome claimNext(const QString& station, int lapseS = kDefaultClaimLapseS);
    // Claims the row with `devEui` (--row N).
    ClaimOutcome claim(const QString& devEui, const QString& station,
                       int lapseS = kDefaultClaimLapseS);
    // Records what became of the claimed row and lets it go: `ok` makes it programmed; anything
    // else returns it to the rows to program.
    std::optional<QString> finish(const JobClaim& claim, const QString& result,
                                  const QString& model);
    // Records an attempt that the node on the bench ended before anything was written (it was
    // programmed as another row already) and lets the row go as it was: the node is at fault,
    // not the row, which stays for the next node.
    std::optional<QString> refuseNode(const JobClaim& claim, const QString& result,
                                      const QString& model);
    // Lets the row go with no attempt made (the port could not be opened).
    std::optional<QString> release(const JobClaim& claim);

    // The row programmed with `devEui`, whichever bench programmed it.
    std::variant<std::optional<int>, QString> rowProgrammedAs(const QString& devEui);

    std::variant<QList<JobRow>, QString> rows();
    // The rows whose last attempt is ok, in the sheet's order.
    std::variant<QList<JobRow>, QString> programmedRows();
    // Rows taken in from a sheet count as changed from 0 on: following the job picks up what
    // benches did to them, not their arrival.
    std::variant<JobChanges, QString> changesSince(qint64 sinceMs);
    std::variant<JobCounts, QString> counts();

private:
    explicit JobStore(JobLocation location);
    std::optional<QString> connect();
    std::optional<QString> prepareSchema();
    std::optional<QString> makeSchema();
    // Refuses a row of `rows` that the job holds with other credentials; `fresh` gets those it
    // does not hold.
    std::optional<QString> checkAgainstJob(const NodeSheet& sheet, const QList<NodeRow>& rows,
                                           QList<const NodeRow*>* fresh);
    std::optional<QString> insertRows(const NodeSheet& sheet, const QList<const NodeRow*>& rows);
    // Records the attempt's result and lets the claim go; with `rowResult` the row takes the
    // result as its last (and is programmed when it is ok).
    std::optional<QString> endAttempt(const JobClaim& claim, const QString& result,
                                      const QString& model, bool rowResult);
    ClaimOutcome claimWhere(const QString& condition, const QList<QVariant>& values,
                            const QString& station, int lapseS);
    std::variant<QList<JobRow>, QString> selectRows(const QString& condition,
                                                    const QList<QVariant>& values);

    JobLocation location_;
    QString connectionName_;
    QSqlDatabase db_;
    std::unique_ptr<job_sql::Statements> statements_;
    bool isNew_ = false;
};
