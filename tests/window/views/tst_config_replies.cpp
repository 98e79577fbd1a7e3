/*
 * Checks that identity and configuration replies are decoded into the window's controls. Each data
 * row names a read button, the reply the device sends and the texts expected afterwards.
 * replyDecoding clicks the button, takes the 8-byte request off the peer, writes the reply, waits
 * for its log line and compares the controls. The other slots cover exception replies, corrupt or
 * foreign replies that must leave the boxes untouched, and the unread mark as the connection and
 * device ID change. driver_ and peer_ come from the ConnectedWindowTest fixture.
 */
#include "connected_window.h"
#include "fake_node.h"
#include "modbus_bytes.h"
#include "window/pages/widgets/unread_mark.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// Both helpers pass the hex data to FakeNode::longReadReply and differ only in the block number,
// 0x244 for node parameters and 0x248 for the bridge table.
QByteArray nodeReply(const char* dataHex) {
    return FakeNode::longReadReply(0x244, QByteArray::fromHex(dataHex));
}

QByteArray bridgeReply(const char* dataHex) {
    return FakeNode::longReadReply(0x248, QByteArray::fromHex(dataHex));
}

// Four 7-byte rows, each 14 hex digits. The first two rows start with 01 and the last two with 00,
// so only the first two rows' check boxes are expected set. The 9600 8n1 row puts "031c" in front
// of them.
const char* const kDefaultBridgeRows = "01010400010002"
                                       "01010400010002"
                                       "00010400010002"
                                       "00010400010002";

} // namespace

// Replies to the identity and configuration reads, as a device sends them, decoded into the
// window; each row clicks the read button, answers it, and checks what the window then shows.
class ConfigRepliesTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void replyDecoding_data();
    void replyDecoding();
    void exceptionReplyIsLoggedAndDoesNotSpoilTheNext();
    void spoiltOrForeignRepliesAreLoggedButNotDecoded_data();
    void spoiltOrForeignRepliesAreLoggedButNotDecoded();
    void boxesNotReadFromThisDeviceAreMarked();
};

