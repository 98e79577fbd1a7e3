/*
 * Starts the pymodbus script as a child process and takes its first output line as the TCP port it
 * serves. The destructor asks it to stop and kills it if it is still running after three seconds.
 */
#include "pymodbus_tcp_server.h"

PymodbusTcpServer::PymodbusTcpServer() {
    // Debian's own interpreter, which python3-pymodbus is installed for.
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(TARVEX_PYMODBUS_SERVER_SCRIPT)});
    if (!process_.waitForStarted(5000))
        qFatal("pymodbus server did not start: %s", qPrintable(process_.errorString()));
    // Waits in ten-second steps until a whole line has arrived, since partial output alone is not
    // yet the port.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000))
            qFatal("pymodbus server printed no port (is python3-pymodbus installed?): %s",
                   process_.readAllStandardError().constData());
    }
    // Text that is not a number from 0 to 65535 parses as 0, which the check below rejects.
    port_ = process_.readLine().trimmed().toUShort();
    if (port_ == 0)
        qFatal("pymodbus server printed no port");
}

PymodbusTcpServer::~PymodbusTcpServer() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}
