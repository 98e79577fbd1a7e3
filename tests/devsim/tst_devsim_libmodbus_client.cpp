/*
 * Each test starts its own tarvex-devsim and talks to it through LibmodbusClient over the
 * program's pseudo-terminal, with a libmodbus master that the project did not write. client.read
 * returns the register values, or a single negated errno when the request fails. Where no answer
 * is expected, expectSilence comes before the read, which then yields -ETIMEDOUT. With the
 * device's --verbose, waitForError shows why it stayed silent.
 */
#include "devsim_program.h"
#include "libmodbus_client.h"

#include <QTest>
#include <modbus.h>
#include <vector>

// A libmodbus client, a Modbus master that nobody on this project wrote, speaks to the simulated
// device program over its pseudo-terminal: the device speaks real Modbus RTU, and hears only a
// line set as it is itself.
class DevsimLibmodbusClientTest : public QObject {
    Q_OBJECT
private slots:
    void readsStandardRegisters();
    void writesAreReadBack();
    void unknownRegistersAndFunctionsDrawExceptions();
    void settingsWritesMoveTheDeviceToItsNewIdAndLine();
    void optionsSetIdentityAndSilence();
    void deviceHearsOnlyALineSetAsItself_data();
    void deviceHearsOnlyALineSetAsItself();
};

void DevsimLibmodbusClientTest::readsStandardRegisters() {
    DevsimProgram device;
    auto client = LibmodbusClient::rtu(device.path());
    // With --model 10 --region 1 the same register reads 0x1001, so here the high byte 0A is the
    // model and the low byte 05 the region.
    QCOMPARE(client.read(0x02, 2), (std::vector<int>{0x0A05, 0x0000})); // model, region; status
    QCOMPARE(client.read(0x1C, 1), std::vector<int>{0});
    // Analog inputs V_0, I_0 and the second group's V_4..I_4: plausible values in mV and uA.
    for (int address : {0x04, 0x05, 0x64, 0x65}) {
        // Each value must lie in 1..20000, which is enough to show that the inputs are filled
        // without fixing their exact values.
        const std::vector<int> value = client.read(address, 1);
        QVERIFY2(value.size() == 1 && value[0] > 0 && value[0] <= 20000,
                 qPrintable(QString::number(address, 16)));
    }
}

void DevsimLibmodbusClientTest::writesAreReadBack() {
    DevsimProgram device;
    auto client = LibmodbusClient::rtu(device.path());
    // libmodbus returns the number of registers or coils written, so 1 means the device accepted
    // the write.
    QCOMPARE(modbus_write_register(*client, 0x03, 0x0A00), 1);
    QCOMPARE(modbus_write_register(*client, 0x19, 40000), 1);
    QCOMPARE(modbus_write_bit(*client, 0x20, TRUE), 1);
    QCOMPARE(modbus_write_bit(*client, 0x25, TRUE), 1);
    QCOMPARE(client.read(0x03, 1), std::vector<int>{0x0A00});
    QCOMPARE(client.read(0x19, 1), std::vector<int>{40000});
    // 0x21 has bits 0 and 5 set, which are the coils 0x20 and 0x25 written above, packed into the
    // register at 0x20.
    QCOMPARE(client.read(0x20, 1), std::vector<int>{0x21});
}

void DevsimLibmodbusClientTest::unknownRegistersAndFunctionsDrawExceptions() {
    DevsimProgram device;
    auto client = LibmodbusClient::rtu(device.path());
    // An unknown register draws exception 02, which libmodbus reports as EMBXILADD.
    QCOMPARE(client.read(0x50, 1), std::vector<int>{-EMBXILADD});
    // Register 0x02 can be read but not written, so the write draws the same address exception.
    QCOMPARE(modbus_write_register(*client, 0x02, 1), -1);
    QCOMPARE(errno, EMBXILADD);
    quint16 input = 0;
    // Function 04, read input registers, is not served at all, so the exception is an illegal
    // function rather than an address.
    QCOMPARE(modbus_read_input_registers(*client, 0x04, 1, &input), -1);
    QCOMPARE(errno, EMBXILFUN);
    // The device is still there after its refusals.
    QCOMPARE(client.read(0x02, 1), std::vector<int>{0x0A05});
}

