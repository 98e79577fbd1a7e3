#pragma once

#include "link/device_session.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

// Reads that empty their box before the reply fills it: when no good reply comes, the box gets
// back what it held, so that nothing the technician typed is lost.
class EmptiedBoxes : public QObject {
    Q_OBJECT
public:
    EmptiedBoxes(DeviceSession& session, QObject* parent);

    // `box` held `before` until the read with `ticket` emptied it (a ticket of 0: the read was
    // not taken, and the box gets its text back at once).
    void track(quint64 ticket, QLineEdit* box, const QString& before);

private:
    void finished(const Request& request, DeviceSession::Outcome outcome);

    struct Emptied {
        QPointer<QLineEdit> box;
        QString before;
    };
    QHash<quint64, Emptied> emptied_;
};
