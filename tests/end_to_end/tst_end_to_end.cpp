/*
 * Opens a DevsimWindow built from the simulated device program's arguments and works it through
 * its WindowDriver by control name: clicking buttons, filling boxes, and reading texts, captions
 * and lamp colours back. exchange clicks a button and waits for one more received line in the
 * window's history, so every assertion runs after the device's reply has arrived. The timed
 * sequences are stepped one tick at a time with their timers held off, which keeps each cycle's
 * count of requests exact. cleanup drops the window after each test, so each test opens its own
 * window and device.
 */
#include "devsim_window.h"
#include "link/comm_port.h"
#include "window/pages/io_panel/analog_sequences.h"
#include "window/pages/io_panel/automatic_test.h"
#include "window/pages/widgets/lamp.h"

#include <QTest>
#include <QTimer>
#include <memory>

// The window against the simulated device program, page by page, as a technician uses it: every
// button's request is answered by the device and the answer lands in the window.
class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void identityAndStatus_data();
    void identityAndStatus();
    void settingsChangeReconnectsToTheMovedDevice();
    void credentialsAreWrittenAndReadBack_data();
    void credentialsAreWrittenAndReadBack();
    void readOnlyCredentialsAreRead();
    void nodeParametersAreWrittenAndReadBack();
    void bridgeTableIsWrittenAndReadBack();
    void digitalOutputsAreSwitchedAndReadBack();
    void analogInputsAndOutputs();
    void automaticTestRunsOneCycle();
    void outputRampRunsOneCycle();
    void analogAutoReadRunsOneCycle();

private:
    // Must run first in each test. It sets driver_, which every other helper uses, and fails the
    // test unless the window's port opened.
    void connectToDevice(const QStringList& devsimArguments = {});
    // Clicks the button and waits until the device's reply is in the history.
    void exchange(const QString& button);
    // One tick of a timed sequence, then its reply.
    template <typename Sequence> void tick(Sequence& sequence, void (Sequence::*handler)());
    // Holds the sequence's timer off, so that only the test's ticks step it.
    void holdTimer(QTimer* timer) { timer->setInterval(24 * 3600 * 1000); }

    // Owns the window. driver_ points into it, so driver_ is only valid while this is set.
    std::unique_ptr<DevsimWindow> connected_;
    WindowDriver* driver_ = nullptr;
};

void EndToEndTest::connectToDevice(const QStringList& devsimArguments) {
    connected_ = std::make_unique<DevsimWindow>(devsimArguments);
    driver_ = &connected_->driver;
    QVERIFY(driver_->portOpen());
}

// driver_ is cleared first because it points into the window that reset destroys.
void EndToEndTest::cleanup() {
    driver_ = nullptr;
    connected_.reset();
}

void EndToEndTest::exchange(const QString& button) {
    // Counting received lines tells a new reply apart from an old one with the same text. A button
    // that gets no reply fails with its name in the message.
    const int before = driver_->receivedLines();
    driver_->click(button);
    QVERIFY2(driver_->waitForReceivedLines(before + 1), qPrintable(button + " got no reply"));
}

template <typename Sequence>
void EndToEndTest::tick(Sequence& sequence, void (Sequence::*handler)()) {
    (sequence.*handler)();
    // A cycle's first tick clears the history, so wait for the reply on top of this tick's
    // request.
    QVERIFY(QTest::qWaitFor([&] {
        // The history is newest first: the tick's reply sits on top, with its request just below
        // it.
        const QStringList lines = driver_->historyLines();
        return lines.size() >= 2 && lines.at(0).contains(u" receive ") &&
               lines.at(1).contains(u" send ");
    }));
}

void EndToEndTest::identityAndStatus_data() {
    QTest::addColumn<QStringList>("devsimArguments");
    QTest::addColumn<QString>("model");
    QTest::newRow("factory model") << QStringList{} << "ESP32-Brelin_8DI_8DO_8AI_300V";
    QTest::newRow("multi-device firmware, US915")
        << QStringList{"--model", "10", "--region", "8"} << "Halvor-MultiDevice REGION_US915";
}

