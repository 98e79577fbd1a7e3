#include "devsim/node_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace node_blocks {

namespace {

struct Block {
    quint16 address;
    const char* initialHex; // its length is the block's length
};

// Keys and addresses are well-known test values, never a real network's.
constexpr std::array<Block, 8> kBlocks = {{
    {0x0200, "70B3D57ED0001234"},                 // devEui
    {0x0208, "70B3D57ED00006A2"},                 // appEui
    {0x0210, "2B7E151628AED2A6ABF7158809CF4F3C"}, // appKey
    {0x0220, "000102030405060708090A0B0C0D0E0F"}, // nwkSKey
    {0x0230, "00112233445566778899AABBCCDDEEFF"}, // appSKey
    {0x0240, "260B1A2F"},                         // devAddr
    // Period 60000 ms, class C, category 5 (Modbus RTU), OTAA, no ADR, appPort 2, confirmed.
    {0x0244, "0000EA60020501000201"},
    // Baud code 3, format 1C, then four polling commands of 7 bytes, the first two enabled.
    {0x0248, "031C"
             "01010400010002"
             "01010400010002"
             "00010400010002"
             "00010400010002"},
}};

} // namespace

qsizetype blockLength(quint16 address) {
    const auto block = std::find_if(kBlocks.begin(), kBlocks.end(),
                                    [address](const Block& b) { return b.address == address; });
    return block == kBlocks.end() ? 0 : qsizetype(std::strlen(block->initialHex) / 2);
}

std::map<quint16, QByteArray> initialBlocks() {
    std::map<quint16, QByteArray> blocks;
    for (const Block& block : kBlocks)
        blocks[block.address] = QByteArray::fromHex(block.initialHex);
    return blocks;
}

} // namespace node_blocks
