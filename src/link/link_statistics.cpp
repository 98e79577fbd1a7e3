#include "link/link_statistics.h"

#include <QStringList>
#include <utility>

LinkStatistics::LinkStatistics(DeviceSession& session, QObject* parent) : QObject(parent) {
    connect(&session, &DeviceSession::sent, this, &LinkStatistics::sent);
    connect(&session, &DeviceSession::finished, this,
            [this](const Request& request, DeviceSession::Outcome outcome) {
                finished(request, outcome);
            });
}

void LinkStatistics::reset() {
    counts_ = {};
    // A request on the line when the counters were reset is not counted as it ends.
    ticketOnLine_ = 0;
    emit changed();
}

void LinkStatistics::sent(const Request& request) {
    ticketOnLine_ = request.ticket;
    sinceSent_.start();
    ++counts_.sent;
    emit changed();
}

void LinkStatistics::finished(const Request& request, DeviceSession::Outcome outcome) {
    using Outcome = DeviceSession::Outcome;
    // Requests dropped from the queue never went on the line.
    if (request.ticket != std::exchange(ticketOnLine_, 0))
        return;
    switch (outcome) {
    case Outcome::Answered:
        ++counts_.replies;
        break;
    case Outcome::Exception:
        ++counts_.exceptions;
        break;
    case Outcome::Garbled:
        ++counts_.badCrc;
        break;
    case Outcome::NoReply:
        ++counts_.noReply;
        break;
    case Outcome::WriteFailed:
        // The port refused the bytes: nothing went on the line after all.
        --counts_.sent;
        break;
    case Outcome::NotAwaited:
    case Outcome::Abandoned:
        break;
    }
    // A garbled reply may be a head that the time-out cut off: its time says nothing of the line.
    if (outcome == Outcome::Answered || outcome == Outcome::Exception) {
        counts_.lastRoundTripMs = double(sinceSent_.nsecsElapsed()) / 1e6;
        counts_.totalRoundTripMs += counts_.lastRoundTripMs;
        ++counts_.timed;
    }
    emit changed();
}

QString statisticsText(const LinkStatistics::Counts& c) {
    const QString roundTrip = c.timed ? QStringLiteral("Round trip %1 ms (average %2 ms)")
                                            .arg(c.lastRoundTripMs, 0, 'f', 1)
                                            .arg(c.averageRoundTripMs(), 0, 'f', 1)
                                      : QStringLiteral("Round trip -");
    return QStringLiteral("Sent %1  Replies %2  No reply %3  Bad CRC %4  Exceptions %5  %6")
        .arg(c.sent)
        .arg(c.replies)
        .arg(c.noReply)
        .arg(c.badCrc)
        .arg(c.exceptions)
        .arg(roundTrip);
}

QString compactStatisticsText(const LinkStatistics::Counts& c) {
    QStringList parts{QStringLiteral("%1 sent").arg(c.sent),
                      QStringLiteral("%1 ok").arg(c.replies)};
    if (c.noReply > 0)
        parts << QStringLiteral("%1 no reply").arg(c.noReply);
    if (c.badCrc > 0)
        parts << QStringLiteral("%1 bad CRC").arg(c.badCrc);
    if (c.exceptions > 0)
        parts << QStringLiteral("%1 exc.").arg(c.exceptions);
    if (c.timed > 0)
        parts << QStringLiteral("%1 ms").arg(c.lastRoundTripMs, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}
