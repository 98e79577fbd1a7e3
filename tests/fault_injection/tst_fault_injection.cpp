/*
 * Drives the main window against two kinds of misbehaving peer. One is a simulated device program
 * started with fault options such as a delay, silence or spoilt CRCs. The other is a
 * pseudo-terminal peer, through which the test reads each request and writes raw reply bytes of
 * its choosing. Each test first calls connectToDevsim or connectToPeer, which build the window and
 * point driver_ at its WindowDriver, and cleanup destroys both windows after every test. All
 * checks go through the driver: captions, box texts, the status line and history lines, which come
 * newest first.
 */
#include "connected_window.h"
#include "devsim_window.h"
#include "modbus_bytes.h"
#include "window/pages/io_panel/automatic_test.h"

#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <memory>

// Devices that misbehave: one that goes away in the middle of a sequence, one that answers late,
// never, or wrongly, and replies that the line merges or splits. The window never crashes, keeps
// working, and its history shows what arrived.
class FaultInjectionTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after each test function, so every test starts with no window. driver_
    // is cleared first because it points into whichever window the resets destroy.
    void cleanup();
    void deviceVanishingMidSequenceDisconnectsOnce();
    void slowRepliesAreEachDecodedForTheirOwnRequest();
    void readsClickedAtOnceEachFillTheirOwnBox();
    void silentDeviceLeavesTheWindowUsable();
    void spoiltCrcIsLoggedAsItArrived();
    void wrongRepliesAreLoggedAndTheNextGoodOneDecoded_data();
    void wrongRepliesAreLoggedAndTheNextGoodOneDecoded();
    void mergedRepliesAreEachTakenOnce();
    void splitReplyIsTakenOnce();

private:
    // Builds the window against the simulated device program, which receives arguments as its
    // options, and points driver_ at that window's driver. The port is expected to be open as soon
    // as construction returns.
    void connectToDevsim(const QStringList& arguments = {});
    // Builds the window against a pseudo-terminal peer whose bytes the test reads and writes by
    // hand, for replies that no device program would send.
    void connectToPeer();
    // CPU milliseconds the test process spends while its event loop idles for `ms`.
    static double cpuMsWhileIdle(int ms);

    // At most one of the two windows exists in a test, and each owns the driver that driver_
    // borrows.
    std::unique_ptr<DevsimWindow> devsimWindow_;
    std::unique_ptr<ConnectedWindow> peerWindow_;
    // Non-owning: it is valid only while the window it came from lives.
    WindowDriver* driver_ = nullptr;
};

void FaultInjectionTest::connectToDevsim(const QStringList& arguments) {
    devsimWindow_ = std::make_unique<DevsimWindow>(arguments);
    driver_ = &devsimWindow_->driver;
    QVERIFY(driver_->portOpen());
}

void FaultInjectionTest::connectToPeer() {
    peerWindow_ = std::make_unique<ConnectedWindow>();
    driver_ = &peerWindow_->driver;
    QVERIFY(driver_->portOpen());
}

void FaultInjectionTest::cleanup() {
    driver_ = nullptr;
    devsimWindow_.reset();
    peerWindow_.reset();
}

double FaultInjectionTest::cpuMsWhileIdle(int ms) {
    // std::clock counts the CPU time of the whole process, not wall time, so the wait itself adds
    // little; a clock advance of CLOCKS_PER_SEC / 10 gives 100 ms.
    const std::clock_t before = std::clock();
    QTest::qWait(ms);
    return 1000.0 * double(std::clock() - before) / CLOCKS_PER_SEC;
}

