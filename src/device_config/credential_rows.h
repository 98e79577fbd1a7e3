#pragma once

#include "main_window/controls.h"

#include <QtGlobal>
#include <array>

// One LoRaWAN credential: its register (also the code of its read), the count its write's header
// carries, the hex digits its value has (two per byte of that count), whether it is a secret key,
// and its controls.
struct CredentialRow {
    const char* name;
    quint16 address;
    const char* countText;
    int digits;
    bool secret;
    QLineEdit* Controls::*box;
    QLabel* Controls::*counter;
};

inline constexpr std::array<CredentialRow, 6> kCredentialRows = {{
    {"devEui", 0x200, "0008", 16, false, &Controls::Text24, &Controls::Label41},
    {"appEui", 0x208, "0008", 16, false, &Controls::Text25, &Controls::Label44},
    {"appKey", 0x210, "0010", 32, true, &Controls::Text26, &Controls::Label45},
    {"nwkSKey", 0x220, "0010", 32, true, &Controls::Text27, &Controls::Label46},
    {"appSKey", 0x230, "0010", 32, true, &Controls::Text28, &Controls::Label47},
    {"devAddr", 0x240, "0004", 8, false, &Controls::Text29, &Controls::Label48},
}};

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
