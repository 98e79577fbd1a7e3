/*
 * Remembers, by request ticket, each box a read emptied and what it held before, and gives that
 * text back when the request ends without an answer.
 */
#include "device_config/emptied_boxes.h"

#include <QLineEdit>

EmptiedBoxes::EmptiedBoxes(DeviceSession& session, QObject* parent) : QObject(parent) {
    connect(&session, &DeviceSession::finished, this, &EmptiedBoxes::finished);
}

void EmptiedBoxes::track(quint64 ticket, QLineEdit* box, const QString& before) {
    // The read was never queued, so no finish will arrive for it.
    if (ticket == 0)
        box->setText(before);
    else
        emptied_.insert(ticket, {box, before});
}

void EmptiedBoxes::finished(const Request& request, DeviceSession::Outcome outcome) {
    const auto it = emptied_.constFind(request.ticket);
    if (it == emptied_.constEnd())
        return;
    // The entry is copied before erasing, because erase invalidates the iterator.
    const Emptied emptied = *it;
    emptied_.erase(it);
    // Whatever the technician typed meanwhile stays.
    if (outcome != DeviceSession::Outcome::Answered && emptied.box && emptied.box->text().isEmpty())
        emptied.box->setText(emptied.before);
}
