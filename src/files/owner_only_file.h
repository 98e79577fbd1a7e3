#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <variant>

// Files that may hold a key byte (the saved traffic log, a recording) are the owner's alone from
// their first byte.
namespace owner_only_file {

// Opens `path` for writing with `mode` (WriteOnly and, say, Append or Truncate). A new file is
// created readable and writable by its owner only; a file that exists is made so before
// anything is written. Written in place rather than renamed over, as the target may be a device
// or a link. The open file, or why it cannot be written.
std::variant<std::unique_ptr<QFile>, QString> openForWriting(const QString& path,
                                                             QIODevice::OpenMode mode);

} // namespace owner_only_file