void ConfigRepliesTest::replyDecoding_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("reply");
    // The part before '=' is passed to driver_->shown, and replyDecoding splits on it the same
    // way.
    QTest::addColumn<QStringList>("expected"); // "control=what it shows"

    // The two status bytes appear twice: Text3 shows the high byte in hex, and Text23 shows the
    // whole word in decimal. 0x0100 gives "1" and 256; 0xAB12 gives "AB" and 171*256+18 = 43794.
    QTest::newRow("status 0100") << "Command56" << withCrc("0103020100")
                                 << QStringList{"Text3=1", "Text23=256"};
    QTest::newRow("status AB12") << "Command56" << withCrc("010302ab12")
                                 << QStringList{"Text3=AB", "Text23=43794"};
    QTest::newRow("status 0000") << "Command56" << withCrc("0103020000") << QStringList{"Text3=0"};
    // The first data byte picks the model. The second byte only matters for model 0x10, where it
    // adds a region. An unknown model or region clears Text54.
    QTest::newRow("model 0A") << "Command54" << withCrc("0103020a00")
                              << QStringList{"Text54=ESP32-Brelin_8DI_8DO_8AI_300V"};
    QTest::newRow("model 01") << "Command54" << withCrc("0103020100")
                              << QStringList{"Text54=QX-310V1 AI"};
    QTest::newRow("model 10, region 5") << "Command54" << withCrc("0103021005")
                                        << QStringList{"Text54=Halvor-MultiDevice REGION_EU868"};
    QTest::newRow("model 10, region 9")
        << "Command54" << withCrc("0103021009")
        << QStringList{"Text54=Halvor-MultiDevice REGION_US915_HYBRID"};
    QTest::newRow("model 10, region 0A unknown")
        << "Command54" << withCrc("010302100a") << QStringList{"Text54="};
    QTest::newRow("model 0B unknown")
        << "Command54" << withCrc("0103020b00") << QStringList{"Text54="};

    // The first four data bytes are the period: 0x0000EA60 = 60000. The next six bytes, 02 05 01
    // 00 02 01, set the class combo, the category combo, Check1, Check2, Text6 and Check3 in that
    // order.
    QTest::newRow("node parameters")
        << "Command33" << nodeReply("0000ea60020501000201")
        << QStringList{"Text2=60000", "Combo10(2)=Class C", "Combo12=Modbus RTU",
                       "Check1=1",    "Check2=0",           "Text6=2",
                       "Check3=1"};
    // 0x000186A0 = 100000. The rest give class 01 as Class B, category 03 as SHT3X and 0xFF as
    // Text6=255.
    QTest::newRow("node parameters, other values")
        << "Command33" << nodeReply("000186a001030201ff00")
        << QStringList{"Text2=100000", "Combo10(2)=Class B", "Combo12=SHT3X", "Check1=2",
                       "Check2=1",     "Text6=255",          "Check3=0"};
    QTest::newRow("node category 0")
        << "Command33" << nodeReply("00000001020001000201") << QStringList{"Combo12=2DI2DO"};
    QTest::newRow("node category 2, the blank item")
        << "Command33" << nodeReply("00000001020201000201") << QStringList{"Combo12=  "};
    QTest::newRow("node category 6 selects the first item")
        << "Command33" << nodeReply("00000001020601000201") << QStringList{"Combo12=Modbus RTU"};
    // The period is shown as unsigned, so 0xFFFFFFFF gives 4294967295 and not -1.
    QTest::newRow("node period 2^32 - 1 shown unsigned")
        << "Command33" << nodeReply("ffffffff020501000201") << QStringList{"Text2=4294967295"};
    // Out-of-range codes are expected to leave the class combo and the checks showing the same as
    // in the first node row.
    QTest::newRow("node class 3 and check 7 do not exist")
        << "Command33" << nodeReply("00000001030507070207")
        << QStringList{"Combo10(2)=Class C", "Check1=1", "Check2=0", "Check3=1"};
    // Only the period gets data here: 0x00EA = 234. The other listed controls are expected at the
    // same values as in the first node row.
    QTest::newRow("node reply of two data bytes")
        << "Command33" << nodeReply("00ea")
        << QStringList{"Text2=234", "Combo10(2)=Class C", "Text6=2", "Check3=1"};
    // A reply with no data bytes zeroes the period but leaves Text6 at 2.
    QTest::newRow("node reply without data")
        << "Command33" << withCrc("010302024400") << QStringList{"Text2=0", "Text6=2"};

    // The first byte is the baud code (03 for 9600) and the second the frame code (1C for 8n1).
    // The rows follow: enable flag, one byte, one byte, two bytes, two bytes. For example, 01 01
    // 04 0001 0002 fills Check4, Text30, Text31, Text32 and Text33.
    QTest::newRow("bridge 9600 8n1")
        << "Command35" << bridgeReply(QByteArray("031c").append(kDefaultBridgeRows).constData())
        << QStringList{"Combo11=9600", "Combo13=8", "Combo14=n",   "Combo15=1",   "Check4=1",
                       "Text30=01",    "Text31=04", "Text32=0001", "Text33=0002", "Check6=0"};
    // Rows after the first fill their boxes in descending order. The second row, 02 0A 03 000A
    // 0001, lands in Check5, Text37, Text36, Text35 and Text34.
    QTest::newRow("bridge 115200 8o2, rows")
        << "Command35"
        << bridgeReply("073f"
                       "01f7100123abcd"
                       "020a03000a0001"
                       "01010600200000"
                       "00ff0ffffffffe")
        << QStringList{"Combo11=115200", "Combo13=8", "Combo14=o",   "Combo15=2",   "Check4=1",
                       "Text30=F7",      "Text31=10", "Text32=0123", "Text33=ABCD", "Check5=2",
                       "Text37=0A",      "Text36=03", "Text35=000A", "Text34=0001", "Check6=1",
                       "Text41=01",      "Text40=06", "Text39=0020", "Text38=0000", "Check7=0",
                       "Text45=FF",      "Text44=0F", "Text43=FFFF", "Text42=FFFE"};
    QTest::newRow("bridge 2400 7e2")
        << "Command35" << bridgeReply("013a")
        << QStringList{"Combo11=2400", "Combo13=7", "Combo14=e", "Combo15=2"};
    // Baud code 0 clears the baud combo instead of picking an item.
    QTest::newRow("bridge parity code 1 reads as e, baud 0 clears")
        << "Command35" << bridgeReply("0011")
        << QStringList{"Combo11=", "Combo13=5", "Combo14=e", "Combo15=1"};
    // Unknown baud and stop codes leave the combos as in the 9600 8n1 row.
    QTest::newRow("bridge baud 8 and stop code 64 do not exist")
        << "Command35" << bridgeReply("0840")
        << QStringList{"Combo11=9600", "Combo13=5", "Combo14=n", "Combo15=1"};
    // Only row one is carried (00 02 03 0005 0006). Row two's Text37 and Check5 keep what they
    // showed before.
    QTest::newRow("bridge reply cut after row 1")
        << "Command35" << bridgeReply("031c00020300050006")
        << QStringList{"Check4=0",    "Text30=02", "Text31=03", "Text32=0005",
                       "Text33=0006", "Text37=01", "Check5=1"};

    // The 8 data bytes become 16 hex digits, and Label41 counts them. Text23 shows 512 = 0x0200,
    // the word the reply starts with, the same way the status rows show theirs.
    QTest::newRow("devEui read of 17 bytes: the CRC is not part of the value")
        << "Command6" << FakeNode::longReadReply(0x200, QByteArray::fromHex("1122334455667788"))
        << QStringList{"Text24=1122334455667788", "Label41=16", "Text23=512"};
    QTest::newRow("devAddr read") << "Command31"
                                  << FakeNode::longReadReply(0x240, QByteArray::fromHex("26011bda"))
                                  << QStringList{"Text29=26011BDA", "Label48=8"};
}

