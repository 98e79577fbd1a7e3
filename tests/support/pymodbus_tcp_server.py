#!/ usr / bin / python3
"""A Modbus TCP server made with pymodbus, a peer for the tests that nobody on this project wrote.

Serves unit 0x11 on 127.0.0.1 at a free port, with the registers and bits that the tests read
(the same as the libmodbus server's in tests/cli/tst_cli_modbus_tcp.cpp); a request for another
unit gets no reply, as from a gateway with no device there. Prints the port as its first line,
then serves until terminated.
"""

import asyncio

from pymodbus.datastore import (
    ModbusSequentialDataBlock,
    ModbusServerContext,
    ModbusSlaveContext,
)
from pymodbus.server.async_io import ModbusTcpServer

UNIT = 0x11
COUNT = 0x200


def block(values):
    data = [0] * COUNT
    for address, value in values.items():
        data[address] = value
    return ModbusSequentialDataBlock(0, data)


async def serve():
    device = ModbusSlaveContext(
        co=block({19: 1, 21: 1, 22: 1, 25: 1}),
        di=block({3: 1}),
        hr=block({100: 7, 101: 0xFFFF}),
        ir=block({8: 0xFFFE, 9: 0xFFFF}),
        zero_mode=True,
    )
    server = ModbusTcpServer(
        ModbusServerContext(slaves={UNIT: device}, single=False),
        address=("127.0.0.1", 0),
        ignore_missing_slaves=True,
    )
    serving = asyncio.create_task(server.serve_forever())
    await server.serving
    print(server.server.sockets[0].getsockname()[1], flush=True)
    await serving


asyncio.run(serve())
