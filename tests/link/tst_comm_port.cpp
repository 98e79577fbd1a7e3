/*
 * Exercises CommPort against a pseudo-terminal peer standing in for a serial device. init creates
 * a fresh PtyPeer and a ComEnvironment that maps COM1 to that peer's path, and cleanup destroys
 * both. openOn selects port 1, so every open reaches the peer. ReceivedReplies collects what each
 * receive event hands over. The tests expect several things: bytes are grouped into whole replies,
 * noise is released only after a pause, stale bytes are dropped at open, output is byte-exact,
 * failed opens say why, and a vanished device is reported once.
 */
#include "link/comm_port.h"
#include "link/numbered_ports.h"
#include "modbus_bytes.h"
#include "pty_peer.h"
#include "window_driver.h"

#include <QSignalSpy>
#include <QTest>
#include <ctime>

// Records what each receive event carries, as the window's receive handler takes it.
struct ReceivedReplies {
    // The lambda captures the port by reference, so this recorder must not outlive the port it
    // listens to.
    explicit ReceivedReplies(CommPort& port) {
        QObject::connect(&port, &CommPort::OnComm, [this, &port] {
            // OnComm can carry other events; only receive events pull input(), so other events
            // leave the list unchanged.
            if (port.commEvent() == CommPort::comEvReceive)
                replies.append(port.input());
        });
    }
    // Replies are kept in the order the events fired, which the multi-reply tests compare index by
    // index.
    QList<QByteArray> replies;
};

class CommPortTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replyWrittenInPiecesArrivesAsOneEvent();
    void mergedRepliesArriveAsSeparateEvents();
    void exceptionReplyArrivesAlone();
    void unframableBytesArriveAfterTheQuietGap();
    void bytesWaitingBeforeTheOpenAreDiscarded();
    void sendsExactlyTheBytesGiven();
    void refusedOpens_data();
    void refusedOpens();
    void vanishedPortClosesOnceWithoutSpinning();
    void comNamesComeFromTheEnvironment();

private:
    // Port number 1 only resolves because init registered it in the environment under the peer's
    // path.
    bool openOn(CommPort& port, const PtyPeer& peer);

    PtyPeer* peer_ = nullptr;
    ComEnvironment* environment_ = nullptr;
};

void CommPortTest::init() {
    peer_ = new PtyPeer;
    // The environment needs the peer's path, so it is built after the peer; cleanup deletes it
    // first, in reverse order.
    environment_ = new ComEnvironment({{1, peer_->path()}});
}

void CommPortTest::cleanup() {
    delete environment_;
    delete peer_;
}

bool CommPortTest::openOn(CommPort& port, const PtyPeer&) {
    port.setCommPort(1);
    port.setSettings(QStringLiteral("115200,n,8,1"));
    return port.setPortOpen(true);
}

void CommPortTest::replyWrittenInPiecesArrivesAsOneEvent() {
    CommPort port;
    ReceivedReplies received(port);
    QVERIFY(openOn(port, *peer_));
    const QByteArray reply = withCrc("010302000102000300040005"); // 15 bytes
    for (char byte : reply) {
        peer_->write(QByteArray(1, byte));
        peer_->readFor(2); // a slow line: each byte its own chunk
    }
    // QTRY_COMPARE keeps the event loop running until the count is reached or it times out;
    // exactly one event is expected for all the single-byte writes.
    QTRY_COMPARE(received.replies.size(), 1);
    QCOMPARE(received.replies.first(), reply);
    // A zero count shows that input() emptied the port's buffer when it handed over the reply.
    QCOMPARE(port.inBufferCount(), 0);
}

void CommPortTest::mergedRepliesArriveAsSeparateEvents() {
    CommPort port;
    ReceivedReplies received(port);
    QVERIFY(openOn(port, *peer_));
    const QByteArray first = withCrc("01030205dc");
    const QByteArray second = withCrc("010600140000");
    // Both frames arrive in one write, so the port has to find the boundary between them from the
    // bytes themselves.
    peer_->write(first + second);
    QTRY_COMPARE(received.replies.size(), 2);
    QCOMPARE(received.replies[0], first);
    QCOMPARE(received.replies[1], second);
}

void CommPortTest::exceptionReplyArrivesAlone() {
    CommPort port;
    ReceivedReplies received(port);
    QVERIFY(openOn(port, *peer_));
    const QByteArray exception = withCrc("018602");
    const QByteArray next = withCrc("01030205dc");
    peer_->write(exception);
    // The exception reply must produce its event before the next reply is even written, so its
    // short length is recognised without waiting for more bytes.
    QTRY_COMPARE(received.replies.size(), 1);
    peer_->write(next);
    QTRY_COMPARE(received.replies.size(), 2);
    QCOMPARE(received.replies[0], exception);
    QCOMPARE(received.replies[1], next);
}

