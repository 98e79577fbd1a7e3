/*
 * Starts the simulated device program with its Modbus TCP port and talks to it through a libmodbus
 * TCP client, so every request and reply passes through a third-party Modbus master rather than
 * this project's own framing. Each test builds its own device and client. The block rows check
 * that each long block is read in one function 03 exchange and written in one function 16
 * exchange. The last test checks how libmodbus sees exception replies and a unit id that the
 * device never answers.
 */
#include "devsim_program.h"
#include "libmodbus_client.h"

#include <QTest>
#include <modbus.h>
#include <vector>

// A libmodbus TCP client, a Modbus master that nobody on this project wrote, speaks to the
// simulated device program over its Modbus TCP port: standard registers, the long blocks as
// whole function 03 reads and function 16 writes, exceptions, and silence for another unit id.
class DevsimModbusTcpTest : public QObject {
    Q_OBJECT
private slots:
    void readsStandardRegisters();
    void blocksAreWrittenAndReadWhole_data();
    void blocksAreWrittenAndReadWhole();
    void refusalsAndOtherUnits();
};

void DevsimModbusTcpTest::readsStandardRegisters() {
    // Port 0 leaves the choice of port to the program, which modbusTcpPort then reports.
    DevsimProgram device({"--modbus-tcp", "0"});
    QVERIFY(device.modbusTcpPort() != 0);
    auto client = LibmodbusClient::tcp(device.modbusTcpPort());
    QCOMPARE(client.read(0x0002, 1), (std::vector<int>{0x0A05})); // model 0A, region 5
    QCOMPARE(modbus_write_register(*client, 0x0003, 0x0B00), 1);
    QCOMPARE(client.read(0x0003, 1), (std::vector<int>{0x0B00}));
}

void DevsimModbusTcpTest::blocksAreWrittenAndReadWhole_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<std::vector<int>>("initial");
    QTest::addColumn<std::vector<int>>("written");
    QTest::newRow("appKey, 8 registers")
        << 0x0210
        << std::vector<int>{0x2B7E, 0x1516, 0x28AE, 0xD2A6, 0xABF7, 0x1588, 0x09CF, 0x4F3C}
        << std::vector<int>{0xFFEE, 0xDDCC, 0xBBAA, 0x9988, 0x7766, 0x5544, 0x3322, 0x1100};
    QTest::newRow("node parameters, 5 registers")
        << 0x0244 << std::vector<int>{0x0000, 0xEA60, 0x0205, 0x0100, 0x0201}
        << std::vector<int>{0x0004, 0x93E0, 0x0003, 0x0000, 0x1100};
}

void DevsimModbusTcpTest::blocksAreWrittenAndReadWhole() {
    QFETCH(int, address);
    QFETCH(std::vector<int>, initial);
    QFETCH(std::vector<int>, written);
    DevsimProgram device({"--modbus-tcp", "0"});
    auto client = LibmodbusClient::tcp(device.modbusTcpPort());
    const int count = int(initial.size());
    QCOMPARE(client.read(address, count), initial);
    // libmodbus takes the values as 16-bit words and returns how many registers it wrote, so the
    // 8-register appKey row must return 8.
    const std::vector<quint16> words(written.begin(), written.end());
    QCOMPARE(modbus_write_registers(*client, address, count, words.data()), count);
    QCOMPARE(client.read(address, count), written);
}

void DevsimModbusTcpTest::refusalsAndOtherUnits() {
    DevsimProgram device({"--modbus-tcp", "0"});
    auto client = LibmodbusClient::tcp(device.modbusTcpPort());
    // An exception reply comes back from the client's read as the negated libmodbus error, here
    // illegal data address for a register outside the map.
    QCOMPARE(client.read(0x0500, 1), (std::vector<int>{-EMBXILADD}));
    uint8_t bits[1] = {};
    QCOMPARE(modbus_read_input_bits(*client, 0, 1, bits), -1);
    QCOMPARE(errno, EMBXILFUN);
    auto otherUnit = LibmodbusClient::tcp(device.modbusTcpPort(), 0x02);
    // The device stays silent for unit 0x02, so the client's read ends in a timeout instead of an
    // exception.
    QCOMPARE(otherUnit.read(0x0002, 1), (std::vector<int>{-ETIMEDOUT}));
}

QTEST_MAIN(DevsimModbusTcpTest)
#include "tst_devsim_modbus_tcp.moc"
