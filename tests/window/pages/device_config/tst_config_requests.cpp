/*
 * Drives the configuration pages through a window connected to a test-side peer, and checks the
 * bytes each button sends, what the history log and Text13 show, and how replies change the page.
 * The fixture members driver_ and peer_ come from ConnectedWindowTest. peer_ reads what the window
 * wrote and can write replies itself. Where a test needs answers, a FakeNode on that peer is
 * called with serveOne after each click. Long writes are checked as fixed 39-byte frames, and two
 * data-driven tests share the check-box rows.
 */
#include "connected_window.h"
#include "fake_node.h"
#include "link/comm_port.h"
#include "modbus_bytes.h"
#include "window/connection/transmitter.h"
#include "window/pages/widgets/unread_mark.h"

#include <QTest>
#include <memory>

namespace {

// A long write as it goes out: the header with its CRC, the payload, zeros up to 39 bytes.
QByteArray longWrite(const char* headerHex, const char* payloadHex) {
    // withCrc turns the six header bytes into eight, so the payload starts at byte 8.
    // leftJustified then pads with zeros up to 39 but does not truncate, so a longer frame stays
    // as it is. For example, the bridge write is 8 + 30 = 38 bytes and gets one zero.
    QByteArray frame = withCrc(headerHex) + QByteArray::fromHex(payloadHex);
    return frame.leftJustified(39, '\0');
}

// Every check box that a write carries: the box, the read whose reply can grey it, that reply
// with every box greyed, the write, and the byte of the write that carries the box's state.
void addCheckBoxRows() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QByteArray>("greyingReply");
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("byte");
    // Byte offsets count from the frame start and the payload begins at byte 8. So Check1 at 14 is
    // payload byte 6, Check2 at 15 is payload byte 7 and Check3 at 17 is payload byte 9. In this
    // reply those three bytes hold 02, the greyed state.
    const QByteArray node =
        FakeNode::longReadReply(0x244, QByteArray::fromHex("0000ea60020502020202"));
    // After two leading bytes the table has four rows of seven bytes, each starting with 02. Each
    // enable box is a row's first byte: 8 + 2 = 10, then 17, 24 and 31, stepping by seven.
    const QByteArray bridge = FakeNode::longReadReply(0x248, QByteArray::fromHex("031c"
                                                                                 "02010400010002"
                                                                                 "02010400010002"
                                                                                 "02010400010002"
                                                                                 "02010400010002"));
    QTest::newRow("OTAA active") << "Check1"
                                 << "Command33" << node << "Command34" << 14;
    QTest::newRow("ADR active") << "Check2"
                                << "Command33" << node << "Command34" << 15;
    QTest::newRow("Tx Confirm") << "Check3"
                                << "Command33" << node << "Command34" << 17;
    QTest::newRow("Command1 enable") << "Check4"
                                     << "Command35" << bridge << "Command36" << 10;
    QTest::newRow("Command2 enable") << "Check5"
                                     << "Command35" << bridge << "Command36" << 17;
    QTest::newRow("Command3 enable") << "Check6"
                                     << "Command35" << bridge << "Command36" << 24;
    QTest::newRow("Command4 enable") << "Check7"
                                     << "Command35" << bridge << "Command36" << 31;
}

} // namespace

// The requests of the configuration pages on the wire, the device's settings echo, and a
// read / write / read-back of every value against a node played by the test.
class ConfigRequestsTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void framesOnTheWire_data();
    void framesOnTheWire();
    void settingsEchoReconnectsWithTheNewSettings_data();
    void settingsEchoReconnectsWithTheNewSettings();
    void deviceThatMovedStaysItselfWhenTheReconnectFails_data();
    void deviceThatMovedStaysItselfWhenTheReconnectFails();
    void onlyTheSettingsWritesOwnEchoSwitchesTheWindow();
    void rejectedSettingsWriteKeepsTheConnection();
    void credentialsWriteAndReadBack();
    void nodeParametersWriteAndReadBack();
    void bridgeTableWriteAndReadBack();
    void longWritesPadWithZeros_data();
    void longWritesPadWithZeros();
    void clickTogglesBetweenClearAndTicked_data();
    void clickTogglesBetweenClearAndTicked();
    void clickOnABoxGreyedByAReplyTicksIt_data();
    void clickOnABoxGreyedByAReplyTicksIt();
    void closedPortSendsNothing();
};

