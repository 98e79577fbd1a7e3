#pragma once

#include "batch/batch_report.h"
#include "batch/node_sheet.h"

class QTableWidget;

// The sheet's rows in the page's table, each with its state from the report: pending, ok, or
// failed with the reason. Keys show as '*' unless they are to be shown.
namespace batch_table {

void fill(QTableWidget* table, const NodeSheet& sheet, const BatchReport& report, bool showKeys);

// The state of a row as the table shows it.
QString stateOf(const NodeRow& row, const BatchReport& report);

} // namespace batch_table
