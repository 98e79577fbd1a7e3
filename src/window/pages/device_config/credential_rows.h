#pragma once

#include "device/config_blocks.h"

#include <array>

class QLineEdit;

// The six LoRaWAN credentials as the page "Tarvex" lists them: their register, the count their
// write's header carries (countText), and whether they are keys.
using CredentialRow = ConfigBlock;
inline constexpr const auto& kCredentialRows = config_blocks::kCredentials;

// The hex digits a credential's value has: two per byte of its block.
inline int credentialDigits(const CredentialRow& row) {
    return int(2 * row.length);
}

// The value box of each credential, in kCredentialRows order.
using CredentialBoxes = std::array<QLineEdit*, kCredentialRows.size()>;

// The position of `row` in kCredentialRows.
inline std::size_t credentialIndex(const CredentialRow& row) {
    return std::size_t(&row - kCredentialRows.data());
}
