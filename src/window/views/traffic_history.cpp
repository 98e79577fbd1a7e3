#include "window/views/traffic_history.h"

#include "files/owner_only_file.h"

#include <QDir>
#include <QFile>

namespace {

// Marks where a line's key bytes are: never part of a line the log writes.
constexpr char kKeyMark = '\x1f';

// The line with the bytes that hold a key as **, or as they are.
QByteArray shownLine(const QByteArray& record, bool showKeys) {
    const qsizetype mark = record.indexOf(kKeyMark);
    if (mark < 0)
        return record;
    QByteArray line = record.first(mark);
    if (showKeys)
        return line;
    const QList<QByteArray> place = record.mid(mark + 1).split(',');
    const qsizetype bytesAt = place.value(0).toLongLong();
    const qsizetype from = place.value(1).toLongLong();
    const qsizetype count = place.value(2).toLongLong();
    // Each byte is two digits and a blank: "AA BB".
    for (qsizetype i = from; i < from + count; ++i) {
        const qsizetype at = bytesAt + 3 * i;
        if (at + 2 <= line.size())
            line.replace(at, 2, "**");
    }
    return line;
}

} // namespace

TrafficHistory::TrafficHistory(qint64 bound) : spoolBound_(std::max<qint64>(bound / 2, 1)) {
    spooling_ = startSpool();
}

bool TrafficHistory::startSpool() {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/tarvex-traffic-XXXXXX.log"));
    // Its name is never asked for: on Linux the file then has none from the start (O_TMPFILE).
    if (!file->open())
        return false;
    spools_.push_back({std::move(file), 0});
    if (spools_.size() > 2) {
        droppedLines_ += spools_.front().lines;
        spools_.pop_front();
    }
    return true;
}

void TrafficHistory::append(const QString& line, qsizetype bytesAt, HiddenBytes keyBytes) {
    if (!spooling_)
        return;
    if (spools_.back().file->size() >= spoolBound_ && !startSpool()) {
        spooling_ = false;
        return;
    }
    QByteArray record = line.toUtf8();
    if (keyBytes.count > 0)
        record += kKeyMark + QByteArray::number(bytesAt) + ',' + QByteArray::number(keyBytes.from) +
                  ',' + QByteArray::number(keyBytes.count);
    Spool& spool = spools_.back();
    spooling_ = spool.file->write(record + '\n') >= 0;
    ++spool.lines;
}

QString TrafficHistory::saveTo(const QString& path, bool showKeys) {
    if (!spooling_)
        return QStringLiteral("the history could not be kept in the temporary folder %1")
            .arg(QDir::tempPath());
    // Keys may be among the lines: the file is the owner's alone from its first byte.
    auto target = owner_only_file::openForWriting(path, QIODevice::WriteOnly | QIODevice::Truncate |
                                                            QIODevice::Text);
    if (auto* why = std::get_if<QString>(&target))
        return *why;
    QFile& file = *std::get<std::unique_ptr<QFile>>(target);
    if (droppedLines_ > 0) {
        const QByteArray note = QStringLiteral("(the %1 oldest lines are not in this file: the "
                                               "history keeps the newest %2 MB)\n")
                                    .arg(droppedLines_)
                                    .arg(2 * spoolBound_ / (1024 * 1024))
                                    .toUtf8();
        if (file.write(note) != note.size())
            return file.errorString();
    }
    for (Spool& spool : spools_) {
        if (const QString why = copySpool(*spool.file, file, showKeys); !why.isEmpty())
            return why;
    }
    if (!file.flush())
        return file.errorString();
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

QString TrafficHistory::copySpool(QTemporaryFile& spool, QIODevice& target, bool showKeys) {
    // Read through the spool's own handle: asking for its name would give it one.
    const qint64 end = spool.pos();
    if (!spool.flush() || !spool.seek(0))
        return spool.errorString();
    QString failure;
    while (spool.pos() < end && failure.isEmpty()) {
        QByteArray record = spool.readLine();
        if (record.isEmpty()) {
            failure = spool.errorString();
            break;
        }
        record.chop(record.endsWith('\n') ? 1 : 0);
        const QByteArray line = shownLine(record, showKeys) + '\n';
        if (target.write(line) != line.size())
            failure = target.errorString();
    }
    spool.seek(end);
    return failure;
}
