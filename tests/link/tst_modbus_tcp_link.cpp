/*
 * Runs DeviceLink over a real localhost TCP connection. init starts a QTcpServer on a free port,
 * opens the link on a modbus-tcp name with that port, and keeps the accepted socket as the device.
 * The tests read requests from that socket and write replies to it by hand. Address parsing is
 * checked against a table. The exchange tests listen to received and to the finished Exchange
 * through whenFinished, then check the outcome and the bytes.
 */
#include "device/device_requests.h"
#include "link/device_link.h"
#include "link/tcp_address.h"
#include "link_waits.h"
#include "modbus_bytes.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// The session over Modbus TCP to a device played by the test on a real TCP connection: a reply of
// another transaction is logged as ignored while the wait goes on, a long read comes back as the
// decoders know it, and a connection dropped in the middle of a reply ends the wait at once.
class ModbusTcpLinkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void portNamesAreRead_data();
    void portNamesAreRead();
    void strayIsIgnoredAndTheWaitGoesOn();
    void connectionDroppedMidReplyEndsTheWait();

private:
    std::unique_ptr<QTcpServer> server_;
    std::unique_ptr<DeviceLink> link_;
    // The accepted socket is a child of the server, so resetting server_ also destroys it.
    QTcpSocket* device_ = nullptr;
};

void ModbusTcpLinkTest::init() {
    server_ = std::make_unique<QTcpServer>();
    // Listening on any free loopback port; the chosen port is then written into the link's name.
    QVERIFY(server_->listen(QHostAddress::LocalHost));
    link_ = std::make_unique<DeviceLink>();
    const auto failed = link_waits::open(
        *link_, QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(server_->serverPort()), {});
    // open returns an error text on failure, and nothing when the link opened.
    QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
    // The link's own wait for the connection may have let the server take it already.
    QVERIFY(server_->hasPendingConnections() || server_->waitForNewConnection(3000));
    device_ = server_->nextPendingConnection();
}

void ModbusTcpLinkTest::cleanup() {
    // The link is closed before the server, and the server takes the device socket with it.
    link_.reset();
    server_.reset();
}

void ModbusTcpLinkTest::portNamesAreRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read"); // host:port and the framing, or the refusal's words
    // The third column is matched with contains, so a refusal row needs only part of the reason.
    // Port 502 fills in when none is given.
    QTest::newRow("modbus-tcp, port 502 by default") << "modbus-tcp://192.168.1.50"
                                                     << "192.168.1.50:502 mbap";
    // Surrounding spaces and an upper-case scheme are still accepted.
    QTest::newRow("modbus-tcp with a port") << " MODBUS-TCP://gw.local:5020 "
                                            << "gw.local:5020 mbap";
    // The brackets around an IPv6 address are removed from the host.
    QTest::newRow("modbus-tcp, IPv6 without a port") << "modbus-tcp://[::1]"
                                                     << "::1:502 mbap";
    QTest::newRow("modbus-tcp, IPv6 with a port") << "modbus-tcp://[::1]:1502"
                                                  << "::1:1502 mbap";
    QTest::newRow("tcp stays RTU over TCP") << "tcp://10.0.0.2:4001"
                                            << "10.0.0.2:4001 rtu";
    QTest::newRow("tcp needs its port") << "tcp://10.0.0.2"
                                        << "write tcp://HOST:PORT";
    QTest::newRow("modbus-tcp needs a host") << "modbus-tcp://"
                                             << "write modbus-tcp://HOST[:PORT]";
    QTest::newRow("modbus-tcp, port out of range") << "modbus-tcp://10.0.0.2:70000"
                                                   << "has no port 1..65535";
}

void ModbusTcpLinkTest::portNamesAreRead() {
    QFETCH(QString, name);
    QFETCH(QString, read);
    // Every row counts as a TCP name, even those whose address is refused.
    QVERIFY(isTcpName(name));
    QString why;
    const std::optional<TcpAddress> address = parseTcpAddress(name, &why);
    const QString actual = address ? QStringLiteral("%1:%2 %3")
                                         .arg(address->host)
                                         .arg(address->port)
                                         .arg(address->modbusTcp ? "mbap" : "rtu")
                                   : why;
    QVERIFY2(actual.contains(read), qPrintable(actual));
}

void ModbusTcpLinkTest::strayIsIgnoredAndTheWaitGoesOn() {
    QList<const Request*> waitedWhenReceived;
    QByteArrayList received;
    connect(link_.get(), &DeviceLink::received, this,
            [&](const QByteArray& reply, const Request* waiting) {
                received << reply.toHex();
                waitedWhenReceived << waiting;
            });
    std::optional<Exchange> done;
    whenFinished(link_->ask(device_requests::read(0x01, 0x0210)), this,
                 [&](const Exchange& exchange) { done = exchange; });
    // Twelve bytes are the 7-byte MBAP header plus five PDU bytes.
    QTRY_COMPARE(device_->bytesAvailable(), 12);
    const QByteArray request = device_->readAll();
    // The transaction is skipped because the link picks it. The rest shows the long read at 0x0210
    // sent with its 8-register count.
    QCOMPARE(request.mid(2).toHex(), QByteArray("0000000601030210"
                                                "0008"));
    // The reply must echo the request's transaction, or the codec would take it as stray.
    const QByteArray transaction = request.first(2);
    // Another client's reply first, then ours in two pieces.
    const QByteArray key = QByteArray::fromHex("2B7E151628AED2A6ABF7158809CF4F3C");
    // Length 0x13 = 19 covers the unit, function, byte count 0x10 and the 16 data bytes.
    const QByteArray answer = transaction +
                              QByteArray::fromHex("000000130103"
                                                  "10") +
                              key;
    // The stray from transaction 4242 arrives together with the first ten bytes of the answer; it
    // must raise one received signal while the request stays unfinished.
    device_->write(QByteArray::fromHex("4242000000050103020A00") + answer.first(10));
    device_->flush();
    QTRY_COMPARE(received.size(), 1);
    QVERIFY(!done);
    device_->write(answer.mid(10));
    QTRY_VERIFY(done);
    QCOMPARE(done->outcome, DeviceSession::Outcome::Answered);
    // The decoded reply carries the address 0210 and length 0010 ahead of the data bytes, with a
    // CRC added.
    QCOMPARE(done->reply.toHex(), withCrc("01031402100010" + key.toHex()).toHex());
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.first(), withCrc("0103020A00").toHex());
    // A non-null request at the stray's arrival shows the wait was still running.
    QVERIFY(waitedWhenReceived.first()); // the wait went on
}

void ModbusTcpLinkTest::connectionDroppedMidReplyEndsTheWait() {
    std::optional<Exchange> done;
    whenFinished(link_->ask(device_requests::read(0x01, 0x0003)), this,
                 [&](const Exchange& exchange) { done = exchange; });
    QTRY_COMPARE(device_->bytesAvailable(), 12);
    const QByteArray transaction = device_->readAll().first(2);
    // The header promises five bytes, but only three follow before the disconnect, so the reply is
    // cut short.
    device_->write(transaction + QByteArray::fromHex("00000005010302"));
    device_->flush();
    device_->disconnectFromHost();
    QTRY_VERIFY(done);
    // The dropped connection ends the wait as Abandoned, closes the link and leaves a port error
    // text.
    QCOMPARE(done->outcome, DeviceSession::Outcome::Abandoned);
    QVERIFY(!link_->isOpen());
    QVERIFY2(!link_->portError().isEmpty(), "the loss is said");
}

QTEST_MAIN(ModbusTcpLinkTest)
#include "tst_modbus_tcp_link.moc"
