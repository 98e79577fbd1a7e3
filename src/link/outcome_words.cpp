/*
 * Turns a session outcome into words: result gives the short word, and sentence builds the full
 * report around that same word with the request's name and device, so the two wordings cannot
 * drift apart; asLine capitalises a sentence that stands alone.
 */
#include "link/outcome_words.h"

#include "frame/hex_text.h"
#include "frame/modbus_exceptions.h"

namespace outcome_words {

QString result(DeviceSession::Outcome outcome, QByteArrayView reply) {
    using Outcome = DeviceSession::Outcome;
    switch (outcome) {
    case Outcome::Answered:
        return QStringLiteral("answered");
    case Outcome::Exception:
        // The exception code is read from the reply itself, so an Exception outcome needs the
        // device's reply passed in; the other outcomes ignore it.
        return QStringLiteral("exception ") + modbus::exceptionText(modbus::exceptionCode(reply));
    case Outcome::Garbled:
        return QStringLiteral("garbled (bad CRC or cut short)");
    case Outcome::NoReply:
        return QStringLiteral("no reply");
    case Outcome::NotAwaited:
        return QStringLiteral("sent to every device");
    case Outcome::WriteFailed:
        return QStringLiteral("not sent");
    case Outcome::Abandoned:
        break;
    }
    // Abandoned breaks out of the switch to reach this return, as does any value the switch does
    // not name.
    return QStringLiteral("port lost");
}

QString sentence(const Request& request, DeviceSession::Outcome outcome, QByteArrayView reply,
                 int replyTimeoutMs, const QString& portError) {
    using Outcome = DeviceSession::Outcome;
    const QString& name = request.name;
    const QString words = result(outcome, reply);
    // A hand-made ASCII frame names no device that the program could read.
    const QString device = request.ascii
                               ? QString()
                               : QStringLiteral("device ") + hex_text::byteText(request.deviceId());
    // For an ASCII frame the device is empty, so from is empty too and the no-reply sentence names
    // no device.
    const QString from = device.isEmpty() ? QString() : QStringLiteral(" from ") + device;
    switch (outcome) {
    case Outcome::Answered:
        return device.isEmpty() ? QStringLiteral("%1 answered").arg(name)
                                : QStringLiteral("%1 answered %2").arg(device, name);
    case Outcome::Exception:
        return QStringLiteral("%1 answered %2 with %3").arg(device, name, words);
    case Outcome::Garbled:
        return QStringLiteral("%1's reply to %2 was %3").arg(device, name, words);
    case Outcome::NoReply:
        // The first arg fills %1 to %3 and the second fills %4: NoReply for device 01, Read Status
        // and 1000 ms gives "no reply from device 01 to Read Status within 1000 ms".
        return QStringLiteral("%1%2 to %3 within %4 ms").arg(words, from, name).arg(replyTimeoutMs);
    case Outcome::NotAwaited:
        return QStringLiteral("%1 %2 (ID 00); no reply is awaited").arg(name, words);
    case Outcome::WriteFailed:
        return QStringLiteral("%1 %2 to %3: %4").arg(name, words, device, portError);
    case Outcome::Abandoned:
        break;
    }
    return QStringLiteral("%1 while %2 waited for %3: %4").arg(words, name, device, portError);
}

QString asLine(const QString& sentence) {
    if (sentence.isEmpty())
        return sentence;
    return sentence.front().toUpper() + sentence.mid(1);
}

} // namespace outcome_words
