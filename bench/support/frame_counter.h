#pragma once

#include <QObject>

class QPlainTextEdit;

// Counts the frames that the traffic log records, as each line goes in front of the history:
// the sequences clear the history at every cycle and it is trimmed at its limit, so it cannot be
// counted afterwards.
class FrameCounter : public QObject {
    Q_OBJECT
public:
    explicit FrameCounter(QPlainTextEdit* history);

    qint64 sent() const { return sent_; }
    qint64 received() const { return received_; }

private:
    void contentsChanged(int position, int charsRemoved, int charsAdded);

    QPlainTextEdit* history_;
    qint64 sent_ = 0;
    qint64 received_ = 0;
};
