#pragma once

#include <QObject>

// Ctrl+C (SIGINT, or the console's break on Windows) as a signal on the event loop, so that a
// command can finish the line it is printing before it ends.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override;

signals:
    void interrupted();
};