void EndToEndTest::identityAndStatus() {
    QFETCH(QStringList, devsimArguments);
    QFETCH(QString, model);
    connectToDevice(devsimArguments);
    exchange(QStringLiteral("Command54")); // Get
    QCOMPARE(driver_->text(QStringLiteral("Text54")), model);
    driver_->setText(QStringLiteral("Text4"), QStringLiteral("A5"));
    exchange(QStringLiteral("Command57")); // Write Status
    exchange(QStringLiteral("Command56")); // Read Status
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("A5"));
}

void EndToEndTest::settingsChangeReconnectsToTheMovedDevice() {
    connectToDevice();
    // ID 2B and 19200 baud go out in one settings write, so the device changes both at once and
    // the window has to follow it to the new speed and ID.
    driver_->set({"Text14=2B", "Combo1=19200"});
    // Setup Baudrate: the device echoes, then moves; the window reconnects, which leaves one
    // " Connected" line in the history.
    driver_->click(QStringLiteral("Command5"));
    // QTRY waits for the reconnect, because the click returns before the device has moved.
    QTRY_COMPARE(driver_->text(QStringLiteral("Text8")), QStringLiteral("2B"));
    QVERIFY(driver_->portOpen());
    QCOMPARE(driver_->shown(QStringLiteral("Combo2")), QStringLiteral("19200"));

    // A pseudo-terminal carries 8 data bits without parity only, so the stop bits change here.
    driver_->set({"Combo8=2"});
    driver_->click(QStringLiteral("Command8")); // Setup Configure
    // The port's own settings string is read, not the window's boxes, so this proves the reopened
    // port uses two stop bits.
    QTRY_COMPARE(driver_->window.controls().MSComm1->settings(), QStringLiteral("19200,n,8,2"));
    QVERIFY2(driver_->portOpen(), qPrintable(driver_->status()));
    QVERIFY(driver_->historyLines().constFirst().endsWith(u" Connected"));

    // The device answers under its new ID only, and the window now speaks it.
    driver_->set(QStringLiteral("Text54"), QString());
    // Text54 was cleared just before, so its text can only come from this reply.
    exchange(QStringLiteral("Command54"));
    QCOMPARE(driver_->text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    // A reply frame begins with the device's ID, so 2B 03 02 shows that ID 2B answered.
    QVERIFY(loggedHex(driver_->historyLines().constFirst()).startsWith(u"2B0302"));
}

void EndToEndTest::credentialsAreWrittenAndReadBack_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("writeButton");
    QTest::addColumn<QString>("readButton");
    QTest::addColumn<QString>("value");
    QTest::newRow("appEui") << "Text25"
                            << "Command24"
                            << "Command23"
                            << "0011223344556677";
    QTest::newRow("appKey") << "Text26"
                            << "Command26"
                            << "Command25"
                            << "F0E1D2C3B4A5968778695A4B3C2D1E0F";
    QTest::newRow("nwkSKey") << "Text27"
                             << "Command28"
                             << "Command27"
                             << "11111111222222223333333344444444";
    QTest::newRow("appSKey") << "Text28"
                             << "Command30"
                             << "Command29"
                             << "DEADBEEF00000000CAFEF00D12345678";
}

void EndToEndTest::credentialsAreWrittenAndReadBack() {
    QFETCH(QString, box);
    QFETCH(QString, writeButton);
    QFETCH(QString, readButton);
    QFETCH(QString, value);
    connectToDevice();
    // The first read loads the factory value. It must differ from the row's value, or the final
    // read back would prove nothing.
    exchange(readButton);
    QVERIFY(driver_->text(box) != value); // the factory value
    driver_->setText(box, value);
    exchange(writeButton);
    // Overwriting the box leaves the final read as the only place the value can come from.
    driver_->setText(box, QStringLiteral("00"));
    exchange(readButton);
    QCOMPARE(driver_->text(box), value);
}

