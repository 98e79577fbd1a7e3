#pragma once

#include "batch/batch_report.h"
#include "batch/node_sheet.h"

#include <QString>
#include <QStringList>
#include <variant>

// A label per programmed node, <DEV_EUI>.png in a folder.
namespace label_files {

struct Written {
    QStringList files;
    QStringList skipped; // why a programmed row has no label: "row 3: no join_eui"
};

// Writes the labels of the rows that the report lists as programmed into `folder` (made when
// missing); why it failed, or what was written.
std::variant<Written, QString> write(const QString& folder, const NodeSheet& sheet,
                                     const BatchReport& report, const QString& profileId);

} // namespace label_files
