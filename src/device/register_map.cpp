#include "device/register_map.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"

#include <array>

namespace register_map {

namespace {

struct Register {
    quint16 address;
    const char* readName;  // function 03, or nullptr
    const char* writeName; // function 06, or nullptr
};

constexpr std::array<Register, 34> kRegisters = {{
    {0x0000, nullptr, "Setup Baudrate"},
    {0x0001, nullptr, "Setup Configure"},
    {0x0002, "Get", nullptr},
    {0x0003, "Read Status", "Write Status"},
    {0x0004, "Read V_0", nullptr},
    {0x0008, "Read V_1", nullptr},
    {0x000C, "Read V_2", nullptr},
    {0x0010, "Read V_3", nullptr},
    {0x0064, "Read V_4", nullptr},
    {0x0068, "Read V_5", nullptr},
    {0x006C, "Read V_6", nullptr},
    {0x0070, "Read V_7", nullptr},
    {0x0005, "Read I_0", nullptr},
    {0x0009, "Read I_1", nullptr},
    {0x000D, "Read I_2", nullptr},
    {0x0011, "Read I_3", nullptr},
    {0x0065, "Read I_4", nullptr},
    {0x0069, "Read I_5", nullptr},
    {0x006D, "Read I_6", nullptr},
    {0x0071, "Read I_7", nullptr},
    {0x0014, nullptr, "Setup VO0"},
    {0x0018, nullptr, "Setup VO1"},
    {0x0015, nullptr, "Setup AO0"},
    {0x0019, nullptr, "Setup AO1"},
    {0x001C, "Read DI", nullptr},
    {0x0020, "Read DO", nullptr},
    {0x0200, "Read devEui", "Write devEui"},
    {0x0208, "Read appEui", "Write appEui"},
    {0x0210, "Read appKey", "Write appKey"},
    {0x0220, "Read nwkSKey", "Write nwkSKey"},
    {0x0230, "Read appSKey", "Write appSKey"},
    {0x0240, "Read devAddr", "Write devAddr"},
    {0x0244, "Read node parameters", "Write node parameters"},
    {0x0248, "Read bridge table", "Write bridge table"},
}};

constexpr quint16 kFirstOutputCoil = kDigitalOutputsRegister;
constexpr quint16 kOutputCoils = 8;
constexpr quint16 kCoilOn = 0xFF00;

const char* knownName(quint8 function, quint16 address) {
    for (const Register& r : kRegisters) {
        if (r.address != address)
            continue;
        if (function == modbus::kReadHoldingRegisters)
            return r.readName;
        if (function == modbus::kWriteRegister)
            return r.writeName;
    }
    return nullptr;
}

} // namespace

QString requestName(quint8 function, quint16 address, quint16 value) {
    if (function == modbus::kWriteCoil && address >= kFirstOutputCoil &&
        address < kFirstOutputCoil + kOutputCoils) {
        return QStringLiteral("DO_%1 %2")
            .arg(address - kFirstOutputCoil)
            .arg(value == kCoilOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
    if (const char* name = knownName(function, address))
        return QLatin1String(name);
    return QStringLiteral("Function %1 at %2%3")
        .arg(hex_text::byteText(function), hex_text::byteText(quint8(address >> 8)),
             hex_text::byteText(quint8(address)));
}

QString analogInputName(quint16 address) {
    // The analog reads are the table's "Read V_n" and "Read I_n".
    const QLatin1String read("Read ");
    const QString name = QLatin1String(knownName(modbus::kReadHoldingRegisters, address));
    const QStringView channel = QStringView(name).mid(read.size());
    if (name.startsWith(read) && (channel.startsWith(u"V_") || channel.startsWith(u"I_")))
        return channel.toString();
    return {};
}

bool isSecretRegister(quint16 address) {
    return address == 0x0210 || address == 0x0220 || address == 0x0230;
}

} // namespace register_map
