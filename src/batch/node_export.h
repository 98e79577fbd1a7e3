#pragma once

#include "batch/job_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The programmed rows of a job, keys and all, in the import format of The Things Stack: every
// column of the sheet's row as it was taken into the job, the credentials under the import
// format's own names (the network session key as f_nwk_s_int_key, which the server reads; it
// drops a column named nwk_s_key, and the key with it).
namespace node_export {

// The import format's names of the six credentials, in the order of config_blocks::kCredentials.
inline constexpr std::array<const char*, 6> kColumns = {"dev_eui",         "join_eui",  "app_key",
                                                        "f_nwk_s_int_key", "app_s_key", "dev_addr"};

// The file's text (';'-separated).
QByteArray text(const QList<JobRow>& rows);

struct Target {
    QString path;
    QStringList keepOut; // the sheet, the report, the job's file: never written over
    bool force = false;  // write over another file that exists
};

// Why the target is refused before anything is written: it is one of the batch's own files, or
// a file that exists without `force`; nothing when it may be written.
std::optional<QString> refusal(const Target& target);

// Writes the text to the target, a file created readable and writable by its owner only (one
// that was there is replaced, never widened or reused); the number of rows, or why it was not
// written (the refusal above, or the file system's reason).
std::variant<int, QString> write(const Target& target, const QList<JobRow>& rows);

} // namespace node_export
