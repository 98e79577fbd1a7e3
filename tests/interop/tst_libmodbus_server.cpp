#include "linked_ptys.h"
#include "modbus_server.h"
#include "window/pages/widgets/lamp.h"
#include "window_driver.h"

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

private:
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
    QVERIFY(driver_->connectPort());
}

void LibmodbusServerTest::cleanup() {
    driver_.reset();
    environment_.reset();
    server_.reset();
    line_.reset();
}

int LibmodbusServerTest::registerValue(int address) {
    int value = -1;
    server_->withMapping([&](modbus_mapping_t& m) { value = m.tab_registers[address]; });
    return value;
}

int LibmodbusServerTest::coilValue(int address) {
    int value = -1;
    server_->withMapping([&](modbus_mapping_t& m) { value = m.tab_bits[address]; });
    return value;
}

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
    const QStringList wrong = driver_->mismatches(expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
}

void LibmodbusServerTest::writesReachTheServer() {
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
    QCOMPARE(registerValue(0x03), 0x0500);
    // Each echo is the request itself.
    const QStringList history = driver_->historyLines();
    QCOMPARE(loggedHex(history[0]), loggedHex(history[1]));
}

void LibmodbusServerTest::exceptionReplyIsLoggedAndTheNextReplyDecoded() {
    driver_->click(QStringLiteral("Command6")); // register 0200 is beyond the server's map
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(loggedHex(driver_->historyLines().first()).left(6), QStringLiteral("018302"));
    server_->withMapping([](modbus_mapping_t& m) { m.tab_registers[3] = 0x0200; });
    driver_->click(QStringLiteral("Command56"));
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("2"));
}

QTEST_MAIN(LibmodbusServerTest)
#include "tst_libmodbus_server.moc"
