#pragma once

#include "window/connection/connection.h"

#include <QObject>

// The port, line settings and device ID of the last connect that opened, kept in the user's
// settings store and put back into the port frame at the next start. A first start finds
// nothing stored and leaves the defaults as they are.
class RememberedConnection : public QObject {
    Q_OBJECT
public:
    RememberedConnection(const ConnectionControls& controls, Connection& connection,
                         QObject* parent = nullptr);

    // Puts back what was stored; a port that is not listed now (a typed device path that is not
    // there now), or an entry that its list no longer offers, leaves that control as it was.
    void restore();

private:
    void save();

    ConnectionControls ui_;
};
