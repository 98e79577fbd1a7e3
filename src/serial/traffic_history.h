#pragma once

#include <QString>
#include <QTemporaryFile>

// Every line that the traffic log has shown since the program started, oldest first, although
// the log box is cleared and keeps only its newest lines. The lines wait in a temporary file, so
// that a long session costs disk, not memory.
class TrafficHistory {
public:
    TrafficHistory();

    void append(const QString& line);

    // Writes every line to `path`, replacing what it held. Returns an empty text when done,
    // otherwise why not.
    QString saveTo(const QString& path);

private:
    QTemporaryFile spool_;
    bool spooling_ = false;
};
