#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

// The boxes that show what a device holds (credentials, model, status, node parameters, bridge
// rows). Each is marked as not read from this device (unread_mark) until a read fills it: from
// the start, when they show the built-in defaults, and whenever the window turns to another
// device (another port, line settings or ID), when they show the last device's values. A device
// that moved to new settings at the window's own request is the same device.
class UnreadBoxes : public QObject {
    Q_OBJECT
public:
    UnreadBoxes(QList<QWidget*> boxes, QObject* parent = nullptr);

    // The device the window talks to now, as port, line settings and ID: another than before
    // marks every box.
    void deviceIs(const QString& device);
    // The same device at new settings: nothing is marked.
    void deviceMovedTo(const QString& device) { device_ = device; }

private:
    QList<QWidget*> boxes_;
    QString device_;
};
