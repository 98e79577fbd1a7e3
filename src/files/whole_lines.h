#pragma once

#include <QFile>
#include <QString>
#include <optional>

// Logs that are appended a line at a time (the bench's report, a traffic recording): each line
// is in the file whole or not at all, so that what is read back is never a line cut short and
// taken for a result.
namespace whole_lines {

// Before the first line is appended to an open file: a file that does not end with a line end
// (a line cut short by a full disk, or one written by hand) gets one, so that the new line
// starts a line of its own. Why it could not, or nothing.
std::optional<QString> endLastLine(QFile& file);

// Writes `line` (its line end included) and flushes it; when that fails, the file is cut back to
// what it held before. Why it could not be written, or nothing.
std::optional<QString> append(QFile& file, const QByteArray& line);

} // namespace whole_lines
