#pragma once

#include <QLoggingCategory>

// Why the serial layer released bytes as a reply or discarded them. Silent unless enabled:
// QT_LOGGING_RULES="tarvex.serial.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSerial)
