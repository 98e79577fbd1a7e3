/*
 * Finds registers in kTable by a linear search on address and coil flag, and answers
 * long_blocks::length from the same table.
 */
#include "device/registers.h"

#include "link/long_blocks.h"

namespace registers {

namespace {

const Register* find(quint16 address, bool coil) {
    for (const Register& r : kTable) {
        // The coil flag is needed because 0x0020 appears twice, as the DO register and as the DO_0
        // coil.
        if (r.address == address && r.coil == coil)
            return &r;
    }
    return nullptr;
}

} // namespace

const Register* holding(quint16 address) {
    return find(address, false);
}

const Register* coil(quint16 address) {
    return find(address, true);
}

} // namespace registers

qsizetype long_blocks::length(quint16 address) {
    const registers::Register* block = registers::holding(address);
    // An unknown address gives 0, the same as a single register.
    return block ? block->length : 0;
}
