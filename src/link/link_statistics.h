#pragma once

#include "link/device_session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

// How the link has fared since the counters were last reset, counted from what the session says
// of each request.
class LinkStatistics : public QObject {
    Q_OBJECT
public:
    struct Counts {
        quint64 sent = 0;       // requests that went on the line
        quint64 replies = 0;    // good replies
        quint64 noReply = 0;    // reply time-outs
        quint64 badCrc = 0;     // replies spoilt on the line (bad CRC or cut short)
        quint64 exceptions = 0; // exception replies
        quint64 timed = 0;      // answers whose round trip was measured
        double lastRoundTripMs = 0;
        double totalRoundTripMs = 0;

        double averageRoundTripMs() const { return timed ? totalRoundTripMs / double(timed) : 0; }
    };

    explicit LinkStatistics(DeviceSession& session, QObject* parent = nullptr);

    const Counts& counts() const { return counts_; }
    void reset();

signals:
    void changed();

private:
    void sent(const Request& request);
    void finished(const Request& request, DeviceSession::Outcome outcome);

    Counts counts_;
    QElapsedTimer sinceSent_;
    quint64 ticketOnLine_ = 0;
};

// Every counter in one line: "Sent 12  Replies 9  No reply 1  Bad CRC 1  Exceptions 1  Round
// trip 4.2 ms (average 3.9 ms)".
QString statisticsText(const LinkStatistics::Counts& counts);

// The same, short enough to leave the status bar's messages their room: the troubles only when
// there were any, "12 sent, 9 ok, 1 no reply, 1 bad CRC, 1 exc., 4.2 ms".
QString compactStatisticsText(const LinkStatistics::Counts& counts);
