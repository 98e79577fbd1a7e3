#include "modbus_bytes.h"
#include "window_driver.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// The window on a serial line behind a serial-to-Ethernet gateway: tcp://HOST:PORT typed in the
// Port box carries the same RTU frames as the line. Refused addresses and dropped connections are
// reported as ports that cannot be opened or that go away.
class TcpLinkTest : public QObject {
    Q_OBJECT
private slots:
    void framesTravelAsOnTheLine();
    void refusedAddressIsReportedAtOnce();
    void droppedConnectionIsAVanishedPort();

private:
    // Types the address into the Port box and connects; the gateway takes the connection.
    QTcpSocket* connectThroughGateway(WindowDriver& driver, QTcpServer& gateway);
};

QTcpSocket* TcpLinkTest::connectThroughGateway(WindowDriver& driver, QTcpServer& gateway) {
    auto* list = driver.get<QComboBox>(QStringLiteral("Combo9"));
    list->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(gateway.serverPort()));
    driver.click(QStringLiteral("Command1"));
    if (!gateway.waitForNewConnection(3000))
        return nullptr;
    QTcpSocket* device = gateway.nextPendingConnection();
    return QTest::qWaitFor([&] { return driver.portOpen(); }, 3000) ? device : nullptr;
}

void TcpLinkTest::framesTravelAsOnTheLine() {
    QTcpServer gateway;
    QVERIFY(gateway.listen(QHostAddress::LocalHost));
    WindowDriver driver;
    QTcpSocket* device = connectThroughGateway(driver, gateway);
    QVERIFY(device);
    QVERIFY2(driver.status().contains(u"do not apply over TCP"), qPrintable(driver.status()));
    QVERIFY(driver.historyLines().first().endsWith(u" Connected"));

    driver.click(QStringLiteral("Command54")); // Get
    QTRY_COMPARE(device->bytesAvailable(), 8);
    QCOMPARE(device->readAll(), withCrc("010300020001"));
    // The gateway hands the reply over in two bursts.
    const QByteArray reply = withCrc("0103020a05");
    device->write(reply.first(3));
    device->flush();
    QTest::qWait(80);
    device->write(reply.mid(3));
    QVERIFY(driver.waitForReceivedLines(1));
    QCOMPARE(driver.text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
}

void TcpLinkTest::refusedAddressIsReportedAtOnce() {
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there now
    WindowDriver driver;
    auto* list = driver.get<QComboBox>(QStringLiteral("Combo9"));
    list->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    driver.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.status().contains(u"stays closed"), 3500);
    QVERIFY(!driver.portOpen());
    QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Connect"));

    list->setEditText(QStringLiteral("tcp://127.0.0.1:99999"));
    driver.click(QStringLiteral("Command1"));
    QVERIFY2(driver.status().contains(u"tcp://HOST:PORT"), qPrintable(driver.status()));
}

void TcpLinkTest::droppedConnectionIsAVanishedPort() {
    QTcpServer gateway;
    QVERIFY(gateway.listen(QHostAddress::LocalHost));
    WindowDriver driver;
    QTcpSocket* device = connectThroughGateway(driver, gateway);
    QVERIFY(device);
    driver.click(QStringLiteral("Command83")); // AI Auto read
    device->close();
    QTRY_VERIFY(!driver.portOpen());
    QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
    QCOMPARE(driver.caption(QStringLiteral("Command83")), QStringLiteral("AI Auto read"));
    QVERIFY2(driver.status().contains(u"went away"), qPrintable(driver.status()));
}

QTEST_MAIN(TcpLinkTest)
#include "tst_tcp_link.moc"