void EndToEndTest::readOnlyCredentialsAreRead() {
    connectToDevice();
    exchange(QStringLiteral("Command6"));
    exchange(QStringLiteral("Command31"));
    // The expected boxes hold the same factory devEui and devAddr that the simulated device tests
    // read from the device.
    QCOMPARE(driver_->mismatches(
                 {"Text24=70B3D57ED0001234", "Label41=16", "Text29=260B1A2F", "Label48=8"}),
             QStringList());
}

void EndToEndTest::nodeParametersAreWrittenAndReadBack() {
    connectToDevice();
    // The first read checks the factory node parameters before anything is written.
    exchange(QStringLiteral("Command33"));
    QCOMPARE(driver_->mismatches({"Text2=60000", "Combo10(2)=Class C", "Combo12=Modbus RTU"}),
             QStringList());
    const QStringList written{"Text2=100000", "Combo10(2)=Class B", "Combo12=SHT3X", "Check1=0",
                              "Check2=1",     "Text6=255",          "Check3=0"};
    driver_->set(written);
    exchange(QStringLiteral("Command34"));
    // Three fields are changed after the write, so the second read has to bring them back; the
    // other fields already match.
    driver_->set({"Text2=1", "Text6=1", "Check2=0"});
    exchange(QStringLiteral("Command33"));
    QCOMPARE(driver_->mismatches(written), QStringList());
}

void EndToEndTest::bridgeTableIsWrittenAndReadBack() {
    connectToDevice();
    exchange(QStringLiteral("Command35"));
    QCOMPARE(driver_->mismatches({"Combo11=9600", "Combo13=8", "Combo14=n", "Combo15=1"}),
             QStringList());
    const QStringList written{
        "Combo11=115200", "Combo13=7",   "Combo14=e",   "Combo15=2", "Check4=1",    "Text30=F7",
        "Text31=10",      "Text32=0123", "Text33=ABCD", "Check5=0",  "Text37=0A",   "Text36=03",
        "Text35=000A",    "Text34=0001", "Check6=1",    "Text41=01", "Text40=06",   "Text39=0020",
        "Text38=0000",    "Check7=0",    "Text45=F7",   "Text44=0F", "Text43=FFFF", "Text42=FFFE"};
    driver_->set(written);
    exchange(QStringLiteral("Command36"));
    // As with the node parameters, a few fields are scrambled so that the read back must restore
    // them.
    driver_->set({"Combo11=2400", "Text30=00", "Text43=0000", "Check4=0"});
    exchange(QStringLiteral("Command35"));
    QCOMPARE(driver_->mismatches(written), QStringList());
}

void EndToEndTest::digitalOutputsAreSwitchedAndReadBack() {
    connectToDevice();
    exchange(QStringLiteral("Command21"));                                    // DO_0 ON
    exchange(QStringLiteral("Command80"));                                    // DO_7 ON
    exchange(QStringLiteral("Command22"));                                    // DO_1 ON
    exchange(QStringLiteral("Command22"));                                    // DO_1 OFF again
    // Resetting the caption makes the Read DO reply the only source of the captions checked below.
    driver_->window.controls().Command21->setText(QStringLiteral("DO_0 ON")); // forget the state
    exchange(QStringLiteral("Command55"));                                    // Read DO
    const QString green = QString::number(kLampGreen);
    const QString red = QString::number(kLampRed);
    const QString black = QString::number(kLampBlack);
    // A caption names the next action. DO_0 OFF and DO_7 OFF mean those outputs are on, and DO_1
    // ON means DO_1 went off again.
    QCOMPARE(driver_->mismatches({"Command21=DO_0 OFF", "Command22=DO_1 ON", "Command80=DO_7 OFF",
                                  "Shape5=" + red, "Shape13=" + red}),
             QStringList());
    exchange(QStringLiteral("Command19")); // Read DI: the bench wires each output to its input
    QCOMPARE(driver_->mismatches({"Shape1=" + green, "Shape2=" + black, "Shape10=" + green}),
             QStringList());
}

