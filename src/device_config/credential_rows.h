#pragma once

#include <QtGlobal>
#include <array>

class QLineEdit;

// One LoRaWAN credential: its register (also the code of its read), the count its write's header
// carries, the hex digits its value has (two per byte of that count), and whether it is a secret
// key.
struct CredentialRow {
    const char* name;
    quint16 address;
    const char* countText;
    int digits;
    bool secret;
};

inline constexpr std::array<CredentialRow, 6> kCredentialRows = {{
    {"devEui", 0x200, "0008", 16, false},
    {"appEui", 0x208, "0008", 16, false},
    {"appKey", 0x210, "0010", 32, true},
    {"nwkSKey", 0x220, "0010", 32, true},
    {"appSKey", 0x230, "0010", 32, true},
    {"devAddr", 0x240, "0004", 8, false},
}};

// The value box of each credential, in kCredentialRows order.
using CredentialBoxes = std::array<QLineEdit*, kCredentialRows.size()>;

// The position of `row` in kCredentialRows.
inline std::size_t credentialIndex(const CredentialRow& row) {
    return std::size_t(&row - kCredentialRows.data());
}

// The credential whose read sets `code`, or none.
inline const CredentialRow* credentialRead(qint16 code) {
    for (const CredentialRow& row : kCredentialRows) {
        if (row.address == code)
            return &row;
    }
    return nullptr;
}
