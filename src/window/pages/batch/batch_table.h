#pragma once

#include "batch/job_row.h"

#include <QHash>
#include <QList>

class QTableWidget;

// The job's rows in the page's table, each with its state: pending, ok, claimed by a bench, or
// failed with the reason. Keys show as '*' unless they are to be shown. A row that changes is
// rewritten in place, so that a big job stays quick.
class BatchTable {
public:
    explicit BatchTable(QTableWidget* table);

    void fill(const QList<JobRow>& rows);
    // Rewrites the rows that changed, adding those the table lacks.
    void update(const QList<JobRow>& changed);
    void setShowKeys(bool show);

    int rowCount() const { return int(rows_.size()); }
    int programmedCount() const { return programmed_; }

private:
    void write(int index);

    QTableWidget* table_;
    QList<JobRow> rows_;
    QHash<QString, int> indexOf_; // by dev_eui
    int programmed_ = 0;
    bool showKeys_ = false;
};
