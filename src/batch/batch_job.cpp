/*
 * Opens a batch in steps. It loads the node sheet and defaults the report and job paths to files
 * beside the sheet. It opens the job and adds the sheet's rows, and a new job takes over a report
 * of the earlier format. The first refusal is returned as text and the later steps are skipped.
 */
#include "batch/batch_job.h"

#include "batch/batch_report.h"

#include <QFileInfo>

namespace batch_job {

std::variant<std::unique_ptr<JobStore>, QString> openJob(const QString& jobText) {
    const auto location = job_location::parse(jobText);
    if (const auto* refusal = std::get_if<QString>(&location))
        return QStringLiteral("%1 refused: %2")
            .arg(job_location::withoutPassword(jobText), *refusal);
    return JobStore::open(std::get<JobLocation>(location));
}

std::variant<OpenedBatch, QString> open(const Where& where) {
    auto loaded = node_sheet::load(where.sheetPath);
    if (auto* refusal = std::get_if<QString>(&loaded))
        return *refusal;
    OpenedBatch batch;
    batch.sheet = std::get<NodeSheet>(std::move(loaded));
    batch.reportPath =
        where.reportPath.isEmpty() ? defaultReportPath(where.sheetPath) : where.reportPath;
    const QString jobText =
        where.jobText.isEmpty() ? job_location::defaultPath(where.sheetPath) : where.jobText;

    // A report of the earlier format held the batch's state: its ok lines go into a new job,
    // and a line cut short or malformed stops that before anything is taken.
    BatchReport earlier;
    const auto unreadable = earlier.load(batch.reportPath);
    const bool takeOver = earlier.isEarlierFormat();
    // An unreadable report stops the batch only when it has the earlier header; the check comes
    // before the job is opened, so the job is left untouched.
    if (takeOver && unreadable)
        return QStringLiteral("%1; nothing was taken into the job").arg(*unreadable);

    auto job = openJob(jobText);
    if (auto* why = std::get_if<QString>(&job))
        return *why;
    batch.job = std::get<std::unique_ptr<JobStore>>(std::move(job));
    if (const auto why = batch.job->addSheet(batch.sheet))
        return QStringLiteral("%1: %2").arg(where.sheetPath, *why);
    // Only a new job takes the report over, so reopening the batch does not take the same lines
    // twice.
    if (takeOver && batch.job->isNew()) {
        if (const auto why = batch.job->takeEarlierReport(earlier.lines()))
            return QStringLiteral("%1 could not be taken into the job: %2")
                .arg(batch.reportPath, *why);
    }
    batch.ownFiles << where.sheetPath << batch.reportPath;
    // A SQLite job's file counts as the batch's own; a URL job adds no local file.
    if (batch.job->location().kind == JobLocation::Kind::Sqlite)
        batch.ownFiles << batch.job->location().path;
    return batch;
}

} // namespace batch_job
