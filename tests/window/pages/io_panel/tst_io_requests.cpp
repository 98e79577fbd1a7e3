/*
 * Tests the I/O panel through a window connected to a peer port end, using driver_ and peer_ from
 * ConnectedWindowTest. Each button must put one exact 8-byte Modbus frame on the wire and update
 * the shared value box Text23, the address box Text10 and Text13. Output buttons toggle their coil
 * between FF00 and 0000, flipping caption and lamp, and analog read buttons read one register and
 * show the decoded answer. Rows list which requests stop the automatic test run by Timer1 and
 * which output values are refused with nothing sent. After Command1, no button sends or changes
 * anything.
 */
#include "connected_window.h"
#include "device/io_decoders.h"
#include "modbus_bytes.h"
#include "window/connection/transmitter.h"
#include "window/pages/widgets/lamp.h"

#include <QTest>
#include <QTimer>
#include <memory>

// The I/O panel's requests on the wire, the toggle rule of the outputs, and which requests stop
// a running automatic test.
class IoRequestsTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void framesOnTheWire_data();
    void framesOnTheWire();
    void everyOutputTogglesItsOwnCoil_data();
    void everyOutputTogglesItsOwnCoil();
    void everyAnalogChannelReadsItsRegister_data();
    void everyAnalogChannelReadsItsRegister();
    void whoStopsTheAutomaticTest_data();
    void whoStopsTheAutomaticTest();
    void refusedOutputValue_data();
    void refusedOutputValue();
    void closedPortChangesNothing();

private:
    void startAutomaticTest();
};

// Command7 starts the automatic test: Timer1 runs and the button offers "Stop test".
void IoRequestsTest::startAutomaticTest() {
    driver_->click(QStringLiteral("Command7"));
    QVERIFY(driver_->window.controls().Timer1->isActive());
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Stop test"));
}

void IoRequestsTest::framesOnTheWire_data() {
    QTest::addColumn<QString>("box"); // a value box to fill first, or empty
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("shared"); // what the shared value box then holds

    // Reads send function 03 for one register at the given address, here 0x001C, and leave "00000"
    // in Text23.
    QTest::newRow("Read DI") << ""
                             << ""
                             << "Command19" << QByteArray::fromHex("0103001c000145cc") << "00000";
    QTest::newRow("Read DO") << ""
                             << ""
                             << "Command55" << QByteArray::fromHex("01030020000185c0") << "00000";
    // A first click on an output writes FF00 to its coil with function 05, DO_0 at 0x0020 and DO_7
    // at 0x0027; Text23 then shows FF00.
    QTest::newRow("DO_0 switched on")
        << ""
        << ""
        << "Command21" << QByteArray::fromHex("01050020ff008df0") << "FF00";
    QTest::newRow("DO_7 switched on")
        << ""
        << ""
        << "Command80" << QByteArray::fromHex("01050027ff003c31") << "FF00";
    QTest::newRow("V_0") << ""
                         << ""
                         << "Command11" << QByteArray::fromHex("010300040001c5cb") << "00000";
    QTest::newRow("V_4") << ""
                         << ""
                         << "Command78" << QByteArray::fromHex("010300640001c5d5") << "00000";
    QTest::newRow("V_6") << ""
                         << ""
                         << "Command76" << QByteArray::fromHex("0103006c00014417") << "00000";
    // Setups write one register with function 06: VO0 at 0x0014, AO0 at 0x0015, VO1 at 0x0018 and
    // AO1 at 0x0019. Here 1500 is 0x05DC, and Text23 shows the value in four hex digits.
    QTest::newRow("Setup VO0 1500")
        << "Text58"
        << "1500"
        << "Command65" << QByteArray::fromHex("0106001405dccb07") << "05DC";
    QTest::newRow("Setup AO0 12000")
        << "Text59"
        << "12000"
        << "Command66" << QByteArray::fromHex("010600152ee08426") << "2EE0";
    QTest::newRow("Setup VO1 10000")
        << "Text57"
        << "10000"
        << "Command64" << QByteArray::fromHex("01060018271013f1") << "2710";
    QTest::newRow("Setup VO0 0") << "Text58"
                                 << "0"
                                 << "Command65" << QByteArray::fromHex("010600140000c9ce")
                                 << "0000";
    // The AO1 values check the byte order across the byte boundary: 255 is 00 FF and 256 is 01 00.
    QTest::newRow("Setup AO1 5") << "Text60"
                                 << "5"
                                 << "Command67" << withCrc("010600190005") << "0005";
    QTest::newRow("Setup AO1 255") << "Text60"
                                   << "255"
                                   << "Command67" << withCrc("0106001900ff") << "00FF";
    QTest::newRow("Setup AO1 256") << "Text60"
                                   << "256"
                                   << "Command67" << withCrc("010600190100") << "0100";
    QTest::newRow("Setup AO1 4096") << "Text60"
                                    << "4096"
                                    << "Command67" << withCrc("010600191000") << "1000";
    // A decimal with a zero fraction counts as whole and sends the same frame as 1500.
    QTest::newRow("Setup VO0 1500.0 is whole")
        << "Text58"
        << "1500.0"
        << "Command65" << QByteArray::fromHex("0106001405dccb07") << "05DC";
    // 20000, the top of the AO range, is accepted; 20001 is refused further down.
    QTest::newRow("Setup AO0 20000") << "Text59"
                                     << "20000"
                                     << "Command66" << withCrc("010600154e20") << "4E20";
}