void FaultInjectionTest::deviceVanishingMidSequenceDisconnectsOnce() {
    connectToDevsim();
    // Starts the three sequences; their timer is then stepped by hand rather than waited for.
    driver_->click(QStringLiteral("Command7"));  // Auto test
    driver_->click(QStringLiteral("Command68")); // Auto VO/AO
    driver_->click(QStringLiteral("Command83")); // AI Auto read
    AutomaticTest& test = driver_->window.automaticTest();
    for (int step = 0; step < 3; ++step) {
        // One manual tick per step. Waiting for step + 1 received lines finishes each tick's
        // exchange before the next, so three replies are logged before the device goes away.
        test.Timer1_Timer();
        QVERIFY(driver_->waitForReceivedLines(step + 1));
    }
    // Killing the device process drops the line under the window, which must notice this without
    // any click.
    devsimWindow_->device.kill();
    QTRY_VERIFY(!driver_->portOpen());
    QCOMPARE(driver_->caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
    // Every sequence stops: nothing drives an output until the technician starts it again.
    const Controls& ui = driver_->window.controls();
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Auto test"));
    QCOMPARE(driver_->caption(QStringLiteral("Command68")), QStringLiteral("Auto VO/AO"));
    QCOMPARE(driver_->caption(QStringLiteral("Command83")), QStringLiteral("AI Auto read"));
    QVERIFY(!ui.Timer1->isActive());
    QVERIFY(!ui.Timer2->isActive());
    QVERIFY(!ui.Timer3->isActive());

    // Ticks that were already due find the port closed and send nothing.
    test.Timer1_Timer();
    // Under 250 ms of CPU over 500 ms of idling means less than half a core is used after the
    // close, so nothing keeps spinning.
    const double cpuMs = cpuMsWhileIdle(500);
    QVERIFY2(cpuMs < 250, qPrintable(QStringLiteral("%1 ms of CPU while idle").arg(cpuMs)));
    const QStringList history = driver_->historyLines();
    // The lost port and the stale tick together still give exactly one Disconnect line. Because
    // the history is newest first, the next check shows that nothing was logged after it.
    QCOMPARE(history.filter(QStringLiteral(" Disconnect")).size(), 1);
    QVERIFY(history.constFirst().endsWith(u" Disconnect"));
    QCOMPARE(history.filter(QStringLiteral(" receive ")).size(), 3); // kept, not cleared
}

void FaultInjectionTest::slowRepliesAreEachDecodedForTheirOwnRequest() {
    connectToDevsim({"--delay", "400"});
    driver_->click(QStringLiteral("Command54")); // Get
    // The second request waits for the first one's reply: the line is half duplex.
    driver_->click(QStringLiteral("Command56"));
    // Checked right after the clicks, before the 400 ms delay has passed: only Get has gone out.
    QCOMPARE(driver_->historyLines().filter(QStringLiteral(" send ")).size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return driver_->receivedLines() == 2; }, 3000));
    QCOMPARE(driver_->historyLines().filter(QStringLiteral(" send ")).size(), 2);
    QCOMPARE(driver_->text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    // Each reply went to the box of the request it answered: Get's to Text54, Read Status's to
    // Text3.
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("0"));
    QVERIFY(driver_->portOpen());
}

void FaultInjectionTest::readsClickedAtOnceEachFillTheirOwnBox() {
    connectToDevsim({"--delay", "60"});
    driver_->get<QCheckBox>(QStringLiteral("Check8"))->setChecked(true);
    // The five reads are clicked with no wait between them, so four are queued while the first is
    // in flight to a 60 ms device.
    for (const char* button : {"Command23", "Command25", "Command11", "Command12", "Command13"})
        driver_->click(QString::fromLatin1(button)); // appEui, appKey, V_0, V_1, V_2
    QVERIFY(QTest::qWaitFor([&] { return driver_->receivedLines() == 5; }, 3000));
    // Full-length boxes show that a whole reply was decoded for each read: 16 hex digits for
    // appEui and 32 for appKey.
    QCOMPARE(driver_->text(QStringLiteral("Text25")).size(), 16);
    QCOMPARE(driver_->text(QStringLiteral("Text26")).size(), 32);
    for (const char* box : {"Text15", "Text16", "Text17"})
        QVERIFY2(driver_->text(QString::fromLatin1(box)) != u"00.000", box);
    // In the history, each request is followed by its reply.
    QStringList order = driver_->historyLines();
    // The history is newest first. Once reversed, the Connected line comes first and is dropped,
    // which leaves sends at even indexes and receives at odd ones.
    std::reverse(order.begin(), order.end());
    order.removeFirst(); // Connected
    for (qsizetype i = 0; i < order.size(); ++i)
        QVERIFY2(order[i].contains(i % 2 ? u" receive " : u" send "), qPrintable(order[i]));
}

void FaultInjectionTest::silentDeviceLeavesTheWindowUsable() {
    // The silent device takes requests but never answers, so each request ends by time-out.
    connectToDevsim({"--silent"});
    driver_->setText(QStringLiteral("Text2"), QStringLiteral("60000"));
    driver_->click(QStringLiteral("Command54"));
    driver_->click(QStringLiteral("Command33")); // node parameters: empties appTxDutyCycle
    // The box is emptied at the click, before any reply could arrive.
    QCOMPARE(driver_->text(QStringLiteral("Text2")), QString());
    // Two requests at 1000 ms each take about 2 s, well within the 4000 ms wait. The status names
    // the second request, the last one to time out.
    QVERIFY(QTest::qWaitFor(
        [&] { return driver_->status().startsWith(u"No reply from device 01 to Read node"); },
        4000));
    QCOMPARE(driver_->status(),
             QStringLiteral("No reply from device 01 to Read node parameters within 1000 ms"));
    QCOMPARE(driver_->receivedLines(), 0);
    QCOMPARE(driver_->historyLines().filter(QStringLiteral(" send ")).size(), 2);
    QVERIFY(driver_->portOpen());
    // What the box held before the read is back; nothing was resent.
    QCOMPARE(driver_->text(QStringLiteral("Text2")), QStringLiteral("60000"));
    // Another 200 ms with still two sends shows that a time-out does not resend.
    QTest::qWait(200);
    QCOMPARE(driver_->historyLines().filter(QStringLiteral(" send ")).size(), 2);
}

