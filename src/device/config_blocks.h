#pragma once

#include <QtGlobal>
#include <array>

// A block of the node's settings: a function-03 read of its one register answers with the whole
// block, and a long write stores it.
struct ConfigBlock {
    const char* name;    // as the JSON of the configuration names it: "appKey"
    quint16 address;     // its register
    quint16 headerCount; // the count that its long write's header carries
    qsizetype length;    // the bytes it holds
    bool secret;         // a LoRaWAN key, shown masked unless asked for
};

namespace config_blocks {

inline constexpr quint16 kVersionRegister = 0x0002; // model code high, LoRaWAN region low
inline constexpr quint16 kStatusRegister = 0x0003;

// The LoRaWAN credentials, in the order the device's pages list them.
inline constexpr std::array<ConfigBlock, 6> kCredentials = {{
    {"devEui", 0x0200, 0x0008, 8, false},
    {"appEui", 0x0208, 0x0008, 8, false},
    {"appKey", 0x0210, 0x0010, 16, true},
    {"nwkSKey", 0x0220, 0x0010, 16, true},
    {"appSKey", 0x0230, 0x0010, 16, true},
    {"devAddr", 0x0240, 0x0004, 4, false},
}};

// The header counts 9 although ten bytes follow: the node takes the block so, and the window
// writes it the same way.
inline constexpr ConfigBlock kNodeParameters{"node", 0x0244, 0x0009, 10, false};
inline constexpr ConfigBlock kBridgeTable{"bridge", 0x0248, 0x001E, 30, false};

} // namespace config_blocks