void EndToEndTest::analogInputsAndOutputs() {
    connectToDevice();
    for (const char* button : {"Command11", "Command15", "Command76", "Command70"})
        exchange(QString::fromLatin1(button));
    // Volts and milliamperes of a bench that swings around mid-range.
    for (const char* box : {"Text15", "Text19", "Text67", "Text62"}) {
        bool isNumber = false;
        const double value = driver_->text(QString::fromLatin1(box)).toDouble(&isNumber);
        QVERIFY2(isNumber && value > 0 && value < 20, box);
    }
    // 1234 is 0x04D2, so the write to VO0 register 0x0014 is 01 06 00 14 04 D2, which the device
    // echoes.
    driver_->setText(QStringLiteral("Text58"), QStringLiteral("1234"));
    exchange(QStringLiteral("Command65")); // VO0 setup: the device echoes the write
    const QStringList history = driver_->historyLines();
    QCOMPARE(loggedHex(history.at(0)), loggedHex(history.at(1))); // newest first
    QVERIFY(loggedHex(history.at(0)).startsWith(u"0106001404D2"));
}

void EndToEndTest::automaticTestRunsOneCycle() {
    connectToDevice();
    driver_->click(QStringLiteral("Command7"));
    // The timer is held only after the click, so the test's ticks are the only steps and exactly
    // nine exchanges are counted.
    holdTimer(driver_->window.controls().Timer1);
    AutomaticTest& test = driver_->window.automaticTest();
    for (int step = 0; step < 9; ++step) // DO_0..DO_7 on, then the inputs read
        tick(test, &AutomaticTest::Timer1_Timer);
    QCOMPARE(driver_->receivedLines(), 9);
    // With each output wired to its input, every input lamp is green once all eight outputs are
    // on.
    for (const char* lamp :
         {"Shape1", "Shape2", "Shape4", "Shape3", "Shape12", "Shape11", "Shape9", "Shape10"})
        QCOMPARE(driver_->shown(QString::fromLatin1(lamp)), QString::number(kLampGreen));
    // A second click stops the test and puts the caption back.
    driver_->click(QStringLiteral("Command7"));
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Auto test"));
}

void EndToEndTest::outputRampRunsOneCycle() {
    connectToDevice();
    driver_->click(QStringLiteral("Command68"));
    holdTimer(driver_->window.controls().Timer2);
    AnalogSequences& sequences = driver_->window.analogSequences();
    for (int step = 0; step < 22; ++step) // VO0 and VO1 from 0 to 10000 mV
        tick(sequences, &AnalogSequences::Timer2_Timer);
    QCOMPARE(driver_->receivedLines(), 22);
    // The last write goes to register 0x18, VO1, with 0x2710, which is 10000 mV.
    QVERIFY(loggedHex(driver_->historyLines().constFirst()).startsWith(u"010600182710"));
    driver_->click(QStringLiteral("Command68"));
}

void EndToEndTest::analogAutoReadRunsOneCycle() {
    connectToDevice();
    driver_->click(QStringLiteral("Command83"));
    holdTimer(driver_->window.controls().Timer3);
    AnalogSequences& sequences = driver_->window.analogSequences();
    // Sixteen ticks give sixteen replies, one for each analog box checked below.
    for (int step = 0; step < 16; ++step)
        tick(sequences, &AnalogSequences::Timer3_Timer);
    QCOMPARE(driver_->receivedLines(), 16);
    for (const char* box :
         {"Text15", "Text16", "Text17", "Text18", "Text19", "Text20", "Text21", "Text22", "Text62",
          "Text63", "Text64", "Text65", "Text66", "Text67", "Text68", "Text69"})
        QVERIFY2(!driver_->text(QString::fromLatin1(box)).isEmpty(), box);
    // Clicking again stops the auto read.
    driver_->click(QStringLiteral("Command83"));
}

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