// loggedBytes is how much of the frame the history shows. For long writes that is the header and
// payload without the zero padding, e.g. 8 + 16 = 24 for appKey.
void ConfigRequestsTest::framesOnTheWire_data() {
    QTest::addColumn<QStringList>("typed"); // "control=text" set before the click
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("loggedBytes");

    // Each read is six header bytes plus the two that withCrc adds, so every read row expects 8
    // bytes and logs all of them.
    QTest::newRow("Get") << QStringList{} << "Command54" << withCrc("010300020001") << 8;
    QTest::newRow("Read Status") << QStringList{} << "Command56" << withCrc("010300030001") << 8;
    // Text4 is sent as hex digits that fill the high byte first: "5" becomes 05 00, "A" 0a 00,
    // "123" 12 03 and "1234" 12 34.
    QTest::newRow("Write Status 5")
        << QStringList{"Text4=5"} << "Command57" << withCrc("010600030500") << 8;
    QTest::newRow("Write Status A")
        << QStringList{"Text4=A"} << "Command57" << withCrc("010600030a00") << 8;
    QTest::newRow("Write Status FF")
        << QStringList{"Text4=FF"} << "Command57" << withCrc("01060003ff00") << 8;
    QTest::newRow("Write Status 123 sends 12 03")
        << QStringList{"Text4=123"} << "Command57" << withCrc("010600031203") << 8;
    QTest::newRow("Write Status 1234")
        << QStringList{"Text4=1234"} << "Command57" << withCrc("010600031234") << 8;
    // The first byte is Text14 padded to two digits and the second follows Combo1. The defaults
    // give 01 07, "02" at 9600 gives 02 03, and "5" at 2400 gives 05 01.
    QTest::newRow("Setup Baudrate defaults")
        << QStringList{} << "Command5" << withCrc("010600000107") << 8;
    QTest::newRow("Setup Baudrate 02 at 9600")
        << QStringList{"Text14=02", "Combo1=9600"} << "Command5" << withCrc("010600000203") << 8;
    QTest::newRow("Setup Baudrate 5 sent as 05 at 2400")
        << QStringList{"Text14=5", "Combo1=2400"} << "Command5" << withCrc("010600000501") << 8;
    QTest::newRow("Setup Configure 8n1")
        << QStringList{} << "Command8" << withCrc("010600010600") << 8;
    QTest::newRow("Setup Configure 7e2") << QStringList{"Combo6=7", "Combo7=e", "Combo8=2"}
                                         << "Command8" << withCrc("010600018600") << 8;
    QTest::newRow("devEui Read") << QStringList{} << "Command6" << withCrc("010302000001") << 8;
    QTest::newRow("appEui Read") << QStringList{} << "Command23" << withCrc("010302080001") << 8;
    QTest::newRow("appKey Read") << QStringList{} << "Command25" << withCrc("010302100001") << 8;
    QTest::newRow("nwkSKey Read") << QStringList{} << "Command27" << withCrc("010302200001") << 8;
    QTest::newRow("appSKey Read") << QStringList{} << "Command29" << withCrc("010302300001") << 8;
    QTest::newRow("devAddr Read") << QStringList{} << "Command31" << withCrc("010302400001") << 8;
    // Nothing is typed, so the payload is the value Text25 already holds; closedPortSendsNothing
    // finds the same value there.
    QTest::newRow("appEui Write") << QStringList{} << "Command24"
                                  << longWrite("010602080008", "3844913985441565") << 16;
    QTest::newRow("appKey Write") << QStringList{"Check8=1"} << "Command26"
                                  << longWrite("010602100010", "5A15942B8656DE70CF5A0A86B0A9ABA2")
                                  << 24;
    QTest::newRow("nwkSKey Write")
        << QStringList{"Check8=1"} << "Command28"
        << longWrite("010602200010", "C41CD46BDD04D9E8C3E45137C802FEF9") << 24;
    QTest::newRow("appSKey Write")
        << QStringList{"Check8=1"} << "Command30"
        << longWrite("010602300010", "3F626F3A5FDBC9CCB064D9A9F403E3C3") << 24;
    QTest::newRow("node parameters Read")
        << QStringList{} << "Command33" << withCrc("010302440001") << 8;
    QTest::newRow("node parameters Write")
        << QStringList{} << "Command34" << longWrite("010602440009", "0000EA60020501000201") << 18;
    // Text2 fills the first four payload bytes high byte first, so 16777216 becomes 01 00 00 00
    // where the default is 00 00 EA 60. The cleared Check1 and Check3 put 00 in payload bytes 6
    // and 9.
    QTest::newRow("node parameters Write, SHT3X, blank, all clear")
        << QStringList{"Text2=16777216", "Combo10(2)=Class A", "Combo12=SHT3X", "Check1=0",
                       "Check3=0"}
        << "Command34" << longWrite("010602440009", "01000000000300000200") << 18;
    // 1.5 and 2.5 both give 00 00 00 02, so a half rounds to the even neighbour. Check2=2 writes
    // 02 in payload byte 7.
    QTest::newRow("node parameters Write, 1.5 rounds to 2, blank item")
        << QStringList{"Text2=1.5", "Combo12=  ", "Check2=2"} << "Command34"
        << longWrite("010602440009", "00000002020201020201") << 18;
    QTest::newRow("node parameters Write, 2.5 rounds to 2")
        << QStringList{"Text2=2.5"} << "Command34"
        << longWrite("010602440009", "00000002020501000201") << 18;
    QTest::newRow("bridge Read") << QStringList{} << "Command35" << withCrc("010302480001") << 8;
    // The default table has the first two rows enabled (01) and the last two clear (00). Every row
    // ends in 01 04 00 01 00 02.
    QTest::newRow("bridge Write") << QStringList{} << "Command36"
                                  << longWrite("01060248001e", "031C"
                                                               "01010400010002"
                                                               "01010400010002"
                                                               "00010400010002"
                                                               "00010400010002")
                                  << 38;
    // Text32=1 turns the first row's middle bytes 00 01 into 01 00. Check6=2 puts 02 in the third
    // row's first byte, frame byte 24.
    QTest::newRow("bridge Write 115200 7e2, short address")
        << QStringList{"Combo11=115200", "Combo13=7", "Combo14=e",
                       "Combo15=2",      "Text32=1",  "Check6=2"}
        << "Command36"
        << longWrite("01060248001e", "073A"
                                     "01010401000002"
                                     "01010400010002"
                                     "02010400010002"
                                     "00010400010002")
        << 38;
    QTest::newRow("bridge Write 2400 5n1")
        << QStringList{"Combo11=2400", "Combo13=5"} << "Command36"
        << longWrite("01060248001e", "0110"
                                     "01010400010002"
                                     "01010400010002"
                                     "00010400010002"
                                     "00010400010002")
        << 38;
}

