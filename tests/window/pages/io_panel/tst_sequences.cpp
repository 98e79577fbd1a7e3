/*
 * Steps the three timed sequences by calling their timer handlers directly: the automatic test
 * (Command7, Timer1), the output ramp (Command68, Timer2) and the analog auto read (Command83,
 * Timer3). Each tick goes through tick(), which calls a handler, lets a FakeNode answer the one
 * request it sent using registers_ for register reads, and waits until the session stops waiting.
 * The automatic test cycles through 9 steps and the ramp through 22, and both use sequenceStep, so
 * starting one moves the other. The auto read keeps its own aiReadStep over 16 reads. Ticks on a
 * closed port, or while a request is unanswered, leave the steps unchanged.
 */
#include "connected_window.h"
#include "device/io_decoders.h"
#include "fake_node.h"
#include "link/comm_port.h"
#include "link/device_session.h"
#include "modbus_bytes.h"
#include "window/connection/transmitter.h"
#include "window/pages/io_panel/analog_sequences.h"
#include "window/pages/io_panel/automatic_test.h"
#include "window/pages/widgets/lamp.h"

#include <QTest>
#include <QTimer>
#include <memory>

// The three timed sequences, stepped through their cycles by calling the timers' handlers
// directly instead of waiting real seconds.
class SequencesTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void automaticTestCycles();
    void stoppingTheAutomaticTestShowsEveryOutputOff();
    void outputRampCycles();
    void outputRampRefusesABadInterval_data();
    void outputRampRefusesABadInterval();
    void analogAutoReadCycles();
    void automaticTestAndRampShareTheirStep();
    void ticksWhileClosedDoNotAdvance();

    void tickWhileTheLastRequestWaitsIsSkipped();

private:
    // The frame that one tick sends, once the device has answered it (a sequence waits for its
    // last request before its next step).
    QByteArray tick(void (AutomaticTest::*handler)());
    // Same as the overload above, for the analog sequences' handlers.
    QByteArray tick(void (AnalogSequences::*handler)());
    QByteArray answerOneRequest();

    QMap<quint16, quint16> registers_; // what the node answers to a register read
};

QByteArray SequencesTest::tick(void (AutomaticTest::*handler)()) {
    (driver_->window.automaticTest().*handler)();
    return answerOneRequest();
}

QByteArray SequencesTest::tick(void (AnalogSequences::*handler)()) {
    (driver_->window.analogSequences().*handler)();
    return answerOneRequest();
}

// A new FakeNode loaded from registers_ answers one request. If the session is still waiting after
// 2 s, a warning is printed and the request is returned anyway.
QByteArray SequencesTest::answerOneRequest() {
    FakeNode node(*peer_);
    for (auto r = registers_.cbegin(); r != registers_.cend(); ++r)
        node.setRegister(r.key(), r.value());
    const QByteArray request = node.serveOne();
    if (!QTest::qWaitFor([this] { return !driver_->window.session().waiting(); }, 2000))
        qWarning("the answer to %s was not taken", request.toHex().constData());
    return request;
}

