#pragma once

#include "batch/job_store.h"
#include "batch/node_sheet.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

// A sheet opened with its job: the sheet's rows are in the job, and a report of the earlier
// format has been taken over once.
struct OpenedBatch {
    NodeSheet sheet;
    std::unique_ptr<JobStore> job;
    QString reportPath;
    // The batch's own files, which an export must never write over.
    QStringList ownFiles;
};

namespace batch_job {

struct Where {
    QString sheetPath;
    QString jobText;    // a job URL or SQLite file; empty: the SQLite file beside the sheet
    QString reportPath; // empty: the report beside the sheet
};

// The sheet checked whole and added to its job; why it is refused otherwise (nothing is sent).
std::variant<OpenedBatch, QString> open(const Where& where);

// The job alone, as a URL or file names it.
std::variant<std::unique_ptr<JobStore>, QString> openJob(const QString& jobText);

} // namespace batch_job