void ConfigRepliesTest::replyDecoding() {
    QFETCH(QString, button);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, expected);
    // The values before the click are recorded so that the unread-mark check below applies only to
    // controls the reply actually changed.
    QStringList before;
    for (const QString& shown : expected)
        before << driver_->shown(shown.section(u'=', 0, 0));
    driver_->click(button);
    // Every read request here is expected to be exactly 8 bytes.
    QCOMPARE(peer_->read(8).size(), 8);
    peer_->write(reply);
    QVERIFY(driver_->waitForReceivedLines(1));
    // The first history line must carry the whole reply, CRC included, as uppercase hex.
    QCOMPARE(loggedHex(driver_->historyLines().first()),
             QString::fromLatin1(reply.toHex().toUpper()));
    const QStringList wrong = driver_->mismatches(expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
    // What the reply changed is now this device's value.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString name = expected[i].section(u'=', 0, 0);
        // A control the reply left unchanged may still carry the mark, so only changed controls
        // must have lost it.
        if (driver_->shown(name) != before[i])
            QVERIFY2(!unread_mark::isSet(driver_->get<QWidget>(name)), qPrintable(name));
    }
}

// An exception reply has function 0x83 (0x03 with the top bit set) and code 02. It must clear
// Text3 and leave Text23 at its "00000" placeholder, and a later normal reply must still decode.
void ConfigRepliesTest::exceptionReplyIsLoggedAndDoesNotSpoilTheNext() {
    driver_->click(QStringLiteral("Command56"));
    peer_->read(8);
    peer_->write(withCrc("018302"));
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QString());
    QCOMPARE(driver_->text(QStringLiteral("Text23")), QStringLiteral("00000"));

    driver_->click(QStringLiteral("Command56"));
    peer_->read(8);
    peer_->write(withCrc("0103020200"));
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("2"));
    const QStringList history = driver_->historyLines();
    // History is newest first. history[0] is the second reply: 5 bytes plus CRC is 14 hex digits.
    // history[2] is the exception reply: 3 bytes plus CRC is 10 digits.
    QCOMPARE(loggedHex(history[0]).size(), 14);
    QCOMPARE(loggedHex(history[2]).size(), 10); // the exception reply's line, below the request
}

