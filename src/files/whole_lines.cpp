#include "files/whole_lines.h"

namespace whole_lines {

std::optional<QString> endLastLine(QFile& file) {
    const qint64 size = file.size();
    if (size == 0)
        return std::nullopt;
    QFile reader(file.fileName());
    if (!reader.open(QIODevice::ReadOnly) || !reader.seek(size - 1))
        return std::nullopt; // a device or a pipe: nothing to look back at
    if (reader.read(1) == "\n")
        return std::nullopt;
    return append(file, "\n");
}

std::optional<QString> append(QFile& file, const QByteArray& line) {
    const qint64 before = file.size();
    if (file.write(line) == line.size() && file.flush())
        return std::nullopt;
    const QString why = file.errorString();
    // What reached the disk of it goes again: half a line would read as a line.
    file.resize(before);
    return QStringLiteral("%1 could not be written: %2").arg(file.fileName(), why);
}

} // namespace whole_lines