void ConfigRequestsTest::framesOnTheWire() {
    QFETCH(QStringList, typed);
    QFETCH(QString, button);
    QFETCH(QByteArray, wire);
    QFETCH(int, loggedBytes);
    // The "control=text" entries are applied before the click, so the frame reflects them.
    driver_->set(typed);
    driver_->click(button);
    // Reading exactly the expected size makes a longer or shorter frame fail here.
    QCOMPARE(peer_->read(int(wire.size())), wire);
    const QString logged = loggedHex(driver_->historyLines().first());
    // Only the first history line is compared, against the frame's first loggedBytes bytes in
    // upper-case hex.
    QCOMPARE(logged, QString::fromLatin1(wire.first(loggedBytes).toHex().toUpper()));
    // Text13 shows frame bytes 6 and 7, the two that withCrc appended to the header. For long
    // writes too these precede the payload, so the box always shows the header's CRC.
    QCOMPARE(driver_->text(QStringLiteral("Text13")),
             QString::fromLatin1(wire.mid(6, 2).toHex().toUpper()));
}

void ConfigRequestsTest::settingsEchoReconnectsWithTheNewSettings_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("deviceId");    // Text8 after the echo
    QTest::addColumn<QString>("settings");    // the port's settings after the echo
    QTest::addColumn<QByteArray>("nextRead"); // "Get" on the new line
    // Each write takes over only what it sent: the ID and baud rate, or the character format.
    QTest::newRow("Setup Baudrate") << "Command5"
                                    << "02"
                                    << "9600,n,8,1" << withCrc("020300020001");
    QTest::newRow("Setup Configure") << "Command8"
                                     << "01"
                                     << "115200,n,8,1" << withCrc("010300020001");
}