void ConfigRepliesTest::spoiltOrForeignRepliesAreLoggedButNotDecoded_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("said");
    QByteArray badCrc = withCrc("0103020a00");
    // Index 6 is the last CRC byte of the 7-byte frame. Flipping its low bit breaks the CRC and
    // nothing else.
    badCrc[6] = char(badCrc[6] ^ 0x01);
    QTest::newRow("bad CRC") << badCrc << "garbled";
    QTest::newRow("another device") << withCrc("0703020a00") << "from device 07 was ignored";
    // Seven bytes with zero CRC bytes from address 07 are expected to be reported as not answering
    // the read, not as coming from device 07.
    QTest::newRow("another device, bad CRC")
        << QByteArray::fromHex("0703020a000000") << "does not answer Read Version";
    // A well-formed reply from this device with six data bytes, which is not the shape of a model
    // read's reply.
    QTest::newRow("another request's reply")
        << withCrc("010306020800000000") << "does not answer Read Version";
}

void ConfigRepliesTest::spoiltOrForeignRepliesAreLoggedButNotDecoded() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, said);
    // The box is preset so that any decoding of the reply would show up as a changed text.
    driver_->setText(QStringLiteral("Text54"), QStringLiteral("before"));
    driver_->click(QStringLiteral("Command54"));
    peer_->read(8);
    peer_->write(reply);
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(loggedHex(driver_->historyLines().constFirst()),
             QString::fromLatin1(reply.toHex().toUpper()));
    QCOMPARE(driver_->text(QStringLiteral("Text54")), QStringLiteral("before"));
    QCOMPARE(driver_->text(QStringLiteral("Text23")), QStringLiteral("00000"));
    QVERIFY2(driver_->status().contains(said), qPrintable(driver_->status()));
}

void ConfigRepliesTest::boxesNotReadFromThisDeviceAreMarked() {
    // Text54 is a box the test reads; Text26 is never read, so it keeps its built-in text and mark
    // throughout.
    auto* model = driver_->get<QLineEdit>(QStringLiteral("Text54"));
    auto* appKey = driver_->get<QLineEdit>(QStringLiteral("Text26"));
    const QString defaultKey = appKey->text();
    auto readModel = [this] {
        driver_->click(QStringLiteral("Command54"));
        peer_->read(8);
        peer_->write(withCrc("0103020a00"));
    };

    // The built-in defaults are not this device's.
    for (QLineEdit* box : {model, appKey}) {
        QVERIFY(unread_mark::isSet(box));
        QCOMPARE(box->toolTip(), QStringLiteral("not read from this device"));
    }
    readModel();
    QTRY_VERIFY(!unread_mark::isSet(model));
    QVERIFY(model->toolTip() != u"not read from this device");
    QVERIFY(unread_mark::isSet(appKey)); // not read yet
    QCOMPARE(appKey->text(), defaultKey);

    // The same device again after a disconnect: still its value.
    driver_->click(QStringLiteral("Command1"));
    driver_->click(QStringLiteral("Command1"));
    QVERIFY(driver_->portOpen());
    QVERIFY(!unread_mark::isSet(model));

    // Another device on the line: the last one's value stays shown, marked.
    QTest::keyClicks(driver_->get<QLineEdit>(QStringLiteral("Text8")), QStringLiteral("7"));
    QVERIFY(unread_mark::isSet(model));
    QCOMPARE(model->text(), QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    // Putting the ID back to 01 and reading again clears the mark.
    driver_->setText(QStringLiteral("Text8"), QStringLiteral("01"));
    readModel();
    QTRY_VERIFY(!unread_mark::isSet(model));

    // Connected again with another ID: marked again.
    driver_->click(QStringLiteral("Command1"));
    // The ID is changed between closing and reopening, so the reopened connection counts as
    // another device.
    driver_->setText(QStringLiteral("Text8"), QStringLiteral("02"));
    driver_->click(QStringLiteral("Command1"));
    QVERIFY(driver_->portOpen());
    QVERIFY(unread_mark::isSet(model));
}

QTEST_MAIN(ConfigRepliesTest)
#include "tst_config_replies.moc"