void SequencesTest::automaticTestCycles() {
    // DI_0 reads as on, so each cycle's DI read turns Shape1 green.
    registers_[0x001C] = 0x0001; // DI_0 on
    driver_->click(QStringLiteral("Command7"));
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Stop test"));
    QCOMPARE(driver_->window.controls().Timer1->interval(), 1000);
    const char* const buttons[] = {"Command21", "Command22", "Command10", "Command9",
                                   "Command82", "Command81", "Command79", "Command80"};
    // A cycle is nine ticks: eight coil writes to 0x20..0x27, then a read of register 0x001C. The
    // first cycle writes FF00 and the second 0000.
    for (int cycle = 0; cycle < 2; ++cycle) {
        const char* value = cycle == 0 ? "ff00" : "0000";
        for (int n = 0; n < 8; ++n) {
            const QByteArray sent = tick(&AutomaticTest::Timer1_Timer);
            // '0' + n gives the coil's last digit: for n = 3 the frame starts "01050023", followed
            // by the value.
            QCOMPARE(sent, withCrc(QByteArray("0105002").append(char('0' + n)).append(value)));
            if (n == 0) // the history was cleared just before this frame and its answer
                QCOMPARE(driver_->historyLines().size(), 2);
            QCOMPARE(driver_->caption(QString::fromLatin1(buttons[n])),
                     QStringLiteral("DO_%1 %2").arg(n).arg(cycle == 0 ? "OFF" : "ON"));
        }
        // Shape1 is set black first, so green after the read shows that the read set it.
        driver_->get<Lamp>(QStringLiteral("Shape1"))->setFillColor(kLampBlack);
        QCOMPARE(tick(&AutomaticTest::Timer1_Timer), withCrc("0103001c0001"));
        QCOMPARE(driver_->get<Lamp>(QStringLiteral("Shape1"))->fillColor(), kLampGreen);
        // Nine requests and their answers since the history was cleared give 18 lines.
        QCOMPARE(driver_->historyLines().size(), 18);
    }
    QVERIFY(driver_->window.controls().Timer1->isActive());
}

void SequencesTest::stoppingTheAutomaticTestShowsEveryOutputOff() {
    driver_->click(QStringLiteral("Command7"));
    // Three ticks switch DO_0..DO_2 on; DO_2's lamp is Shape7.
    for (int n = 0; n < 3; ++n)
        tick(&AutomaticTest::Timer1_Timer);
    QCOMPARE(driver_->get<Lamp>(QStringLiteral("Shape7"))->fillColor(), kLampRed);
    driver_->click(QStringLiteral("Command7"));
    QCOMPARE(peer_->readFor(30), QByteArray()); // nothing sent: the device keeps DO_0..DO_2 on
    QVERIFY(!driver_->window.controls().Timer1->isActive());
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Auto test"));
    // After stopping, DO_2's button offers ON and the first four lamps are black.
    QCOMPARE(driver_->caption(QStringLiteral("Command10")), QStringLiteral("DO_2 ON"));
    for (const char* lamp : {"Shape5", "Shape6", "Shape7", "Shape8"})
        QCOMPARE(driver_->get<Lamp>(QString::fromLatin1(lamp))->fillColor(), kLampBlack);
}

void SequencesTest::outputRampCycles() {
    // The "typed" text in Text57 is overwritten by the ramp, which ends with VO1 at 10000.
    driver_->setText(QStringLiteral("Text57"), QStringLiteral("typed"));
    driver_->click(QStringLiteral("Command68"));
    QCOMPARE(driver_->caption(QStringLiteral("Command68")), QStringLiteral("Stop VO/AO"));
    QCOMPARE(driver_->window.controls().Timer2->interval(), 2000);
    driver_->setText(QStringLiteral("Text61"), QStringLiteral("50")); // not until a restart

    // The ramp's 22 ticks alternate between VO0 (0x0014) on odd ticks and VO1 (0x0018) on even
    // ticks, rising 1000 mV every two ticks: ticks 1-2 write 0, ticks 3-4 write 1000, and ticks
    // 21-22 write 10000.
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("010600140000"));
    QCOMPARE(driver_->historyLines().size(), 2);
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("010600180000"));
    QCOMPARE(driver_->text(QStringLiteral("Text57")), QStringLiteral("0"));
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("0106001403e8"));
    QCOMPARE(driver_->text(QStringLiteral("Text58")), QStringLiteral("1000"));
    // The AO boxes follow at twice the millivolts: Text59 shows 2000 once VO0 is 1000, and Text60
    // shows 20000 once VO1 is 10000.
    QCOMPARE(driver_->text(QStringLiteral("Text59")), QStringLiteral("2000"));
    for (int t = 4; t <= 20; ++t) {
        const QByteArray sent = tick(&AnalogSequences::Timer2_Timer);
        QCOMPARE(sent.mid(2, 2), QByteArray::fromHex(t % 2 ? "0014" : "0018"));
    }
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("010600142710"));
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("010600182710"));
    QCOMPARE(driver_->text(QStringLiteral("Text60")), QStringLiteral("20000"));
    // 22 requests and answers give 44 lines. Tick 23 starts over at VO0 = 0 with the history
    // cleared, and the interval is still 2000 despite the new Text61.
    QCOMPARE(driver_->historyLines().size(), 44);
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("010600140000"));
    QCOMPARE(driver_->historyLines().size(), 2);
    QCOMPARE(driver_->window.controls().Timer2->interval(), 2000);

    driver_->click(QStringLiteral("Command68"));
    QCOMPARE(driver_->caption(QStringLiteral("Command68")), QStringLiteral("Auto VO/AO"));
    QVERIFY(!driver_->window.controls().Timer2->isActive());
    // Stopping leaves each box at the last value sent: VO0 = 0 from tick 23 and VO1 = 10000 from
    // tick 22.
    QCOMPARE(driver_->text(QStringLiteral("Text58")), QStringLiteral("0"));
    QCOMPARE(driver_->text(QStringLiteral("Text57")), QStringLiteral("10000"));
}