void ConfigRequestsTest::settingsEchoReconnectsWithTheNewSettings() {
    QFETCH(QString, button);
    QFETCH(QString, deviceId);
    QFETCH(QString, settings);
    QFETCH(QByteArray, nextRead);
    // Setup Baudrate sends this ID and baud rate. Setup Configure sends neither, so its row
    // expects ID 01 and 115200 to stay.
    driver_->setText(QStringLiteral("Text14"), QStringLiteral("2"));
    driver_->get<QComboBox>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("9600"));
    FakeNode node(*peer_);
    // Reading the model first leaves Text54 holding a value with no unread mark. The later check
    // then shows the reconnect keeps that value as this device's.
    driver_->click(QStringLiteral("Command54")); // the model, read from this device
    node.serveOne();
    QTRY_VERIFY(!unread_mark::isSet(driver_->get<QWidget>(QStringLiteral("Text54"))));
    driver_->click(button);
    // The FakeNode answers the write, which is what triggers the close and reopen at the new
    // settings.
    node.serveOne(); // echoes the write
    // Closed and opened once: the history is the one Connected line.
    QTRY_VERIFY(driver_->historyLines().first().endsWith(u" Connected"));
    QCOMPARE(driver_->historyLines().size(), 1);

    QVERIFY(driver_->portOpen());
    QCOMPARE(driver_->caption(QStringLiteral("Command1")), QStringLiteral("Disconnect"));
    QCOMPARE(driver_->text(QStringLiteral("Text8")), deviceId);
    // The port settings read as baud rate, parity, data bits and stop bits.
    QCOMPARE(driver_->window.controls().MSComm1->settings(), settings);
    QVERIFY2(driver_->status().contains(u"reconnected"), qPrintable(driver_->status()));

    // The same device at its new settings: what was read from it stays its own.
    QVERIFY(!unread_mark::isSet(driver_->get<QWidget>(QStringLiteral("Text54"))));

    // The new line works, with the new device ID.
    driver_->click(QStringLiteral("Command54"));
    // The next Get starts with the device ID now in Text8: 02 after Setup Baudrate, 01 after Setup
    // Configure.
    QCOMPARE(peer_->read(8), nextRead);
}

void ConfigRequestsTest::deviceThatMovedStaysItselfWhenTheReconnectFails_data() {
    QTest::addColumn<QString>("baud"); // chosen before connecting again
    QTest::addColumn<bool>("marked");
    QTest::newRow("the moved device, at its new settings") << "9600" << false;
    QTest::newRow("another baud rate: another device") << "19200" << true;
}

