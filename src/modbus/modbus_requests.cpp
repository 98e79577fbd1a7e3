/*
 * Builds Modbus RTU request frames, each with a readable name, and takes the data back out of
 * replies. Single writes and reads go through register_frames::shortFrame; multi-item writes go
 * through multipleWriteFrame, which appends the CRC. The function-code predicates feed
 * countRefusal, which callers can ask before building a request. On the reply side, bitsOf strips
 * the head and CRC, registersOf pairs the remaining bytes into words, and echoes checks a write's
 * acknowledgement.
 */
#include "modbus/modbus_requests.h"

#include "device/register_frames.h"
#include "frame/crc.h"
#include "frame/modbus_functions.h"

namespace modbus_requests {

namespace {

// Put in the value field of a write-coil request to switch the coil on; 0 switches it off.
constexpr quint16 kCoilOn = 0xFF00;
constexpr qsizetype kHeadBytes = 3; // ID, function, byte count

QString functionWords(quint8 function) {
    switch (function) {
    case modbus::kReadCoils:
        return QStringLiteral("Read coils");
    case modbus::kReadDiscreteInputs:
        return QStringLiteral("Read discrete inputs");
    case modbus::kReadHoldingRegisters:
        return QStringLiteral("Read holding registers");
    case modbus::kReadInputRegisters:
        return QStringLiteral("Read input registers");
    case modbus::kWriteCoil:
        return QStringLiteral("Write coil");
    case modbus::kWriteRegister:
        return QStringLiteral("Write register");
    case modbus::kWriteCoils:
        return QStringLiteral("Write coils");
    default:
        return QStringLiteral("Write registers");
    }
}

// "Read holding registers 100..109", "Write coil 7".
Request named(QByteArray frame, quint16 address, int count) {
    // The name counts items, not bytes: address 100 with count 10 gives "Read holding registers
    // 100..109", while a count of 1 adds no range.
    Request request;
    request.frame = std::move(frame);
    request.name = functionWords(request.function()) + u' ' + QString::number(address);
    if (count > 1)
        request.name += QStringLiteral("..%1").arg(address + count - 1);
    return request;
}

// Frame layout: device ID, function, big-endian address, big-endian item count, one byte count,
// the data, then the CRC. The byte count fits in one byte, and the write limits keep data to 246
// bytes at most.
QByteArray multipleWriteFrame(quint8 deviceId, quint8 function, quint16 address, int count,
                              const QByteArray& data) {
    QByteArray frame;
    frame.append(char(deviceId)).append(char(function));
    frame.append(char(address >> 8)).append(char(address & 0xFF));
    frame.append(char(count >> 8)).append(char(count & 0xFF));
    frame.append(char(data.size())).append(data);
    appendCrc(frame);
    return frame;
}

} // namespace

// Read functions are codes 1 to 4, taken as one contiguous range.
bool isReadFunction(int function) {
    return function >= modbus::kReadCoils && function <= modbus::kReadInputRegisters;
}

bool isWriteFunction(int function) {
    return function == modbus::kWriteCoil || function == modbus::kWriteRegister ||
           function == modbus::kWriteCoils || function == modbus::kWriteRegisters;
}

bool readsBits(int function) {
    return function == modbus::kReadCoils || function == modbus::kReadDiscreteInputs;
}

bool writesBits(int function) {
    return function == modbus::kWriteCoil || function == modbus::kWriteCoils;
}

bool writesOne(int function) {
    return function == modbus::kWriteCoil || function == modbus::kWriteRegister;
}

std::optional<QString> countRefusal(int function, int address, int count) {
    const bool bits = readsBits(function) || writesBits(function);
    // Read bits allow 2000, read registers 125, single writes 1, written coils 1968 and written
    // registers 123. For example, function 16 with count 124 gives "124 registers refused:
    // function 16 takes 1 to 123 registers in one request".
    const int most = isReadFunction(function) ? (bits ? kMostReadBits : kMostReadRegisters)
                     : writesOne(function)    ? 1
                                              : (bits ? kMostWrittenBits : kMostWrittenRegisters);
    const QString items = bits ? QStringLiteral("bits") : QStringLiteral("registers");
    if (count < 1 || count > most)
        return QStringLiteral("%1 %2 refused: function %3 takes 1 to %4 %2 in one request")
            .arg(count)
            .arg(items)
            .arg(function)
            .arg(most);
    // Address 65530 with count 6 passes because its last item is 65535; the same address with
    // count 7 is refused.
    if (address + count > 0x10000)
        return QStringLiteral("%1 %2 from address %3 refused: the last would be past 65535")
            .arg(count)
            .arg(items)
            .arg(address);
    return std::nullopt;
}

Request read(quint8 deviceId, quint8 function, quint16 address, quint16 count) {
    return named(register_frames::shortFrame(deviceId, function, address, count), address, count);
}

Request writeCoil(quint8 deviceId, quint16 address, bool on) {
    return named(register_frames::shortFrame(deviceId, modbus::kWriteCoil, address,
                                             on ? kCoilOn : quint16(0)),
                 address, 1);
}

Request writeRegister(quint8 deviceId, quint16 address, quint16 value) {
    return named(register_frames::shortFrame(deviceId, modbus::kWriteRegister, address, value),
                 address, 1);
}

Request writeCoils(quint8 deviceId, quint16 address, const QList<bool>& bits) {
    // Coils are packed least significant bit first, eight to a byte, with the last byte padded
    // with zeros. The nine bits 1,0,1,1,0,0,0,0,1 give the bytes 0x0D and 0x01.
    QByteArray packed((bits.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < bits.size(); ++i) {
        if (bits[i])
            packed[i / 8] = char(quint8(packed[i / 8]) | 1 << (i % 8));
    }
    return named(
        multipleWriteFrame(deviceId, modbus::kWriteCoils, address, int(bits.size()), packed),
        address, int(bits.size()));
}

Request writeRegisters(quint8 deviceId, quint16 address, const QList<quint16>& registers) {
    QByteArray data;
    for (quint16 word : registers)
        data.append(char(word >> 8)).append(char(word & 0xFF));
    return named(
        multipleWriteFrame(deviceId, modbus::kWriteRegisters, address, int(registers.size()), data),
        address, int(registers.size()));
}

QList<quint16> registersOf(QByteArrayView reply) {
    const QByteArrayView data = bitsOf(reply);
    QList<quint16> registers;
    // Each register is read high byte first; an odd last byte is dropped.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        registers.append(quint16(quint8(data[i]) << 8 | quint8(data[i + 1])));
    return registers;
}

QByteArrayView bitsOf(QByteArrayView reply) {
    // A reply shorter than the three-byte head plus two CRC bytes holds no data.
    if (reply.size() < kHeadBytes + 2)
        return {};
    const qsizetype count = quint8(reply[2]);
    // The byte count is used only as far as the reply reaches. An 11-byte reply with count 6 gives
    // six bytes, but if it is cut to 9 bytes only four remain.
    return reply.sliced(kHeadBytes, std::min(count, reply.size() - kHeadBytes - 2));
}

bool echoes(const Request& write, QByteArrayView reply) {
    constexpr qsizetype kEchoBytes = 6; // ID, function, address, value or count
    // The reply needs at least eight bytes, six to compare plus its CRC; neither frame's CRC is
    // compared.
    return reply.size() >= kEchoBytes + 2 && write.frame.size() >= kEchoBytes &&
           reply.first(kEchoBytes) == QByteArrayView(write.frame).first(kEchoBytes);
}

} // namespace modbus_requests
