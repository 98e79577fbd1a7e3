#pragma once

#include "batch/job_row.h"
#include "batch/job_store.h"
#include "batch/node_sheet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// The nodes that the batch benchmarks work on: made up, but shaped as the network server's import
// sheet gives them (six credentials, an id and a name), numbered from 1, with dev_euis that no
// simulated device holds before it is programmed. A benchmark that cannot set one up stops
// through qFatal: its figures would mean nothing.
namespace bench_jobs {

// The sheet's text, header and `rows` rows, ';'-separated.
QByteArray sheetText(int rows);
// The sheet as the tool reads it from that text.
NodeSheet sheet(int rows);
// Writes the sheet's text to `path` and returns `path`.
QString writeSheet(const QString& path, int rows);
// `rows` rows as a job holds them once every one is programmed.
QList<JobRow> programmedRows(int rows);
// A dev_eui that no row holds: what a fresh node's check looks up.
QString freshDevEui();

// The job that a URL or an SQLite file names.
std::unique_ptr<JobStore> open(const QString& jobText);

} // namespace bench_jobs