void ConfigRequestsTest::deviceThatMovedStaysItselfWhenTheReconnectFails() {
    QFETCH(QString, baud);
    QFETCH(bool, marked);
    auto* const model = driver_->get<QWidget>(QStringLiteral("Text54"));
    CommPort& port = *driver_->window.controls().MSComm1;
    FakeNode node(*peer_);
    driver_->click(QStringLiteral("Command54"));
    node.serveOne();
    QTRY_VERIFY(!unread_mark::isSet(model));

    // The device takes ID 02 at 9600 baud, but the port does not open again with them.
    driver_->setText(QStringLiteral("Text14"), QStringLiteral("2"));
    driver_->get<QComboBox>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("9600"));
    // The factory returns an empty transport, so the port cannot open again after the echo.
    port.useTransports([] { return std::unique_ptr<Transport>(); });
    driver_->click(QStringLiteral("Command5"));
    // The node still answers the write, so the window knows the device moved before the reopen
    // fails.
    node.serveOne();
    QTRY_VERIFY(driver_->status().contains(u"not opened"));
    QVERIFY(!driver_->portOpen());
    // Even with the port closed, the value read earlier is not marked unread.
    QVERIFY(!unread_mark::isSet(model));

    // LoopbackPeer on the port lets Command1 open it again at the baud rate picked in Combo2. 9600
    // is where the device moved, so Text54 stays unmarked; 19200 counts as another device and
    // marks it.
    LoopbackPeer line(port);
    driver_->get<QComboBox>(QStringLiteral("Combo2"))->setCurrentText(baud);
    driver_->click(QStringLiteral("Command1"));
    QVERIFY(driver_->portOpen());
    QCOMPARE(unread_mark::isSet(model), marked);
}

void ConfigRequestsTest::onlyTheSettingsWritesOwnEchoSwitchesTheWindow() {
    FakeNode node(*peer_);
    // The Setup Baudrate write goes out but never gets an echo.
    driver_->click(QStringLiteral("Command5")); // Setup Baudrate: 01, 115200
    QCOMPARE(peer_->read(8), withCrc("010600000107"));
    QTest::qWait(1100); // the device never confirms
    // The technician changes the device's settings on the page but does not send them.
    driver_->setText(QStringLiteral("Text14"), QStringLiteral("2A"));
    driver_->get<QComboBox>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("9600"));
    driver_->setText(QStringLiteral("Text4"), QStringLiteral("1"));
    // The node answers only Write Status. That reply must not count as the earlier write's echo,
    // so Text8 stays 01 and the port keeps 115200,n,8,1.
    driver_->click(QStringLiteral("Command57")); // Write Status
    node.serveOne();
    QVERIFY(driver_->waitForReceivedLines(1));
    // The short wait gives any reconnect a chance to show before the checks.
    QTest::qWait(50);
    QVERIFY(driver_->portOpen());
    QCOMPARE(driver_->text(QStringLiteral("Text8")), QStringLiteral("01"));
    QCOMPARE(driver_->window.controls().MSComm1->settings(), QStringLiteral("115200,n,8,1"));
    QCOMPARE(driver_->historyLines().size(), 4); // Connected, two requests, the echo
}

void ConfigRequestsTest::rejectedSettingsWriteKeepsTheConnection() {
    driver_->setText(QStringLiteral("Text14"), QStringLiteral("02"));
    driver_->get<QComboBox>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("9600"));
    driver_->click(QStringLiteral("Command5"));
    // The 8-byte write is drained first, so the reply that follows is the only thing on the line.
    peer_->read(8);
    // The node rejects the write instead of echoing it, so the ID and baud rate typed on the page
    // must not be taken over.
    peer_->write(withCrc("018602"));
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(driver_->text(QStringLiteral("Text8")), QStringLiteral("01"));
    QCOMPARE(driver_->window.controls().MSComm1->settings(), QStringLiteral("115200,n,8,1"));
    QVERIFY(driver_->portOpen());
}

void ConfigRequestsTest::credentialsWriteAndReadBack() {
    FakeNode node(*peer_);
    // Check8 is clicked once for all rows; framesOnTheWire sets it to 1 before the key writes.
    driver_->click(QStringLiteral("Check8"));
    // Each row holds the box, its write button, its read button and the value that must come back:
    // 16 hex digits for appEui, 32 for the keys.
    const std::tuple<const char*, const char*, const char*, const char*> rows[] = {
        {"Text25", "Command24", "Command23", "0102030405060708"},
        {"Text26", "Command26", "Command25", "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF"},
        {"Text27", "Command28", "Command27", "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF"},
        {"Text28", "Command30", "Command29", "C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF"}};
    for (const auto& [box, write, read, value] : rows) {
        driver_->setText(QString::fromLatin1(box), QString::fromLatin1(value));
        driver_->click(QString::fromLatin1(write));
        node.serveOne();
        // Overwriting the box with "00" means the value that reappears can only have come from the
        // node's reply.
        driver_->setText(QString::fromLatin1(box), QStringLiteral("00"));
        driver_->click(QString::fromLatin1(read));
        QCOMPARE(driver_->text(QString::fromLatin1(box)), QString()); // emptied by the read
        node.serveOne();
        // QTRY_COMPARE polls, because the reply is handled after serveOne returns.
        QTRY_COMPARE(driver_->text(QString::fromLatin1(box)), QString::fromLatin1(value));
    }
    // devEui and devAddr are read-only here: the node's values arrive in their boxes.
    driver_->click(QStringLiteral("Command6"));
    node.serveOne();
    QTRY_COMPARE(driver_->text(QStringLiteral("Text24")), QStringLiteral("0000000000000000"));
    QCOMPARE(driver_->text(QStringLiteral("Label41")), QStringLiteral("16"));
}