void SequencesTest::outputRampRefusesABadInterval_data() {
    QTest::addColumn<QString>("interval");
    QTest::newRow("zero") << "0";
    QTest::newRow("above 65535") << "65536";
    QTest::newRow("a fraction") << "1.5";
    QTest::newRow("not a number") << "2s";
    QTest::newRow("empty") << "";
}

void SequencesTest::outputRampRefusesABadInterval() {
    QFETCH(QString, interval);
    // For each row, the start is refused: Timer2 stays stopped, the caption is unchanged and the
    // status starts with "Interval".
    driver_->setText(QStringLiteral("Text61"), interval);
    driver_->click(QStringLiteral("Command68"));
    QVERIFY(!driver_->window.controls().Timer2->isActive());
    QCOMPARE(driver_->caption(QStringLiteral("Command68")), QStringLiteral("Auto VO/AO"));
    QVERIFY2(driver_->status().startsWith(u"Interval"), qPrintable(driver_->status()));
}

void SequencesTest::analogAutoReadCycles() {
    driver_->click(QStringLiteral("Command83"));
    QCOMPARE(driver_->caption(QStringLiteral("Command83")), QStringLiteral("AI Stop read"));
    QCOMPARE(driver_->window.controls().Timer3->interval(), 1000);
    registers_ = {{0x0004, 1000}, {0x0064, 2000}, {0x0005, 3000}, {0x0071, 4000}};
    // The tick at which each read goes out, its register, and the box its answer goes into.
    const std::tuple<int, const char*, const char*, quint16> expected[] = {
        {1, "0004", "Text15", 1000},
        {5, "0064", "Text69", 2000},
        {9, "0005", "Text19", 3000},
        {16, "0071", "Text62", 4000},
        {17, "0004", "Text15", 1000}};
    int t = 0;
    for (const auto& [at, address, box, value] : expected) {
        QByteArray sent;
        // Ticks up to `at` and keeps the frame of the last tick: V_0..V_7 go out at ticks 1-8,
        // I_0..I_7 at ticks 9-16, and V_0 again at tick 17.
        while (t < at) {
            sent = tick(&AnalogSequences::Timer3_Timer);
            ++t;
        }
        QCOMPARE(sent, withCrc(QByteArray("0103").append(address).append("0001")));
        QCOMPARE(driver_->text(QString::fromLatin1(box)), io_decoders::analogText(value));
    }
    QCOMPARE(driver_->historyLines().size(), 2); // cleared at the start of the second cycle
    driver_->click(QStringLiteral("Command83"));
    QCOMPARE(driver_->caption(QStringLiteral("Command83")), QStringLiteral("AI Auto read"));
    QVERIFY(!driver_->window.controls().Timer3->isActive());
}

