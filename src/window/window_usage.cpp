/*
 * Builds the --help text from a fixed description of usage, options and environment variables. Its
 * placeholders take the first and last numbered ports and the name of the serial logging category.
 */
#include "window/window_usage.h"

#include "link/numbered_ports.h"
#include "link/serial_logging.h"

namespace window_usage {

QString text() {
    // The category name is read from lcSerial when the text is built, so the QT_LOGGING_RULES
    // example names the category that the serial layer actually logs under.
    const QString category = QString::fromLatin1(lcSerial().categoryName());
    // %1 and %2 each appear twice and %3 three times. QString::arg fills every occurrence of the
    // lowest-numbered marker, so each call fills all of that marker's places.
    return QStringLiteral(
               "Usage: tarvex [--help] [--version]\n"
               "\n"
               "Sets up and checks Modbus RTU field devices and LoRaWAN radio nodes over a serial\n"
               "RS-485 adapter or a serial-to-Ethernet gateway (tcp://HOST:PORT in the Port box),\n"
               "or over Modbus TCP (modbus-tcp://HOST[:PORT], port 502 unless given).\n"
               "The window needs a display; tarvex-cli does the same from a shell.\n"
               "\n"
               "Options:\n"
               "  --help      print this text and exit\n"
               "  --version   print the program's version and exit\n"
               "\n"
               "Environment:\n"
               "  TARVEX_COM%1 .. TARVEX_COM%2\n"
               "              the device path behind COM%1..COM%2, a serial device or a\n"
               "              pseudo-terminal (TARVEX_COM1=/dev/ttyUSB0). When any is set, they\n"
               "              alone are the ports; when none is, COMn is the n-th serial port\n"
               "              that the system lists, by device path. Not read on Windows, where\n"
               "              COMn is the system's port of that name.\n"
               "  TARVEX_KEYS_FILE\n"
               "              the key file (tarvex-keys.ini) that the LoRaWAN key boxes start\n"
               "              with; when set, no other is tried. Otherwise the first that exists\n"
               "              of: ~/.config/tarvex/tarvex-keys.ini ($XDG_CONFIG_HOME/tarvex/),\n"
               "              /etc/xdg/tarvex/tarvex-keys.ini (each folder of $XDG_CONFIG_DIRS),\n"
               "              tarvex-keys.ini beside the program. On Windows the folders are\n"
               "              %LOCALAPPDATA%\\tarvex\\ and %PROGRAMDATA%\\tarvex\\.\n"
               "  QT_LOGGING_RULES\n"
               "              Qt's logging rules. The program's category is %3:\n"
               "              QT_LOGGING_RULES=\"%3.debug=true\" makes the serial layer say on\n"
               "              standard error why it took bytes as a reply or dropped them.\n")
        .arg(numbered_ports::kFirst)
        .arg(numbered_ports::kLast)
        .arg(category);
}

} // namespace window_usage
