/*
 * Keeps every traffic-log line in a temporary file and copies that file to a chosen path when the
 * history is saved. After the first failed write nothing more is appended, and each later save
 * reports the failure instead of writing a partial history.
 */
#include "serial/traffic_history.h"

#include <QDir>
#include <QFile>

TrafficHistory::TrafficHistory() {
    spool_.setFileTemplate(QDir::tempPath() + QStringLiteral("/tarvex-traffic-XXXXXX.log"));
    // When the temporary file cannot be opened, no line is kept and saveTo reports that.
    spooling_ = spool_.open();
}

void TrafficHistory::append(const QString& line) {
    if (spooling_)
        spooling_ = spool_.write((line + u'\n').toUtf8()) >= 0;
}

QString TrafficHistory::saveTo(const QString& path) {
    // Flushing first makes buffered lines reach the file before it is read through a second
    // handle.
    if (!spooling_ || !spool_.flush())
        return QStringLiteral("the history could not be kept in %1 (%2)")
            .arg(spool_.fileName(), spool_.errorString());
    QFile history(spool_.fileName());
    if (!history.open(QIODevice::ReadOnly))
        return history.errorString();
    // Written in place rather than renamed over: the target may be a device or a link.
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return target.errorString();
    while (!history.atEnd()) {
        // Reading 64 KiB at a time keeps a long history from being read into memory whole.
        const QByteArray chunk = history.read(1 << 16);
        // An empty chunk before the end means the read failed.
        if (chunk.isEmpty())
            return history.errorString();
        if (target.write(chunk) != chunk.size())
            return target.errorString();
    }
    // An empty text means success.
    return target.flush() ? QString() : target.errorString();
}
