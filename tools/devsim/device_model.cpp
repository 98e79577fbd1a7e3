#include "devsim/device_model.h"

#include "devsim/input_signals.h"
#include "devsim/node_blocks.h"
#include "devsim/rtu_frame.h"

#include <array>

namespace {

constexpr quint8 kReadRegisters = 0x03;
constexpr quint8 kWriteCoil = 0x05;
constexpr quint8 kWriteRegister = 0x06;
constexpr quint8 kWriteRegisters = 0x10;

constexpr quint8 kIllegalFunction = 0x01;
constexpr quint8 kIllegalAddress = 0x02;
constexpr quint8 kIllegalValue = 0x03;

constexpr quint16 kSettingsRegister = 0x0000; // new ID high, baud code low
constexpr quint16 kFormatRegister = 0x0001;   // character format high
constexpr quint16 kVersionRegister = 0x0002;
constexpr quint16 kStatusRegister = 0x0003;
constexpr quint16 kDigitalInputsRegister = 0x001C;
constexpr quint16 kDigitalOutputsRegister = 0x0020;
constexpr quint16 kFirstCoil = 0x0020;
constexpr quint16 kCoilCount = 8;
constexpr quint16 kCoilOn = 0xFF00;
constexpr quint16 kCoilOff = 0x0000;

// The most registers one Modbus read may ask for.
constexpr quint16 kMostRegistersRead = 125;

// VO0, AO0, VO1, AO1.
constexpr std::array<quint16, 4> kAnalogOutputRegisters = {0x0014, 0x0015, 0x0018, 0x0019};

// General registers, as a meter or drive beside the node holds them, for trying generic reads,
// writes and polls: 1000..107F hex, each holding what was last written (0 at the start).
constexpr quint16 kFirstGeneralRegister = 0x1000;
constexpr quint16 kGeneralRegisters = 0x80;

QByteArray echo(QByteArrayView request) {
    return request.first(8).toByteArray();
}

} // namespace

DeviceModel::DeviceModel(const DeviceSettings& settings, Clock clock)
    : id_(settings.id), line_(settings.line),
      version_(quint16(settings.model << 8 | settings.region)),
      corruptStore_(settings.corruptStore), keepSettings_(settings.keepSettings),
      blocks_(node_blocks::initialBlocks()), clock_(std::move(clock)) {
    for (quint16 address : kAnalogOutputRegisters)
        heldRegisters_[address] = 0;
    for (quint16 offset = 0; offset < kGeneralRegisters; ++offset)
        heldRegisters_[quint16(kFirstGeneralRegister + offset)] = 0;
}

QByteArray DeviceModel::answer(QByteArrayView request) {
    const quint8 function = quint8(request[1]);
    const quint16 address = rtu_frame::wordAt(request, 2);
    const bool longRegister = node_blocks::blockLength(address) > 0;
    switch (function) {
    case kReadRegisters:
        // A long read asks for one register but gets the whole block.
        return longRegister ? readBlock(address)
                            : readRegisters(address, rtu_frame::wordAt(request, 4));
    case kWriteRegister:
        return longRegister ? writeBlock(request) : writeRegister(request);
    case kWriteCoil:
        return writeCoil(request);
    case kWriteRegisters:
        return writeHeldRegisters(request);
    default:
        return exception(function, kIllegalFunction);
    }
}

QString DeviceModel::summary() const {
    return QStringLiteral("ID %1, %2")
        .arg(QStringLiteral("%1").arg(id_, 2, 16, QLatin1Char('0')).toUpper(), line_.text());
}

QByteArray DeviceModel::readRegisters(quint16 address, quint16 count) const {
    if (count < 1 || count > kMostRegistersRead)
        return exception(kReadRegisters, kIllegalValue);
    QByteArray reply;
    reply.append(char(id_)).append(char(kReadRegisters)).append(char(2 * count));
    for (int offset = 0; offset < count; ++offset) {
        const int at = address + offset;
        const auto value = at <= 0xFFFF ? registerValue(quint16(at)) : std::nullopt;
        if (!value)
            return exception(kReadRegisters, kIllegalAddress);
        rtu_frame::appendWord(reply, *value);
    }
    return rtu_frame::sealed(reply);
}

QByteArray DeviceModel::readBlock(quint16 address) const {
    const QByteArray& data = blocks_.at(address);
    // Byte count, then the address and length, so that the data starts at byte 7.
    QByteArray reply;
    reply.append(char(id_)).append(char(kReadRegisters)).append(char(4 + data.size()));
    rtu_frame::appendWord(reply, address);
    rtu_frame::appendWord(reply, quint16(data.size()));
    return rtu_frame::sealed(reply + data);
}