void IoRequestsTest::framesOnTheWire() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, button);
    QFETCH(QByteArray, wire);
    QFETCH(QString, shared);
    if (!box.isEmpty())
        driver_->setText(box, value);
    driver_->click(button);
    // Each request here is 8 bytes: address, function, two register bytes, two value bytes and the
    // CRC.
    QCOMPARE(peer_->read(8), wire);
    QCOMPARE(driver_->text(QStringLiteral("Text23")), shared);
    // Text10 shows bytes 2 and 3, the register or coil, in upper-case hex, except that the window
    // writes 006C in lower case.
    QCOMPARE(driver_->text(QStringLiteral("Text10")),
             QString::fromLatin1(wire.mid(2, 2).toHex())
                 .toUpper()
                 .replace(QStringLiteral("006C"), QStringLiteral("006c")));
    // Text13 shows the frame's last two bytes, its CRC, in upper-case hex.
    QCOMPARE(driver_->text(QStringLiteral("Text13")),
             QString::fromLatin1(wire.mid(6, 2).toHex().toUpper()));
}

void IoRequestsTest::everyOutputTogglesItsOwnCoil_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("coil");
    const char* const rows[][3] = {
        {"Command21", "Shape5", "DO_0"},  {"Command22", "Shape6", "DO_1"},
        {"Command10", "Shape7", "DO_2"},  {"Command9", "Shape8", "DO_3"},
        {"Command82", "Shape16", "DO_4"}, {"Command81", "Shape15", "DO_5"},
        {"Command79", "Shape14", "DO_6"}, {"Command80", "Shape13", "DO_7"}};
    // Coils run from 0x20 for DO_0 to 0x27 for DO_7 in row order, while the button and lamp names
    // follow no such order.
    int coil = 0x20;
    for (const auto& row : rows)
        QTest::newRow(row[2]) << row[0] << row[1] << row[2] << coil++;
}

void IoRequestsTest::everyOutputTogglesItsOwnCoil() {
    QFETCH(QString, button);
    QFETCH(QString, lamp);
    QFETCH(QString, output);
    QFETCH(int, coil);
    // number(coil, 16) gives two digits for 0x20..0x27, so DO_4 gives "010500" + "24" + "ff00",
    // and withCrc appends the CRC.
    auto expected = [coil](const char* value) {
        return withCrc(QByteArray("010500").append(QByteArray::number(coil, 16)).append(value));
    };
    // The first click switches on, with FF00, a caption offering OFF and a red lamp; the second
    // switches off, with 0000, a caption offering ON and a black lamp.
    driver_->click(button);
    QCOMPARE(peer_->read(8), expected("ff00"));
    QCOMPARE(driver_->caption(button), output + QStringLiteral(" OFF"));
    QCOMPARE(driver_->get<Lamp>(lamp)->fillColor(), kLampRed);
    driver_->click(button);
    QCOMPARE(peer_->read(8), expected("0000"));
    QCOMPARE(driver_->caption(button), output + QStringLiteral(" ON"));
    QCOMPARE(driver_->get<Lamp>(lamp)->fillColor(), kLampBlack);
}

