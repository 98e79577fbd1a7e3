/*
 * Reads and writes the hex text of request fields. digitValue underlies every reader. readPrefix
 * accumulates digits up to the first non-digit, and sliceByte, wholeFieldByte and requestByte
 * build on it with a byte limit. byteText, bytesText and upperHex turn numbers back into uppercase
 * text.
 */
#include "frame/hex_text.h"

namespace hex_text {

namespace {

// Accepts both letter cases; -1 marks any other character.
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

std::optional<quint32> readPrefix(QStringView text, quint32 limit) {
    // A 64-bit accumulator, checked after each digit, cannot wrap before the comparison. With
    // limit FF, "100" fails at its third digit.
    quint64 value = 0;
    for (QChar c : text) {
        const int digit = digitValue(c);
        // Stopping without complaint means "1Z" reads as 1 and "Z" as 0.
        if (digit < 0)
            break;
        value = value * 16 + quint64(digit);
        if (value > limit)
            return std::nullopt;
    }
    return quint32(value);
}

quint8 sliceByte(QStringView text, int position) {
    const qsizetype start = position - 1;
    // A position before the text or past its end reads as byte 00.
    if (start < 0 || start >= text.size())
        return 0;
    // A two-digit slice never exceeds FF, so the limit cannot be hit.
    return quint8(*readPrefix(text.mid(start, 2), 0xFF));
}

std::optional<quint8> wholeFieldByte(QStringView text) {
    const auto value = readPrefix(text, 0xFF);
    if (!value)
        return std::nullopt;
    return quint8(*value);
}

std::optional<quint8> requestByte(QStringView text) {
    // Without this check, wholeFieldByte would accept "" as 00 and "1Z" as 01.
    if (!isHexDigits(text))
        return std::nullopt;
    return wholeFieldByte(text);
}

QString byteText(quint8 value) {
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

QString bytesText(QByteArrayView bytes, HiddenBytes hidden) {
    QString text;
    // Room for two digits and one separator per byte.
    text.reserve(3 * bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += u' ';
        // Indices count from the frame's first byte, so hidden.from is a position within bytes.
        text += hidden.contains(i) ? QStringLiteral("**") : byteText(quint8(bytes[i]));
    }
    return text;
}

QString upperHex(quint64 value) {
    return QString::number(value, 16).toUpper();
}

bool isHexDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (digitValue(c) < 0)
            return false;
    }
    return true;
}

std::optional<QString> digitsProblem(QStringView text, qsizetype digits) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters are checked before length, so a text that is both too long and not hex
        // reports its first bad digit, numbered from 1.
        if (digitValue(text[i]) < 0)
            return QStringLiteral("not hex at digit %1").arg(i + 1);
    }
    if (text.size() != digits)
        return QStringLiteral("%1 hex digits where %2 belong").arg(text.size()).arg(digits);
    return std::nullopt;
}

} // namespace hex_text
