#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>

// The device's registers and coils in one table: what each is called, what its requests are
// called, how the window's address box writes it, the block a long read answers with and a long
// write stores, whether it holds a LoRaWAN key, and which value it carries. The names of
// requests, the configuration's blocks, the I/O panel's channels and the masking of keys are all
// taken from here.
namespace registers {

// The value that a register carries, which tells its decoder and its view.
enum class Value {
    DeviceIdAndBaud, // high byte the device ID, low byte the baud rate code
    CharacterFormat, // stop, parity and length codes
    Version,         // model code high, LoRaWAN region low
    Status,          // the status in the high byte
    Voltage,         // an analog input, mV
    Current,         // an analog input, µA
    VoltageOutput,
    CurrentOutput,
    DigitalInputs,  // bit n = DI_n
    DigitalOutputs, // bit n = DO_n
    OutputSwitch,   // a coil: FF00 on, 0000 off
    Credential,     // a LoRaWAN identity or key, as a block
    NodeParameters, // a block
    BridgeTable,    // a block
};

struct Register {
    quint16 address;
    bool coil;               // a coil (function 05), not a holding register
    const char* name;        // "V_6", "appKey", "node", "DO_3"
    const char* readName;    // the function-03 read's name, or nullptr
    const char* writeName;   // the function-06 write's name, or nullptr
    const char* addressText; // as the window's address box writes it: V_6 and I_6 in lower case
    qsizetype length;        // the bytes of its block; 0 for a single register
    quint16 headerCount;     // the count a long write's header carries
    const char* countText;   // that count as the window's value box shows it
    bool secret;             // a LoRaWAN key, shown masked unless asked for
    Value value;
};

using enum Value;

// Analog inputs in the order the AI auto read visits them: V_0..V_7, then I_0..I_7. The blocks
// in the order of the pages: the six credentials, node parameters, bridge table.
inline constexpr std::array<Register, 42> kTable = {{
    {0x0000, false, "device ID and baud rate", nullptr, "Setup Baudrate", "0000", 0, 0, nullptr,
     false, DeviceIdAndBaud},
    {0x0001, false, "character format", nullptr, "Setup Configure", "0001", 0, 0, nullptr, false,
     CharacterFormat},
    {0x0002, false, "version", "Read Version", nullptr, "0002", 0, 0, nullptr, false, Version},
    {0x0003, false, "status", "Read Status", "Write Status", "0003", 0, 0, nullptr, false, Status},
    {0x0004, false, "V_0", "Read V_0", nullptr, "0004", 0, 0, nullptr, false, Voltage},
    {0x0008, false, "V_1", "Read V_1", nullptr, "0008", 0, 0, nullptr, false, Voltage},
    {0x000C, false, "V_2", "Read V_2", nullptr, "000C", 0, 0, nullptr, false, Voltage},
    {0x0010, false, "V_3", "Read V_3", nullptr, "0010", 0, 0, nullptr, false, Voltage},
    {0x0064, false, "V_4", "Read V_4", nullptr, "0064", 0, 0, nullptr, false, Voltage},
    {0x0068, false, "V_5", "Read V_5", nullptr, "0068", 0, 0, nullptr, false, Voltage},
    {0x006C, false, "V_6", "Read V_6", nullptr, "006c", 0, 0, nullptr, false, Voltage},
    {0x0070, false, "V_7", "Read V_7", nullptr, "0070", 0, 0, nullptr, false, Voltage},
    {0x0005, false, "I_0", "Read I_0", nullptr, "0005", 0, 0, nullptr, false, Current},
    {0x0009, false, "I_1", "Read I_1", nullptr, "0009", 0, 0, nullptr, false, Current},
    {0x000D, false, "I_2", "Read I_2", nullptr, "000D", 0, 0, nullptr, false, Current},
    {0x0011, false, "I_3", "Read I_3", nullptr, "0011", 0, 0, nullptr, false, Current},
    {0x0065, false, "I_4", "Read I_4", nullptr, "0065", 0, 0, nullptr, false, Current},
    {0x0069, false, "I_5", "Read I_5", nullptr, "0069", 0, 0, nullptr, false, Current},
    {0x006D, false, "I_6", "Read I_6", nullptr, "006d", 0, 0, nullptr, false, Current},
    {0x0071, false, "I_7", "Read I_7", nullptr, "0071", 0, 0, nullptr, false, Current},
    {0x0014, false, "VO0", nullptr, "Setup VO0", "0014", 0, 0, nullptr, false, VoltageOutput},
    {0x0018, false, "VO1", nullptr, "Setup VO1", "0018", 0, 0, nullptr, false, VoltageOutput},
    {0x0015, false, "AO0", nullptr, "Setup AO0", "0015", 0, 0, nullptr, false, CurrentOutput},
    {0x0019, false, "AO1", nullptr, "Setup AO1", "0019", 0, 0, nullptr, false, CurrentOutput},
    {0x001C, false, "DI", "Read DI", nullptr, "001C", 0, 0, nullptr, false, DigitalInputs},
    {0x0020, false, "DO", "Read DO", nullptr, "0020", 0, 0, nullptr, false, DigitalOutputs},
    {0x0020, true, "DO_0", nullptr, nullptr, "0020", 0, 0, nullptr, false, OutputSwitch},
    {0x0021, true, "DO_1", nullptr, nullptr, "0021", 0, 0, nullptr, false, OutputSwitch},
    {0x0022, true, "DO_2", nullptr, nullptr, "0022", 0, 0, nullptr, false, OutputSwitch},
    {0x0023, true, "DO_3", nullptr, nullptr, "0023", 0, 0, nullptr, false, OutputSwitch},
    {0x0024, true, "DO_4", nullptr, nullptr, "0024", 0, 0, nullptr, false, OutputSwitch},
    {0x0025, true, "DO_5", nullptr, nullptr, "0025", 0, 0, nullptr, false, OutputSwitch},
    {0x0026, true, "DO_6", nullptr, nullptr, "0026", 0, 0, nullptr, false, OutputSwitch},
    {0x0027, true, "DO_7", nullptr, nullptr, "0027", 0, 0, nullptr, false, OutputSwitch},
    {0x0200, false, "devEui", "Read devEui", "Write devEui", "0200", 8, 0x0008, "0008", false,
     Credential},
    {0x0208, false, "appEui", "Read appEui", "Write appEui", "0208", 8, 0x0008, "0008", false,
     Credential},
    {0x0210, false, "appKey", "Read appKey", "Write appKey", "0210", 16, 0x0010, "0010", true,
     Credential},
    {0x0220, false, "nwkSKey", "Read nwkSKey", "Write nwkSKey", "0220", 16, 0x0010, "0010", true,
     Credential},
    {0x0230, false, "appSKey", "Read appSKey", "Write appSKey", "0230", 16, 0x0010, "0010", true,
     Credential},
    {0x0240, false, "devAddr", "Read devAddr", "Write devAddr", "0240", 4, 0x0004, "0004", false,
     Credential},
    // The header counts 9 although ten bytes follow: the node takes the block so, and the window
    // writes it the same way.
    {0x0244, false, "node", "Read node parameters", "Write node parameters", "0244", 10, 0x0009,
     "0009", false, NodeParameters},
    {0x0248, false, "bridge", "Read bridge table", "Write bridge table", "0248", 30, 0x001E, "001e",
     false, BridgeTable},
}};

// The holding register at `address` (not a coil), or nullptr.
const Register* holding(quint16 address);
// The coil at `address`, or nullptr.
const Register* coil(quint16 address);

// The registers that carry `value`, in the table's order.
template <Value value> constexpr auto all() {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const Register& r : kTable)
            n += r.value == value ? 1 : 0;
        return n;
    }();
    std::array<const Register*, count> found{};
    std::size_t n = 0;
    for (const Register& r : kTable) {
        if (r.value == value)
            found[n++] = &r;
    }
    return found;
}

// The registers that carry `value`, as a table of their own (its entries' addresses tell a
// position in it).
template <Value value> constexpr auto copies() {
    constexpr auto found = all<value>();
    std::array<Register, found.size()> table{};
    for (std::size_t i = 0; i < found.size(); ++i)
        table[i] = *found[i];
    return table;
}

// The one register that carries `value`.
template <Value value> constexpr const Register& the() {
    static_assert(all<value>().size() == 1);
    return *all<value>()[0];
}

} // namespace registers