void ConfigRequestsTest::nodeParametersWriteAndReadBack() {
    FakeNode node(*peer_);
    const QStringList values = {"Text2=86400000", "Combo10(2)=Class A", "Combo12=CT_55A",
                                "Check1=0",       "Check2=1",           "Check3=2"};
    // Every control gets a value that differs from the one set before the read, so the read must
    // restore each of them.
    driver_->set(values);
    driver_->click(QStringLiteral("Command34"));
    node.serveOne();
    driver_->set(
        {"Text2=1", "Combo10(2)=Class C", "Combo12=AI-8", "Check1=1", "Check2=0", "Check3=0"});
    driver_->click(QStringLiteral("Command33"));
    // The read clears Text2 at once, before any reply arrives.
    QCOMPARE(driver_->text(QStringLiteral("Text2")), QString());
    node.serveOne();
    // Two received lines: the write's reply and the read's.
    QVERIFY(driver_->waitForReceivedLines(2));
    // The list names the controls that do not show again what values set, and it is joined into
    // the failure message.
    const QStringList wrong = driver_->mismatches(values);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
}

void ConfigRequestsTest::bridgeTableWriteAndReadBack() {
    FakeNode node(*peer_);
    driver_->get<QComboBox>(QStringLiteral("Combo11"))->setCurrentText(QStringLiteral("38400"));
    driver_->get<QComboBox>(QStringLiteral("Combo14"))->setCurrentText(QStringLiteral("o"));
    driver_->setText(QStringLiteral("Text45"), QStringLiteral("F7"));
    driver_->setText(QStringLiteral("Text42"), QStringLiteral("00A0"));
    // Check7's state after the click is recorded rather than assumed, since this test does not set
    // its starting state.
    driver_->click(QStringLiteral("Check7"));
    const QString checkState = driver_->shown(QStringLiteral("Check7"));
    driver_->click(QStringLiteral("Command36"));
    node.serveOne();

    // Each written control is changed before the read, so only the reply can bring the written
    // values back.
    driver_->get<QComboBox>(QStringLiteral("Combo11"))->setCurrentText(QStringLiteral("2400"));
    driver_->get<QComboBox>(QStringLiteral("Combo14"))->setCurrentText(QStringLiteral("n"));
    driver_->setText(QStringLiteral("Text45"), QStringLiteral("01"));
    driver_->setText(QStringLiteral("Text42"), QStringLiteral("0002"));
    driver_->click(QStringLiteral("Command35"));
    node.serveOne();
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(driver_->shown(QStringLiteral("Combo11")), QStringLiteral("38400"));
    QCOMPARE(driver_->shown(QStringLiteral("Combo14")), QStringLiteral("o"));
    QCOMPARE(driver_->shown(QStringLiteral("Text45")), QStringLiteral("F7"));
    QCOMPARE(driver_->shown(QStringLiteral("Text42")), QStringLiteral("00A0"));
    QCOMPARE(driver_->shown(QStringLiteral("Check7")), checkState);
}

