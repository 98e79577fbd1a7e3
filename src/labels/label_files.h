#pragma once

#include "batch/job_row.h"

#include <QList>

#include <QString>
#include <QStringList>
#include <variant>

// A label per programmed node, <DEV_EUI>.png in a folder.
namespace label_files {

struct Written {
    QStringList files;
    QStringList skipped; // why a programmed row has no label: "row 3: no join_eui"
};

// Writes the labels of the job's programmed rows into `folder` (made when missing), drawn at
// `dpi`, each with the row's name (its id when it has none) under the DevEUI; why it failed, or
// what was written.
std::variant<Written, QString> write(const QString& folder, const QList<JobRow>& programmed,
                                     const QString& profileId, int dpi);

} // namespace label_files
