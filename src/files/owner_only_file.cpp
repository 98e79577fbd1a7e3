/*
 * Opens a file for writing so that only its owner can read or write it. An existing regular file
 * has its permissions narrowed before the open, and a newly created file gets the same permissions
 * from the open itself.
 */
#include "files/owner_only_file.h"

#include <QFileInfo>

namespace owner_only_file {

std::variant<std::unique_ptr<QFile>, QString> openForWriting(const QString& path,
                                                             QIODevice::OpenMode mode) {
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    auto file = std::make_unique<QFile>(path);
    const QFileInfo info(path);
    // Only an existing regular file is narrowed here. A missing path gets its permissions from the
    // open, which sets them only when it creates the file.
    if (info.exists() && info.isFile() && !file->setPermissions(kOwnerOnly))
        return QStringLiteral("%1 could not be made readable by its owner only: %2")
            .arg(path, file->errorString());
    if (!file->open(mode, kOwnerOnly))
        return file->errorString();
    return file;
}

} // namespace owner_only_file
