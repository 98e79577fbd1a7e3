/*
 * Each test runs against a fresh setup built in init: a linked pair of pseudo-terminals, a
 * libmodbus server on the second end, a COM environment that maps port 1 to the first end, and a
 * window driver with its port connected. Tests seed or inspect the server's register and coil
 * tables through withMapping, click the window's buttons, and wait for the count of received
 * history lines to grow before checking widgets or the server. cleanup tears the four down in the
 * reverse order.
 */
#include "linked_ptys.h"
#include "modbus_server.h"
#include "window/pages/widgets/lamp.h"
#include "window_driver.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <modbus.h>

// The window's standard requests (03 reads, 05 coil writes, 06 register writes) answered by a
// libmodbus RTU server: the frames are real Modbus, and the window decodes a peer that nobody on
// this project wrote.
class LibmodbusServerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsAreDecoded_data();
    void readsAreDecoded();
    void writesReachTheServer();
    void exceptionReplyIsLoggedAndTheNextReplyDecoded();
    void registersPageReadsAndWritesTheServer();

private:
    // Chooses a read on the Registers page and reads, until the table's first value is `value`.
    bool readOnRegistersPage(int function, int address, int count, const QString& type,
                             const QString& value);
    QTableWidgetItem* registersValue(int row);
    int registerValue(int address);
    int coilValue(int address);

    std::unique_ptr<LinkedPtys> line_;
    std::unique_ptr<ModbusServer> server_;
    std::unique_ptr<ComEnvironment> environment_;
    std::unique_ptr<WindowDriver> driver_;
};

void LibmodbusServerTest::init() {
    line_ = std::make_unique<LinkedPtys>();
    server_ = std::make_unique<ModbusServer>(line_->secondPath(), 1, 0x100);
    environment_ =
        std::make_unique<ComEnvironment>(std::map<int, QString>{{1, line_->firstPath()}});
    driver_ = std::make_unique<WindowDriver>();
    // If this fails, QTest records the failure and the test function does not run.
    QVERIFY(driver_->connectPort());
}

// Reverse of init: the driver goes before the environment it was configured from, and the server
// goes before the line whose path it holds.
void LibmodbusServerTest::cleanup() {
    driver_.reset();
    environment_.reset();
    server_.reset();
    line_.reset();
}

// Reads one holding register inside withMapping; -1 comes back only if the callback never runs.
int LibmodbusServerTest::registerValue(int address) {
    int value = -1;
    server_->withMapping([&](modbus_mapping_t& m) { value = m.tab_registers[address]; });
    return value;
}

// Same as registerValue, for the coil table tab_bits.
int LibmodbusServerTest::coilValue(int address) {
    int value = -1;
    server_->withMapping([&](modbus_mapping_t& m) { value = m.tab_bits[address]; });
    return value;
}

// Each row seeds one holding register, names the button to click, and lists name=value entries the
// driver must find. Worked values: 1500 shows as 1.5 and 12000 as 12, in thousandths; 0x8000 is
// read as signed, -32768, giving -32.768; 0x0A00 gives "A", its high byte in hex.
void LibmodbusServerTest::readsAreDecoded_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Get") << "Command54" << 0x02 << 0x1005
                         << QStringList{"Text54=Halvor-MultiDevice REGION_EU868"};
    QTest::newRow("Read Status") << "Command56" << 0x03 << 0x0A00 << QStringList{"Text3=A"};
    QTest::newRow("V_0") << "Command11" << 0x04 << 1500 << QStringList{"Text15=1.5"};
    QTest::newRow("I_2") << "Command17" << 0x0D << 0x8000 << QStringList{"Text21=-32.768"};
    QTest::newRow("V_6") << "Command76" << 0x6C << 12000 << QStringList{"Text67=12"};
    // 0x0105 has bits 0 and 2 set and bit 1 clear.
    QTest::newRow("Read DI") << "Command19" << 0x1C << 0x0105
                             << QStringList{"Shape1=65280", "Shape4=65280", "Shape2=0"};
    QTest::newRow("Read DO") << "Command55" << 0x20 << 0x0081
                             << QStringList{"Command21=DO_0 OFF", "Command22=DO_1 ON",
                                            "Command80=DO_7 OFF", "Shape13=255"};
}

