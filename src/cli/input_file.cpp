/*
 * Opens the named file, or standard input for "-", and reads it whole; a failed open prints the
 * path and Qt's reason, and yields nothing.
 */
#include "cli/input_file.h"

#include "cli/console.h"

#include <QFile>
#include <cstdio>

std::optional<QByteArray> readInputFile(const QString& path) {
    QFile file;
    const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                     : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        console::printError(
            QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}