void DevsimLibmodbusClientTest::settingsWritesMoveTheDeviceToItsNewIdAndLine() {
    DevsimProgram device;
    {
        auto client = LibmodbusClient::rtu(device.path());
        // The write is still answered on the old line; only after that does the device take ID 05
        // at 9600 baud, so the next read at ID 1 and 115200 times out.
        QCOMPARE(modbus_write_register(*client, 0x00, 0x0503), 1); // ID 05, 9600 baud
        client.expectSilence();
        QCOMPARE(client.read(0x02, 1), std::vector<int>{-ETIMEDOUT});
    }
    {
        // The right ID on the old line still gets no answer: both the ID and the line must match.
        auto oldLine = LibmodbusClient::rtu(device.path(), 5);
        oldLine.expectSilence();
        QCOMPARE(oldLine.read(0x02, 1), std::vector<int>{-ETIMEDOUT});
    }
    {
        auto moved = LibmodbusClient::rtu(device.path(), 5, QStringLiteral("9600 8N1"));
        QCOMPARE(moved.read(0x02, 1), std::vector<int>{0x0A05});
        // After this write the device answers only at 8N2, hence a new client for the last read.
        QCOMPARE(modbus_write_register(*moved, 0x01, 0x8600), 1); // 8 data bits, 2 stop bits
    }
    auto twoStopBits = LibmodbusClient::rtu(device.path(), 5, QStringLiteral("9600 8N2"));
    QCOMPARE(twoStopBits.read(0x02, 1), std::vector<int>{0x0A05});
}

void DevsimLibmodbusClientTest::optionsSetIdentityAndSilence() {
    // --id is read as hex, so 2A addresses the device as 0x2A (42).
    DevsimProgram device({"--id", "2A", "--model", "10", "--region", "1"});
    auto client = LibmodbusClient::rtu(device.path(), 0x2A);
    QCOMPARE(client.read(0x02, 1), std::vector<int>{0x1001});
    auto other = LibmodbusClient::rtu(device.path(), 1);
    other.expectSilence();
    QCOMPARE(other.read(0x02, 1), std::vector<int>{-ETIMEDOUT});

    // A --silent device gets the right ID and default line, yet never answers.
    DevsimProgram silent({"--silent"});
    auto unanswered = LibmodbusClient::rtu(silent.path());
    unanswered.expectSilence();
    QCOMPARE(unanswered.read(0x02, 1), std::vector<int>{-ETIMEDOUT});
}

void DevsimLibmodbusClientTest::deviceHearsOnlyALineSetAsItself_data() {
    // Each row gives the device's options, the line libmodbus sets, and whether a read of register
    // 0x02 must be answered.
    QTest::addColumn<QStringList>("device"); // its options
    QTest::addColumn<QString>("master");     // the line as libmodbus sets it
    QTest::addColumn<bool>("answers");
    // A pseudo-terminal carries the rate, the stop bits and odd parity, but always 8 data bits
    // and never even parity, so that those are left to a real line.
    QTest::newRow("defaults") << QStringList{} << "115200 8N1" << true;
    QTest::newRow("default device, master at 9600") << QStringList{} << "9600 8N1" << false;
    QTest::newRow("9600 on both") << QStringList{"--baud", "9600"} << "9600 8N1" << true;
    QTest::newRow("device at 9600, master at 19200")
        << QStringList{"--baud", "9600"} << "19200 8N1" << false;
    QTest::newRow("two stop bits on both")
        << QStringList{"--format", "8N2"} << "115200 8N2" << true;
    QTest::newRow("device 8N2, master 8N1")
        << QStringList{"--format", "8N2"} << "115200 8N1" << false;
    QTest::newRow("device 8N1, master 8N2") << QStringList{} << "115200 8N2" << false;
    QTest::newRow("2400 8O1 on both")
        << QStringList{"--baud", "2400", "--format", "8o1"} << "2400 8O1" << true;
    QTest::newRow("device 8O1, master 8N1")
        << QStringList{"--format", "8O1"} << "115200 8N1" << false;
    QTest::newRow("device 8N1, master 8O1") << QStringList{} << "115200 8O1" << false;
    QTest::newRow("38400 8O2 on both")
        << QStringList{"--baud", "38400", "--format", "8O2"} << "38400 8O2" << true;
}

void DevsimLibmodbusClientTest::deviceHearsOnlyALineSetAsItself() {
    QFETCH(QStringList, device);
    QFETCH(QString, master);
    QFETCH(bool, answers);
    // --verbose makes the device report a mismatched line on standard error, which the silent rows
    // wait for.
    DevsimProgram program(device + QStringList{"--verbose"});
    auto client = LibmodbusClient::rtu(program.path(), 1, master);
    if (answers) {
        QCOMPARE(client.read(0x02, 1), std::vector<int>{0x0A05});
        return;
    }
    client.expectSilence();
    QCOMPARE(client.read(0x02, 1), std::vector<int>{-ETIMEDOUT});
    // For a master at 9600 8N1 the text awaited is "line at 9600 8N1 does not match".
    QVERIFY(program.waitForError("line at " + master.toLatin1() + " does not match"));
}

QTEST_GUILESS_MAIN(DevsimLibmodbusClientTest)
#include "tst_devsim_libmodbus_client.moc"
