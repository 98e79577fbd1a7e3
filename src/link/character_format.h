#pragma once

#include <QString>
#include <optional>

// A character format as technicians write it: data bits, parity letter, stop bits ("8N1",
// "8E1", "7O2").
struct CharacterFormat {
    int dataBits = 8;
    QChar parity = u'N'; // N, E or O
    int stopBits = 1;

    QString text() const; // "8N1"
};

// Nothing when the text is not data bits 5..8, parity N/E/O and stop bits 1 or 2.
std::optional<CharacterFormat> parseCharacterFormat(const QString& text);

// The port's settings text for a baud rate and format: 9600 and 8E1 give "9600,e,8,1".
QString settingsText(int baudRate, const CharacterFormat& format);
