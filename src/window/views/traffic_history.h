#pragma once

#include "frame/hidden_bytes.h"

#include <QString>
#include <QTemporaryFile>
#include <deque>
#include <memory>

// Every line that the traffic log has shown since the program started, oldest first, although
// the log box is cleared and keeps only its newest lines. The lines wait in temporary files that
// never have a name (a crash leaves nothing behind) and are readable by the program alone; they
// cost disk, not memory, up to a bound, beyond which the oldest lines go. A frame's key bytes
// are kept with their place, so that saving shows them only while the keys are shown.
class TrafficHistory {
public:
    static constexpr qint64 kDefaultBound = 100 * 1024 * 1024;

    // `bound`: the bytes of history kept at most; the oldest half goes at a time beyond it.
    explicit TrafficHistory(qint64 bound = kDefaultBound);

    // A line of the log. `keyBytes` are the bytes of a frame whose hex starts at `bytesAt` in
    // the line that hold a key.
    void append(const QString& line, qsizetype bytesAt = 0, HiddenBytes keyBytes = {});

    // Writes every line kept to `path`, replacing what it held, in a file readable by its owner
    // only; the key bytes as ** unless `showKeys`. Returns an empty text when done, otherwise why
    // not.
    QString saveTo(const QString& path, bool showKeys);

    // Lines dropped because the history outgrew its bound.
    qint64 droppedLines() const { return droppedLines_; }

private:
    struct Spool {
        std::unique_ptr<QTemporaryFile> file;
        qint64 lines = 0;
    };

    bool startSpool();
    QString copySpool(QTemporaryFile& spool, QIODevice& target, bool showKeys);

    const qint64 spoolBound_;
    std::deque<Spool> spools_;
    qint64 droppedLines_ = 0;
    bool spooling_ = false;
};
