#pragma once

#include "batch/batch_report.h"
#include "batch/node_sheet.h"

#include <QString>
#include <variant>

// The rows that the report lists as programmed, keys and all, in the import format that the
// sheet came in (';', the import format's own column names) for the network server.
namespace node_export {

// The file's text.
QByteArray text(const NodeSheet& sheet, const BatchReport& report);

// Writes the text to `path`, a file created readable and writable by its owner only (one that
// was there is replaced, never widened or reused); the number of rows, or why it failed.
std::variant<int, QString> write(const QString& path, const NodeSheet& sheet,
                                 const BatchReport& report);

} // namespace node_export