void SequencesTest::automaticTestAndRampShareTheirStep() {
    driver_->click(QStringLiteral("Command7"));  // step := 8
    driver_->click(QStringLiteral("Command68")); // step := 21
    // (21 + 1) mod 9 = 4: the automatic test goes on at DO_4.
    QCOMPARE(tick(&AutomaticTest::Timer1_Timer), withCrc("01050024ff00"));
    // (4 + 1) mod 22 = 5: the ramp goes on at VO1 with 2000 mV.
    QCOMPARE(tick(&AnalogSequences::Timer2_Timer), withCrc("0106001807d0"));
    // After the ramp's tick the step is 5, which the next automatic-test tick starts from.
    QCOMPARE(driver_->window.sequenceSteps().sequenceStep, qint16(5));
    // (5 + 1) mod 9 = 6: DO_6.
    QCOMPARE(tick(&AutomaticTest::Timer1_Timer), withCrc("01050026ff00"));
}

void SequencesTest::ticksWhileClosedDoNotAdvance() {
    driver_->click(QStringLiteral("Command7"));
    driver_->click(QStringLiteral("Command83"));
    tick(&AutomaticTest::Timer1_Timer);
    tick(&AnalogSequences::Timer3_Timer);
    // Both steps are recorded after one answered tick of each sequence.
    const SequenceSteps before = driver_->window.sequenceSteps();

    auto& ui = driver_->window.controls();
    ui.MSComm1->setPortOpen(false); // closed without the disconnect, which stops Timer1 too
    // Timer1 is started again, so the handlers run while its timer is live.
    ui.Timer1->start();
    driver_->window.automaticTest().Timer1_Timer();
    driver_->window.analogSequences().Timer3_Timer();
    // On a closed port neither handler moves its step, and both timers keep running.
    QCOMPARE(driver_->window.sequenceSteps().sequenceStep, before.sequenceStep);
    QCOMPARE(driver_->window.sequenceSteps().aiReadStep, before.aiReadStep);
    QVERIFY(ui.Timer1->isActive());
    QVERIFY(ui.Timer3->isActive());

    // Disconnecting stops every sequence: nothing resumes by itself on reconnect.
    ui.MSComm1->setPortOpen(true);
    // Command1 disconnects; it stops Timer1 and Timer3 and resets the auto read's caption.
    driver_->click(QStringLiteral("Command1"));
    QVERIFY(!ui.Timer1->isActive());
    QVERIFY(!ui.Timer3->isActive());
    QCOMPARE(driver_->caption(QStringLiteral("Command83")), QStringLiteral("AI Auto read"));
}

void SequencesTest::tickWhileTheLastRequestWaitsIsSkipped() {
    driver_->click(QStringLiteral("Command83"));
    auto& sequences = driver_->window.analogSequences();
    sequences.Timer3_Timer();
    QCOMPARE(peer_->read(8), withCrc("010300040001")); // V_0, not answered yet
    const qint16 step = driver_->window.sequenceSteps().aiReadStep;
    // While V_0 waits for its answer, two more ticks send nothing within 50 ms and leave
    // aiReadStep as it was.
    sequences.Timer3_Timer();
    sequences.Timer3_Timer();
    QCOMPARE(peer_->readFor(50), QByteArray());
    QCOMPARE(driver_->window.sequenceSteps().aiReadStep, step);
    // Once the zero reply is taken, the next tick moves on to V_1 at 0008.
    peer_->write(withCrc("0103020000"));
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(tick(&AnalogSequences::Timer3_Timer), withCrc("010300080001")); // V_1
}

QTEST_MAIN(SequencesTest)
#include "tst_sequences.moc"