void LibmodbusServerTest::readsAreDecoded() {
    QFETCH(QString, button);
    QFETCH(int, address);
    QFETCH(int, value);
    QFETCH(QStringList, expected);
    server_->withMapping([&](modbus_mapping_t& m) { m.tab_registers[address] = uint16_t(value); });
    driver_->click(button);
    QVERIFY(driver_->waitForReceivedLines(1));
    // mismatches yields one entry per expected pair that does not hold; they are joined into the
    // failure message.
    const QStringList wrong = driver_->mismatches(expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
}

// The line counts are cumulative across the five writes, so each wait expects one more received
// line than the one before.
void LibmodbusServerTest::writesReachTheServer() {
    // The same button toggles coil 0x23: the first click sets it and the second clears it.
    driver_->click(QStringLiteral("Command9")); // DO_3 on
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(coilValue(0x23), 1);
    driver_->click(QStringLiteral("Command9")); // and off
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(coilValue(0x23), 0);

    driver_->setText(QStringLiteral("Text58"), QStringLiteral("1500"));
    driver_->click(QStringLiteral("Command65"));
    QVERIFY(driver_->waitForReceivedLines(3));
    QCOMPARE(registerValue(0x14), 1500);

    driver_->setText(QStringLiteral("Text60"), QStringLiteral("12000"));
    driver_->click(QStringLiteral("Command67"));
    QVERIFY(driver_->waitForReceivedLines(4));
    QCOMPARE(registerValue(0x19), 12000);

    driver_->setText(QStringLiteral("Text4"), QStringLiteral("5"));
    driver_->click(QStringLiteral("Command57"));
    QVERIFY(driver_->waitForReceivedLines(5));
    // The 5 typed into Text4 lands in the high byte, 0x0500, the same byte that the Read Status
    // row decodes.
    QCOMPARE(registerValue(0x03), 0x0500);
    // Each echo is the request itself.
    const QStringList history = driver_->historyLines();
    // A Modbus reply to function 05 or 06 repeats the request, so the first two history entries
    // carry the same bytes.
    QCOMPARE(loggedHex(history[0]), loggedHex(history[1]));
}

void LibmodbusServerTest::exceptionReplyIsLoggedAndTheNextReplyDecoded() {
    driver_->click(QStringLiteral("Command6")); // register 0200 is beyond the server's map
    QVERIFY(driver_->waitForReceivedLines(1));
    // 018302 is device 1, then function 03 with the exception bit set (0x83), then exception code
    // 02, illegal data address.
    QCOMPARE(loggedHex(driver_->historyLines().first()).left(6), QStringLiteral("018302"));
    server_->withMapping([](modbus_mapping_t& m) { m.tab_registers[3] = 0x0200; });
    driver_->click(QStringLiteral("Command56"));
    QVERIFY(driver_->waitForReceivedLines(2));
    // 0x0200 shows as "2", so the exception reply did not stop the next reply from being decoded.
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("2"));
}

// Column 1 of the row; it is null until a read has filled that row, which is why the wait below
// checks for null first.
QTableWidgetItem* LibmodbusServerTest::registersValue(int row) {
    return driver_->get<QTableWidget>(QStringLiteral("registersTable"))->item(row, 1);
}

bool LibmodbusServerTest::readOnRegistersPage(int function, int address, int count,
                                              const QString& type, const QString& value) {
    auto* functions = driver_->get<QComboBox>(QStringLiteral("registersFunction"));
    // findData picks the function by the item's data, not by its position in the list.
    functions->setCurrentIndex(functions->findData(function));
    driver_->setText(QStringLiteral("registersAddress"), QString::number(address));
    driver_->setText(QStringLiteral("registersCount"), QString::number(count));
    driver_->set(QStringLiteral("registersType"), type);
    driver_->click(QStringLiteral("registersRead"));
    // Polls for up to 2000 ms and returns false on timeout, so the caller's QVERIFY fails.
    return QTest::qWaitFor([&] { return registersValue(0) && registersValue(0)->text() == value; },
                           2000);
}

void LibmodbusServerTest::registersPageReadsAndWritesTheServer() {
    server_->withMapping([](modbus_mapping_t& m) {
        m.tab_registers[0x40] = 0x3FC0; // 1.5 as float32, high word first
        m.tab_registers[0x41] = 0x0000;
        m.tab_bits[0x07] = 1;
    });
    QVERIFY(readOnRegistersPage(3, 0x40, 2, QStringLiteral("float32"), QStringLiteral("1.5")));
    // Written with function 16, then read back from the server.
    registersValue(0)->setText(QStringLiteral("-2.25"));
    QVERIFY(QTest::qWaitFor(
        [&] { return registerValue(0x41) == 0x0000 && registerValue(0x40) == 0xC010; }, 2000));
    QTRY_COMPARE(registersValue(0)->text(), QStringLiteral("-2.25"));

    // Function 1 reads coil 7, which the seed above set to 1.
    QVERIFY(readOnRegistersPage(1, 0x07, 1, QStringLiteral("bits"), QStringLiteral("1")));
    registersValue(0)->setText(QStringLiteral("0")); // function 5
    QTRY_COMPARE(coilValue(0x07), 0);
    QTRY_COMPARE(registersValue(0)->text(), QStringLiteral("0"));
}

QTEST_MAIN(LibmodbusServerTest)
#include "tst_libmodbus_server.moc"
