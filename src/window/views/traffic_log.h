#pragma once

#include "frame/hidden_bytes.h"
#include "window/views/traffic_history.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

// Local date and time as the log shows it: 2025/02/01 09:05:03.
QString formatTimestamp(const QDateTime& time);

// The traffic log: every frame sent and received as one line, newest first, in the history box
// (Text1); the line under construction stands in Text5.
class TrafficLog {
public:
    // The history keeps the newest kMaxLines lines, so that a long session's log stays cheap.
    // Older lines are dropped kTrimBatch at a time, which costs less than one per new line.
    static constexpr int kMaxLines = 10000;
    static constexpr int kTrimBatch = 500;

    TrafficLog(QPlainTextEdit* history, QLineEdit* entry);

    // Whether the keys are shown now ("Show keys"): a frame's key bytes are "**" otherwise.
    void setKeysShown(std::function<bool()> shown) { keysShown_ = std::move(shown); }
    bool keysShown() const { return keysShown_ && keysShown_(); }

    // Sets timestampText from the local clock.
    void MakeTimestamp();
    QString timestampText;

    // One frame entry: timestamp, the marker (" send " or " receive "), then a blank and two
    // uppercase hex digits per byte (or "**" for a key's byte while the keys are hidden); it goes
    // in front of the history.
    void logFrame(const QString& marker, QByteArrayView bytes, HiddenBytes keyBytes = {});

    // Replaces the whole history with one timestamped line (" Connected", " Disconnect").
    void replaceHistory(const QString& text);

    // Puts one timestamped line in front of the history, keeping what is there.
    void prependLine(const QString& text);

    void clear();

    // Writes every line logged since the program started, oldest first, to `path`, cleared
    // ones included, keys as "**" unless they are shown now. Returns an empty text when done,
    // otherwise why not.
    QString saveHistory(const QString& path) { return everyLine_.saveTo(path, keysShown()); }

private:
    // Puts the replies that waited for the end of their pass of the event loop in the box.
    void showWaiting();
    // In front of the box's lines (not the history's).
    void insert(const QString& lines);
    void dropOldestBeyondLimit();

    QPlainTextEdit* history_;
    QLineEdit* entry_;
    TrafficHistory everyLine_;
    QStringList waiting_; // replies of this pass not yet in the box, oldest first
    bool inPass_ = false;
    std::function<bool()> keysShown_;
};