void IoRequestsTest::everyAnalogChannelReadsItsRegister_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("box"); // the box that the answer goes into
    // V_0..V_3 read from 0004 upward in steps of four, I_0..I_3 from 0005, V_4..V_7 from 0064 and
    // I_4..I_7 from 0065; 006c and 006d are written in lower case, as the window shows them in
    // Text10.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"Command11", "0004", "Text15"}, {"Command12", "0008", "Text16"},
        {"Command13", "000C", "Text17"}, {"Command14", "0010", "Text18"},
        {"Command15", "0005", "Text19"}, {"Command16", "0009", "Text20"},
        {"Command17", "000D", "Text21"}, {"Command18", "0011", "Text22"},
        {"Command78", "0064", "Text69"}, {"Command77", "0068", "Text68"},
        {"Command76", "006c", "Text67"}, {"Command75", "0070", "Text66"},
        {"Command73", "0065", "Text65"}, {"Command72", "0069", "Text64"},
        {"Command71", "006d", "Text63"}, {"Command70", "0071", "Text62"}};
    for (const auto& [button, address, box] : rows)
        QTest::newRow(button) << button << address << box;
}

void IoRequestsTest::everyAnalogChannelReadsItsRegister() {
    QFETCH(QString, button);
    QFETCH(QString, address);
    QFETCH(QString, box);
    driver_->click(button);
    QCOMPARE(peer_->read(8), withCrc(("0103" + address + "0001").toLatin1().constData()));
    QCOMPARE(driver_->text(QStringLiteral("Text10")), address);
    // The reply carries one register, 0x0BB8 = 3000: the channel's box shows io_decoders' text for
    // it, and Text23 the raw number in decimal.
    peer_->write(withCrc("0103020BB8"));
    QTRY_COMPARE(driver_->text(box), io_decoders::analogText(3000));
    QCOMPARE(driver_->text(QStringLiteral("Text23")), QStringLiteral("3000"));
}

void IoRequestsTest::whoStopsTheAutomaticTest_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stops");
    // In these rows, output toggles, setups, DI and DO reads and the listed writes stop the test;
    // analog, status and credential reads and Auto VO/AO leave it running.
    QTest::newRow("a DO toggle") << "Command82" << true;
    QTest::newRow("Read DI") << "Command19" << true;
    QTest::newRow("Read DO") << "Command55" << true;
    QTest::newRow("Setup VO0") << "Command65" << true;
    QTest::newRow("Setup AO1") << "Command67" << true;
    QTest::newRow("an analog read") << "Command71" << false;
    QTest::newRow("Write Status") << "Command57" << true;
    QTest::newRow("Read Status") << "Command56" << false;
    QTest::newRow("a credential write") << "Command24" << true;
    QTest::newRow("a credential read") << "Command23" << false;
    QTest::newRow("bridge table write") << "Command36" << true;
    QTest::newRow("Auto VO/AO") << "Command68" << false;
}

void IoRequestsTest::whoStopsTheAutomaticTest() {
    QFETCH(QString, button);
    QFETCH(bool, stops);
    driver_->setText(QStringLiteral("Text4"), QStringLiteral("1"));
    startAutomaticTest();
    // One tick of the test switches DO_0 on, so its button now offers OFF.
    driver_->window.automaticTest().Timer1_Timer(); // DO_0 switched on by the test
    QCOMPARE(driver_->caption(QStringLiteral("Command21")), QStringLiteral("DO_0 OFF"));
    driver_->click(button);
    // A stopping request halts Timer1 and returns the button to "Auto test".
    QCOMPARE(driver_->window.controls().Timer1->isActive(), !stops);
    QCOMPARE(driver_->caption(QStringLiteral("Command7")),
             stops ? QStringLiteral("Auto test") : QStringLiteral("Stop test"));
    // Stopping by another request leaves the outputs' captions as the test left them.
    QCOMPARE(driver_->caption(QStringLiteral("Command21")), QStringLiteral("DO_0 OFF"));
}