void ConfigRequestsTest::longWritesPadWithZeros_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    // In every row the earlier write is longer than the later one: appKey is 24 bytes and the
    // bridge table 38.
    QTest::addColumn<int>("length"); // the later write's header and payload
    QTest::newRow("appEui after appKey") << "Command26"
                                         << "Command24" << 16;
    QTest::newRow("node parameters after bridge table") << "Command36"
                                                        << "Command34" << 18;
    QTest::newRow("appKey after bridge table") << "Command36"
                                               << "Command26" << 24;
}

void ConfigRequestsTest::longWritesPadWithZeros() {
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QFETCH(int, length);
    // For appEui after appKey this is 39 - 16 = 23 zeros.
    const QByteArray zeros(39 - length, '\0');
    driver_->click(earlier);
    const QByteArray before = peer_->read(39);
    QCOMPARE(before.size(), 39);
    QVERIFY(before.mid(length) != zeros); // the earlier write leaves bytes there to forget
    driver_->click(later);
    const QByteArray frame = peer_->read(39);
    QCOMPARE(frame.size(), 39);
    // Bytes from length up to 38 must be zero, not left over from the earlier frame.
    QCOMPARE(frame.mid(length), zeros);
}

void ConfigRequestsTest::clickTogglesBetweenClearAndTicked_data() {
    addCheckBoxRows();
}

void ConfigRequestsTest::clickTogglesBetweenClearAndTicked() {
    QFETCH(QString, box);
    QFETCH(QString, write);
    QFETCH(int, byte);
    // Starting at 0 means the first click ticks the box.
    driver_->set(box, QStringLiteral("0"));
    // The state goes 0 → 1 → 0 → 1, and each step is checked both on the page and in the write's
    // byte.
    for (const int code : {1, 0, 1}) {
        driver_->click(box);
        QCOMPARE(driver_->shown(box), QString::number(code));
        driver_->click(write);
        const QByteArray frame = peer_->read(39);
        QCOMPARE(frame.size(), 39);
        // The byte holds the same code the box shows: 1 ticked, 0 clear.
        QCOMPARE(int(frame.at(byte)), code);
    }
}

void ConfigRequestsTest::clickOnABoxGreyedByAReplyTicksIt_data() {
    addCheckBoxRows();
}

void ConfigRequestsTest::clickOnABoxGreyedByAReplyTicksIt() {
    QFETCH(QString, box);
    QFETCH(QString, read);
    QFETCH(QByteArray, greyingReply);
    QFETCH(QString, write);
    QFETCH(int, byte);
    // The read's 8 bytes are drained, then the greying reply is written directly, so the box shows
    // 2.
    driver_->click(read);
    QCOMPARE(peer_->read(8).size(), 8);
    peer_->write(greyingReply);
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(driver_->shown(box), QStringLiteral("2"));
    // From the greyed state 2, one click goes to 1, not to 0.
    driver_->click(box);
    QCOMPARE(driver_->shown(box), QStringLiteral("1"));
    driver_->click(write);
    const QByteArray frame = peer_->read(39);
    QCOMPARE(frame.size(), 39);
    QCOMPARE(int(frame.at(byte)), 1);
}

void ConfigRequestsTest::closedPortSendsNothing() {
    // The fixture starts connected, so Command1 disconnects.
    driver_->click(QStringLiteral("Command1"));
    // The history is kept so the check can prove no click added a line.
    const QString history = driver_->text(QStringLiteral("Text1"));
    for (const char* button :
         {"Command54", "Command56", "Command57", "Command5", "Command8", "Command6", "Command24",
          "Command33", "Command34", "Command35", "Command36"})
        driver_->click(QString::fromLatin1(button));
    // readFor(50) waits 50 ms, and nothing may arrive in that time.
    QCOMPARE(peer_->readFor(50), QByteArray());
    QCOMPARE(driver_->text(QStringLiteral("Text1")), history);
    // The page fields keep the values they had, so none of these clicks cleared a box the way a
    // read does on an open port.
    QCOMPARE(driver_->text(QStringLiteral("Text10")), QStringLiteral("0004"));
    QCOMPARE(driver_->text(QStringLiteral("Text25")), QStringLiteral("3844913985441565"));
}

QTEST_MAIN(ConfigRequestsTest)
#include "tst_config_requests.moc"
