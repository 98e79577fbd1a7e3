/*
 * Defines the serial layer's logging category, printing only warnings and above unless enabled
 * further.
 */
#include "link/serial_logging.h"

Q_LOGGING_CATEGORY(lcSerial, "tarvex.serial", QtWarningMsg)
