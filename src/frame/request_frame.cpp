/*
 * Packs an eight-byte request from two whole bytes and three four-digit hex texts. sliceByte
 * splits each text into its first and second byte, and a missing character reads as 0: "12" gives
 * bytes 12 and 00.
 */
#include "frame/request_frame.h"

#include "frame/hex_text.h"

ShortFrame shortFrame(quint8 deviceId, quint8 function, QStringView address, QStringView value,
                      QStringView crc) {
    using hex_text::sliceByte;
    return ShortFrame{deviceId,
                      function,
                      sliceByte(address, 1),
                      sliceByte(address, 3),
                      sliceByte(value, 1),
                      sliceByte(value, 3),
                      sliceByte(crc, 1),
                      sliceByte(crc, 3)};
}
