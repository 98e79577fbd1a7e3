#pragma once

#include "frame/hidden_bytes.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The hex-text conventions of every request field: texts are read as hexadecimal up to the first
// character that is not a hex digit, bytes are written as two uppercase digits.
namespace hex_text {

// The hexadecimal number at the start of `text` (0 when it does not start with a hex digit), or
// nothing when that number exceeds `limit`.
std::optional<quint32> readPrefix(QStringView text, quint32 limit);

// The byte spelt by the two characters of `text` starting at 1-based `position`; characters
// beyond the end of the text are missing, so "1" reads as 01 and "" as 00.
quint8 sliceByte(QStringView text, int position);

// A field read whole as one byte (device ID, function code); nothing when it exceeds FF.
std::optional<quint8> wholeFieldByte(QStringView text);

// A field that must name one byte (a request's device ID or function code): nothing when it is
// empty, holds anything but hex digits, or exceeds FF.
std::optional<quint8> requestByte(QStringView text);

// One byte as two uppercase hex digits: 10 gives "0A".
QString byteText(quint8 value);

// Bytes as the log shows them: two uppercase digits each, blank-separated, "**" for a hidden
// one ("01 03 ** **").
QString bytesText(QByteArrayView bytes, HiddenBytes hidden = {});

// Uppercase hex without leading zeros: 0 gives "0", 2560 gives "A00".
QString upperHex(quint64 value);

// Whether `text` is made of hex digits only (and is not empty).
bool isHexDigits(QStringView text);

// What keeps `text` from being exactly `digits` hex digits, in words that never repeat the text
// (it may be a key): "not hex at digit 5", "31 hex digits where 32 belong"; nothing when it is.
std::optional<QString> digitsProblem(QStringView text, qsizetype digits);

} // namespace hex_text
