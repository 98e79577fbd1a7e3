#include "devsim_program.h"
#include "window_driver.h"

#include <QComboBox>
#include <QTest>

// The window on the simulated device's TCP ports: as on a serial line behind a gateway (tcp://),
// and over Modbus TCP (modbus-tcp://), where the long reads and writes go as function 03 and 16
// block requests. The pages read and write as over the serial line.
class WindowOverTcpTest : public QObject {
    Q_OBJECT
private slots:
    void pagesWorkOverTcp_data();
    void pagesWorkOverTcp();
};

void WindowOverTcpTest::pagesWorkOverTcp_data() {
    QTest::addColumn<QString>("scheme");
    QTest::newRow("RTU over TCP") << "tcp";
    QTest::newRow("Modbus TCP") << "modbus-tcp";
}

void WindowOverTcpTest::pagesWorkOverTcp() {
    QFETCH(QString, scheme);
    DevsimProgram device({"--" + scheme, "0"});
    const quint16 port = scheme == u"tcp" ? device.tcpPort() : device.modbusTcpPort();
    WindowDriver driver;
    driver.get<QComboBox>(QStringLiteral("Combo9"))
        ->setEditText(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port));
    driver.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.portOpen(), 3000);

    driver.click(QStringLiteral("Command54")); // Get
    driver.click(QStringLiteral("Command6"));  // Read devEui
    driver.click(QStringLiteral("Command33")); // Read node parameters
    QVERIFY(QTest::qWaitFor([&] { return driver.receivedLines() == 3; }, 3000));
    QCOMPARE(driver.text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    QCOMPARE(driver.text(QStringLiteral("Text24")), QStringLiteral("70B3D57ED0001234"));
    QCOMPARE(driver.text(QStringLiteral("Text2")), QStringLiteral("60000"));

    driver.setText(QStringLiteral("Text25"), QStringLiteral("0011223344556677"));
    driver.click(QStringLiteral("Command24")); // Write appEui
    driver.setText(QStringLiteral("Text25"), QString());
    driver.click(QStringLiteral("Command23")); // and read it back
    QVERIFY(QTest::qWaitFor([&] { return driver.receivedLines() == 5; }, 3000));
    QCOMPARE(driver.text(QStringLiteral("Text25")), QStringLiteral("0011223344556677"));
}

QTEST_MAIN(WindowOverTcpTest)
#include "tst_window_over_tcp.moc"