void FaultInjectionTest::spoiltCrcIsLoggedAsItArrived() {
    // With a corrupt-every value of 1, every reply arrives spoilt.
    connectToDevsim({"--corrupt-every", "1"});
    driver_->click(QStringLiteral("Command54"));
    QVERIFY(driver_->waitForReceivedLines(1));
    // The expected bytes are the reply sealed with its CRC, then every bit of its last byte
    // inverted. The history must show exactly these bytes, neither repaired nor dropped.
    QByteArray spoilt = withCrc("0103020a05");
    spoilt.back() = char(~quint8(spoilt.back()));
    QCOMPARE(loggedHex(driver_->historyLines().constFirst()),
             QString::fromLatin1(spoilt.toHex().toUpper()));
    // The next exchange goes through as well.
    driver_->click(QStringLiteral("Command56"));
    QVERIFY(driver_->waitForReceivedLines(2));
    QVERIFY(driver_->portOpen());
}

void FaultInjectionTest::wrongRepliesAreLoggedAndTheNextGoodOneDecoded_data() {
    QTest::addColumn<QByteArray>("wrong");
    // Each row is a reply that must still be logged as received, byte for byte; the noise and
    // one-byte rows carry no CRC.
    QTest::newRow("another device's ID") << withCrc("0703020b00");
    QTest::newRow("byte count longer than the reply") << withCrc("010340ab12");
    QTest::newRow("byte count of zero") << withCrc("010300");
    QTest::newRow("exception") << withCrc("018302");
    QTest::newRow("noise") << QByteArray::fromHex("ff00ff00ff00ff00ff00ff00");
    QTest::newRow("one byte") << QByteArray::fromHex("01");
}

void FaultInjectionTest::wrongRepliesAreLoggedAndTheNextGoodOneDecoded() {
    QFETCH(QByteArray, wrong);
    connectToPeer();
    PtyPeer& peer = peerWindow_->peer;
    driver_->click(QStringLiteral("Command56")); // Read Status
    // Reading the 8-byte request first keeps the reply after its request, as on a real line, and
    // empties the peer's buffer for the next exchange.
    peer.read(8);
    peer.write(wrong);
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(loggedHex(driver_->historyLines().constFirst()),
             QString::fromLatin1(wrong.toHex().toUpper()));

    // The same request, now answered well, must decode normally, so the wrong reply left nothing
    // behind.
    driver_->click(QStringLiteral("Command56"));
    peer.read(8);
    peer.write(withCrc("0103025a00"));
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("5A"));
}

void FaultInjectionTest::mergedRepliesAreEachTakenOnce() {
    connectToPeer();
    PtyPeer& peer = peerWindow_->peer;
    driver_->click(QStringLiteral("Command54"));
    peer.read(8);
    // The answer and a second reply that nothing asked for, in one chunk.
    peer.write(withCrc("0103020a05") + withCrc("0103024200"));
    // Two receive lines, not one: the chunk is split at the end of the first reply.
    QVERIFY(driver_->waitForReceivedLines(2));
    // After 50 ms more there are still two lines, so no leftover byte made a third.
    QTest::qWait(50);
    QCOMPARE(driver_->receivedLines(), 2);
    // Newest first: the unasked reply is at index 0 and the answer at index 1.
    const QStringList receives = driver_->historyLines().filter(QStringLiteral(" receive "));
    QCOMPARE(loggedHex(receives.at(0)),
             QString::fromLatin1(withCrc("0103024200").toHex().toUpper()));
    QCOMPARE(loggedHex(receives.at(1)),
             QString::fromLatin1(withCrc("0103020a05").toHex().toUpper()));
    QCOMPARE(driver_->text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    QCOMPARE(driver_->text(QStringLiteral("Text23")), QStringLiteral("2565"));
    // The extra reply is reported in the status rather than decoded into a box.
    QVERIFY2(driver_->status().contains(u"no request waited for"), qPrintable(driver_->status()));
}

void FaultInjectionTest::splitReplyIsTakenOnce() {
    connectToPeer();
    PtyPeer& peer = peerWindow_->peer;
    driver_->click(QStringLiteral("Command35")); // bridge table: a 39-byte reply
    peer.read(8);
    const QByteArray reply = withCrc("010322024800"
                                     "1e"
                                     "073a"
                                     "01f7100123abcd"
                                     "020a03000a0001"
                                     "01010600200000"
                                     "00ff0ffffffffe");
    // Five-byte pieces of this 39-byte literal end in a four-byte tail.
    QCOMPARE(reply.size(), 39);
    // Eight writes of at most five bytes each, with 2 ms between them; the window must join them
    // into one reply.
    for (qsizetype at = 0; at < reply.size(); at += 5) {
        peer.write(reply.mid(at, 5));
        QTest::qWait(2);
    }
    QVERIFY(driver_->waitForReceivedLines(1));
    QTest::qWait(50);
    QCOMPARE(driver_->receivedLines(), 1);
    // mismatches returns the box=value pairs that do not hold, so an empty list means every named
    // box was filled from the joined reply.
    QCOMPARE(driver_->mismatches({"Combo11=115200", "Text30=F7", "Text42=FFFE"}), QStringList());
}

QTEST_MAIN(FaultInjectionTest)
#include "tst_fault_injection.moc"
