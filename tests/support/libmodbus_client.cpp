/*
 * Wraps a libmodbus context. The factories build an RTU or TCP context, and the private
 * constructor connects it, sets the device id and sets a 0.5 s reply wait. It exits through qFatal
 * when the context is missing or will not connect. The destructor closes and frees the context
 * unless a move has emptied it.
 */
#include "libmodbus_client.h"

#include <QStringList>
#include <cerrno>
#include <modbus.h>
#include <utility>

namespace {

constexpr int kPatientMicroseconds = 500000;
constexpr int kBriefMicroseconds = 100000;

} // namespace

LibmodbusClient::LibmodbusClient(modbus_t* context, int deviceId, const QString& where)
    : context_(context) {
    if (!context_ || modbus_connect(context_) != 0)
        qFatal("libmodbus cannot reach %s", qPrintable(where));
    modbus_set_slave(context_, deviceId);
    modbus_set_response_timeout(context_, 0, kPatientMicroseconds);
}

LibmodbusClient LibmodbusClient::rtu(const QString& path, int deviceId, const QString& line) {
    const QStringList parts = line.split(u' ');
    // A line such as "9600 8O2" splits into baud rate and format. The format gives data bits,
    // parity letter and stop bits, so 8O2 becomes 8, 'O' and 2.
    const QString format = parts.at(1);
    return {modbus_new_rtu(path.toLocal8Bit().constData(), parts.at(0).toInt(),
                           format.at(1).toLatin1(), format.at(0).digitValue(),
                           format.at(2).digitValue()),
            deviceId, path};
}

LibmodbusClient LibmodbusClient::tcp(quint16 port, int unitId) {
    return {modbus_new_tcp("127.0.0.1", port), unitId, QStringLiteral("127.0.0.1:%1").arg(port)};
}

LibmodbusClient::LibmodbusClient(LibmodbusClient&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)) {}

LibmodbusClient::~LibmodbusClient() {
    if (!context_)
        return;
    modbus_close(context_);
    modbus_free(context_);
}

std::vector<int> LibmodbusClient::read(int address, int count) {
    std::vector<quint16> words(static_cast<std::size_t>(count));
    // A short or failed read yields a single element, the negated errno.
    if (modbus_read_registers(context_, address, count, words.data()) != count)
        return {-errno};
    return {words.begin(), words.end()};
}

void LibmodbusClient::expectSilence() {
    modbus_set_response_timeout(context_, 0, kBriefMicroseconds);
}