void IoRequestsTest::refusedOutputValue_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("says"); // part of the status bar's refusal
    struct Row {
        const char* tag;
        const char* box;
        const char* button;
        const char* value;
        const char* says;
    };
    // VO values are whole millivolts 0..10000 and AO values whole microamperes 0..20000. A
    // fraction is refused with a unit hint even when it would round to a whole number (1500.4).
    // For 65536 only the start of the message is checked.
    static const Row rows[] = {
        {"VO0 above 10000", "Text58", "Command65", "10001",
         "VO0 \"10001\" refused: enter whole millivolts 0..10000"},
        {"VO1 above 10000", "Text57", "Command64", "10001",
         "VO1 \"10001\" refused: enter whole millivolts 0..10000"},
        {"AO0 above 20000", "Text59", "Command66", "20001",
         "AO0 \"20001\" refused: enter whole microamperes 0..20000"},
        {"AO1 above 20000", "Text60", "Command67", "20001",
         "AO1 \"20001\" refused: enter whole microamperes 0..20000"},
        {"VO0 above 65535", "Text58", "Command65", "65536", "VO0 \"65536\" refused"},
        {"VO0 in volts", "Text58", "Command65", "1.5",
         "VO0 \"1.5\" refused: VO0 is in mV: 1500 means 1.5 V;"},
        {"VO1 half a millivolt", "Text57", "Command64", "1500.5", "VO1 is in mV: 1500 means 1.5 V"},
        {"VO0 a fraction that rounds to a whole", "Text58", "Command65", "1500.4",
         "VO0 is in mV: 1500 means 1.5 V"},
        {"AO0 in milliamperes", "Text59", "Command66", "1.5",
         "AO0 \"1.5\" refused: AO0 is in µA: 1500 means 1.5 mA;"},
        {"AO1 in milliamperes", "Text60", "Command67", "12.5", "AO1 is in µA: 1500 means 1.5 mA"},
        {"AO0 a fraction above 65535", "Text59", "Command66", "65535.5",
         "AO0 is in µA: 1500 means 1.5 mA"},
        {"AO0 not a number", "Text59", "Command66", "1.5V",
         "AO0 \"1.5V\" refused: enter whole microamperes 0..20000"},
        {"AO0 empty", "Text59", "Command66", "",
         "AO0 \"\" refused: enter whole microamperes 0..20000"},
        {"AO0 negative", "Text59", "Command66", "-1",
         "AO0 \"-1\" refused: enter whole microamperes 0..20000"},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.tag) << QString::fromUtf8(r.box) << QString::fromUtf8(r.button)
                             << QString::fromUtf8(r.value) << QString::fromUtf8(r.says);
    }
}

void IoRequestsTest::refusedOutputValue() {
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, value);
    QFETCH(QString, says);
    // The test is started first, so the refusal is seen to leave Timer1 running.
    startAutomaticTest();
    driver_->setText(box, value);
    driver_->click(button);
    // Nothing reaches the peer within 30 ms, and Text23 keeps its read value "00000".
    QCOMPARE(peer_->readFor(30), QByteArray());
    QVERIFY2(driver_->status().contains(says), qPrintable(driver_->status()));
    QVERIFY(driver_->status().endsWith(u"nothing was sent"));
    QVERIFY(driver_->window.controls().Timer1->isActive());
    QCOMPARE(driver_->text(QStringLiteral("Text23")), QStringLiteral("00000"));
}

void IoRequestsTest::closedPortChangesNothing() {
    // After Command1, the clicks cover an output, the DI, DO and V_0 reads, a setup and the three
    // sequence buttons.
    driver_->click(QStringLiteral("Command1"));
    for (const char* button : {"Command21", "Command19", "Command55", "Command11", "Command65",
                               "Command7", "Command68", "Command83"})
        driver_->click(QString::fromLatin1(button));
    QCOMPARE(peer_->readFor(30), QByteArray());
    QCOMPARE(driver_->caption(QStringLiteral("Command21")), QStringLiteral("DO_0 ON"));
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Auto test"));
    QCOMPARE(driver_->caption(QStringLiteral("Command68")), QStringLiteral("Auto VO/AO"));
    QCOMPARE(driver_->caption(QStringLiteral("Command83")), QStringLiteral("AI Auto read"));
    // None of the clicks touched Text10 or Text13: the address box still reads 0004 and the CRC
    // box is empty.
    QCOMPARE(driver_->text(QStringLiteral("Text10")), QStringLiteral("0004"));
    QCOMPARE(driver_->text(QStringLiteral("Text13")), QString());
    QCOMPARE(driver_->get<Lamp>(QStringLiteral("Shape5"))->fillColor(), kLampBlack);
}

QTEST_MAIN(IoRequestsTest)
#include "tst_io_requests.moc"