void CommPortTest::unframableBytesArriveAfterTheQuietGap() {
    CommPort port;
    ReceivedReplies received(port);
    QVERIFY(openOn(port, *peer_));
    const QByteArray noise = QByteArray::fromHex("01030205dc0000"); // CRC does not check
    peer_->write(noise);
    // Right after this wait no event may have fired yet; the QTRY below then expects all seven
    // bytes to arrive together later.
    peer_->readFor(5);
    QCOMPARE(received.replies.size(), 0);
    QTRY_COMPARE(received.replies.size(), 1);
    QCOMPARE(received.replies.first(), noise);
}

void CommPortTest::bytesWaitingBeforeTheOpenAreDiscarded() {
    CommPort port;
    ReceivedReplies received(port);
    // These bytes sit on the line before the open, and only the reply written afterwards may be
    // reported.
    peer_->write(withCrc("0103020001"));
    QVERIFY(openOn(port, *peer_));
    const QByteArray fresh = withCrc("0103020002");
    peer_->write(fresh);
    QTRY_COMPARE(received.replies.size(), 1);
    QCOMPARE(received.replies.first(), fresh);
}

void CommPortTest::sendsExactlyTheBytesGiven() {
    CommPort port;
    QVERIFY(openOn(port, *peer_));
    QByteArray all256;
    for (int b = 0; b < 256; ++b)
        all256.append(char(b));
    port.output(all256);
    QCOMPARE(peer_->read(256), all256);
}

void CommPortTest::refusedOpens_data() {
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("reason");
    // The third column is a substring that errorString must contain; each row also requires
    // setPortOpen to fail and portOpen to stay false.
    QTest::newRow("even parity, refused by the device") << 1 << "115200,e,8,1"
                                                        << "refused";
    QTest::newRow("settings text malformed") << 1 << "115200,x,8,1"
                                             << "parity";
    // The environment maps only port 1, so port 2 has no device path.
    QTest::newRow("COM2 names nothing") << 2 << "115200,n,8,1"
                                        << "COM2";
}

void CommPortTest::refusedOpens() {
    QFETCH(int, portNumber);
    QFETCH(QString, settings);
    QFETCH(QString, reason);
    CommPort port;
    port.setCommPort(portNumber);
    port.setSettings(settings);
    QVERIFY(!port.setPortOpen(true));
    QVERIFY(!port.portOpen());
    QVERIFY2(port.errorString().contains(reason), qPrintable(port.errorString()));
}

void CommPortTest::vanishedPortClosesOnceWithoutSpinning() {
    CommPort port;
    QSignalSpy lost(&port, &CommPort::portLost);
    QVERIFY(openOn(port, *peer_));
    // Closing the peer makes the device disappear under the open port.
    peer_->close();
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(!port.portOpen());
    // std::clock measures process CPU time, so 300 ms of waiting that costs 150 ms or more of CPU
    // means the port kept polling the dead device; the final count also rules out repeated
    // portLost signals.
    const std::clock_t before = std::clock();
    QTest::qWait(300);
    const double cpuMs = 1000.0 * double(std::clock() - before) / CLOCKS_PER_SEC;
    QVERIFY2(cpuMs < 150, qPrintable(QStringLiteral("%1 ms of CPU while idle").arg(cpuMs)));
    QCOMPARE(lost.size(), 1);
}

void CommPortTest::comNamesComeFromTheEnvironment() {
    PtyPeer fourth, seventh;
    ComEnvironment ports({{1, peer_->path()}, {4, fourth.path()}, {7, seventh.path()}});
    QStringList available;
    // The scan over the whole numbered range has to yield exactly the three registered ports, in
    // ascending order.
    for (int n = numbered_ports::kFirst; n <= numbered_ports::kLast; ++n) {
        if (numbered_ports::IsComPortAvailable(n))
            available << QStringLiteral("COM%1").arg(n);
    }
    QCOMPARE(available, (QStringList{"COM1", "COM4", "COM7"}));
    QCOMPARE(numbered_ports::devicePath(4), fourth.path());
    // An unregistered number yields an empty path.
    QCOMPARE(numbered_ports::devicePath(10), QString());

    // A registered number whose path does not exist still counts as unavailable.
    ComEnvironment missing({{3, QStringLiteral("/dev/tarvex-no-such-device")}});
    QVERIFY(!numbered_ports::IsComPortAvailable(3));
}

QTEST_GUILESS_MAIN(CommPortTest)
#include "tst_comm_port.moc"
