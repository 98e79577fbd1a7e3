#pragma once

#include <QByteArrayView>

struct Controls;

// Puts a function-03 reply into the I/O panel when `code` is one of the panel's reads (an analog
// channel, the four-register reads under codes 8 and 9, the input or output word); returns
// whether it was.
bool showIoReply(Controls& ui, qint16 code, QByteArrayView reply);
