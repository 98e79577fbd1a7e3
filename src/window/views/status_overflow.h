#pragma once

#include <QObject>
#include <QString>

class QStatusBar;
class TrafficLog;

// A status message that does not fit beside the bar's permanent parts shows whole in the bar's
// tooltip and goes into the traffic log as a note line, so that nothing a technician must read is
// cut off. Judged as each message is shown, at the bar's width then.
class StatusOverflow : public QObject {
    Q_OBJECT
public:
    StatusOverflow(QStatusBar* bar, TrafficLog& log, QObject* parent = nullptr);

    // Whether `message` fits the room that the bar leaves for messages now.
    bool fits(const QString& message) const;

private:
    void shown(const QString& message);

    QStatusBar* bar_;
    TrafficLog& log_;
    QString lastNote_;
};
