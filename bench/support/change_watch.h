#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

class QLineEdit;

// Catches the moment a box shows a new value: the time is taken inside the box's textChanged, on
// the benchmark's own clock, so that nothing after the decoding is counted. Boxes that are
// cleared before they are filled (the analog values) report the filling only.
class ChangeWatch : public QObject {
    Q_OBJECT
public:
    ChangeWatch(QLineEdit* box, const QElapsedTimer& clock);

    // Forgets the last change; call it before the action whose result is awaited.
    void arm() { changedAtNs_ = -1; }

    // Runs the event loop until the box changed after arm(), and returns when it did (clock
    // nanoseconds), or -1 after `timeoutMs`.
    qint64 wait(int timeoutMs = 2000);

private:
    void changed(const QString& text);

    const QElapsedTimer& clock_;
    QEventLoop loop_;
    QTimer timeout_;
    qint64 changedAtNs_ = -1;
};
