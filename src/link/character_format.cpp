/*
 * Converts between a three-character format such as "8N1" and its fields, and builds the port's
 * settings text, with parity lower-cased and placed before the data bits.
 */
#include "link/character_format.h"

QString CharacterFormat::text() const {
    return QString::number(dataBits) + parity + QString::number(stopBits);
}

std::optional<CharacterFormat> parseCharacterFormat(const QString& text) {
    // Upper-casing lets "8e1" parse, and a non-digit gives digitValue -1, which the range check
    // rejects.
    const QString t = text.trimmed().toUpper();
    if (t.size() != 3)
        return std::nullopt;
    CharacterFormat format;
    format.dataBits = t[0].digitValue();
    format.parity = t[1];
    format.stopBits = t[2].digitValue();
    const bool parityKnown =
        format.parity == u'N' || format.parity == u'E' || format.parity == u'O';
    if (format.dataBits < 5 || format.dataBits > 8 || !parityKnown ||
        (format.stopBits != 1 && format.stopBits != 2))
        return std::nullopt;
    return format;
}

QString settingsText(int baudRate, const CharacterFormat& format) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baudRate)
        .arg(format.parity.toLower())
        .arg(format.dataBits)
        .arg(format.stopBits);
}
