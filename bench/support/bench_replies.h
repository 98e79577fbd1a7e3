#pragma once

#include <QByteArray>

// Device replies whose decoded value changes with `n`, so that the box showing them changes on
// every request and its change signal marks the moment of decoding.

// "Read Status": ID 01, 03, two data bytes, CRC (7 bytes); the status byte runs 01..FF.
QByteArray statusReply(int n);

// Bridge table at 0248: ID 01, 03, byte count 22, 02 48 00 1E, 30 data bytes, CRC (39 bytes);
// the last row's length (Text42) is n.
QByteArray bridgeTableReply(int n);