QByteArray DeviceModel::writeRegister(QByteArrayView request) {
    const quint16 address = rtu_frame::wordAt(request, 2);
    const quint16 value = rtu_frame::wordAt(request, 4);
    switch (address) {
    case kSettingsRegister: {
        const quint8 newId = quint8(value >> 8);
        const auto baudRate = simulated_line::baudRateOf(value & 0xFF);
        // An ID outside 01..F7 or an unknown baud code would leave the device unreachable.
        if (newId < 0x01 || newId > 0xF7 || !baudRate)
            return exception(kWriteRegister, kIllegalValue);
        const QByteArray reply = echo(request);
        if (keepSettings_)
            return reply;
        id_ = newId;
        line_.baudRate = *baudRate;
        return reply;
    }
    case kFormatRegister: {
        // The same for a format that the device could not take.
        const auto line = simulated_line::withFormatCode(line_, quint8(value >> 8));
        if (!line)
            return exception(kWriteRegister, kIllegalValue);
        if (!keepSettings_)
            line_ = *line;
        return echo(request);
    }
    case kStatusRegister:
        status_ = value;
        return echo(request);
    default:
        break;
    }
    const auto output = heldRegisters_.find(address);
    if (output == heldRegisters_.end())
        return exception(kWriteRegister, kIllegalAddress);
    output->second = value;
    return echo(request);
}

QByteArray DeviceModel::writeHeldRegisters(QByteArrayView request) {
    // ID, function, address, count, byte count, the registers, CRC.
    const quint16 address = rtu_frame::wordAt(request, 2);
    const quint16 count = rtu_frame::wordAt(request, 4);
    if (count < 1 || request.size() < 9 + 2 * qsizetype(count) || quint8(request[6]) != 2 * count)
        return exception(kWriteRegisters, kIllegalValue);
    // Every register or none: the analog outputs and the general registers take a write.
    for (int offset = 0; offset < count; ++offset) {
        if (address + offset > 0xFFFF || !heldRegisters_.contains(quint16(address + offset)))
            return exception(kWriteRegisters, kIllegalAddress);
    }
    for (int offset = 0; offset < count; ++offset)
        heldRegisters_[quint16(address + offset)] = rtu_frame::wordAt(request, 7 + 2 * offset);
    QByteArray reply = request.first(6).toByteArray();
    return rtu_frame::sealed(reply);
}

QByteArray DeviceModel::writeBlock(QByteArrayView request) {
    const quint16 address = rtu_frame::wordAt(request, 2);
    QByteArray& stored = blocks_[address];
    stored = request.sliced(8, node_blocks::blockLength(address)).toByteArray();
    if (address == corruptStore_)
        stored[0] = char(quint8(stored[0]) ^ 0x01);
    return echo(request);
}

QByteArray DeviceModel::writeCoil(QByteArrayView request) {
    const quint16 address = rtu_frame::wordAt(request, 2);
    const quint16 value = rtu_frame::wordAt(request, 4);
    // Modbus checks the value before the address.
    if (value != kCoilOn && value != kCoilOff)
        return exception(kWriteCoil, kIllegalValue);
    if (address < kFirstCoil || address >= kFirstCoil + kCoilCount)
        return exception(kWriteCoil, kIllegalAddress);
    const quint8 bit = quint8(1u << (address - kFirstCoil));
    digitalOutputs_ = quint8(value == kCoilOn ? digitalOutputs_ | bit : digitalOutputs_ & ~bit);
    return echo(request);
}

QByteArray DeviceModel::exception(quint8 function, quint8 code) const {
    QByteArray reply;
    reply.append(char(id_)).append(char(function | 0x80)).append(char(code));
    return rtu_frame::sealed(reply);
}

std::optional<quint16> DeviceModel::registerValue(quint16 address) const {
    switch (address) {
    case kVersionRegister:
        return version_;
    case kStatusRegister:
        return status_;
    // The bench wires each digital output back to the input of the same number.
    case kDigitalInputsRegister:
    case kDigitalOutputsRegister:
        return digitalOutputs_;
    default:
        break;
    }
    const auto output = heldRegisters_.find(address);
    if (output != heldRegisters_.end())
        return output->second;
    return input_signals::reading(address, clock_());
}
