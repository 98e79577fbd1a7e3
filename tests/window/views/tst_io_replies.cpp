/*
 * Checks that replies to the I/O panel's reads are decoded into its analog boxes, digital-input
 * lamps and digital-output captions and lamps. replyDecoding first makes the row's button the last
 * read by having the device refuse it, then sends a composer read sized to the reply. The reply
 * must be decoded as the answer to that last read. The remaining slots test analogText's locale
 * handling directly, the DO read overriding captions toggled by clicks, and the palette of a box
 * once a value has been read.
 */
#include "connected_window.h"
#include "device/io_decoders.h"
#include "modbus_bytes.h"
#include "window/connection/transmitter.h"
#include "window/pages/composer.h"
#include "window/pages/widgets/lamp.h"

#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <memory>

// Replies to the I/O panel's reads, as a device sends them, decoded into the panel.
class IoRepliesTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void replyDecoding_data();
    void replyDecoding();
    void analogTextFollowsTheLocale();
    void readDoOverridesTheToggledCaptions();
    void readValueIsDrawnInTheTextColour();
};

void IoRepliesTest::replyDecoding_data() {
    QTest::addColumn<QString>("lastRead"); // the button whose request was the last read
    QTest::addColumn<QByteArray>("reply");
    // Lamps are compared by a colour number: 65280 means lit and 0 dark for DI, 255 and 0 for DO.
    QTest::addColumn<QStringList>("expected"); // "control=text", or "ShapeN=colour"

    // 0x05DC = 1500 is shown in thousandths, 1.5, and as raw decimal in Text23.
    QTest::newRow("V_0 1500") << "Command11" << withCrc("01030205dc")
                              << QStringList{"Text23=1500", "Text15=1.5"};
    QTest::newRow("I_0 12000") << "Command15" << withCrc("0103022ee0") << QStringList{"Text19=12"};
    // The analog word is read as signed 16-bit. 0x8000 gives -32768, or -32.768, while Text23
    // still shows it unsigned as 32768.
    QTest::newRow("I_2 8000 is negative")
        << "Command17" << withCrc("0103028000") << QStringList{"Text21=-32.768", "Text23=32768"};
    QTest::newRow("V_7 FFFF") << "Command75" << withCrc("010302ffff")
                              << QStringList{"Text66=-0.001"};
    QTest::newRow("V_4 zero") << "Command78" << withCrc("0103020000") << QStringList{"Text69=0"};
    QTest::newRow("I_7 7FFF") << "Command70" << withCrc("0103027fff")
                              << QStringList{"Text62=32.767"};
    QTest::newRow("V_6 0001") << "Command76" << withCrc("0103020001")
                              << QStringList{"Text67=0.001"};

    // The four words 03E8 07D0 0BB8 0FA0 are 1000 to 4000 and go to V_0..V_3 as 1 to 4. Text23
    // ends with the last word. The current box Text19 keeps its 00.000 placeholder.
    QTest::newRow("four registers after Setup Baudrate")
        << "Command5" << withCrc("01030803e807d00bb80fa0")
        << QStringList{"Text15=1", "Text16=2",    "Text17=3",
                       "Text18=4", "Text23=4000", "Text19=00.000"};
    QTest::newRow("four registers after Setup Configure")
        << "Command8" << withCrc("010308ffff000100008000")
        << QStringList{"Text19=-0.001", "Text20=0.001", "Text21=0", "Text22=-32.768",
                       "Text15=00.000"};
    // The byte count 02 carries one word. The two CRC bytes that follow are not taken as a second
    // word, so V_1..V_3 keep their placeholders.
    QTest::newRow("four registers, short reply: the CRC is no register")
        << "Command5" << withCrc("01030205dc")
        << QStringList{"Text15=1.5", "Text16=00.000", "Text17=00.000", "Text18=00.000",
                       "Text23=1500"};
    // 0x000A = 10 and 0x0014 = 20 become 0.01 and 0.02. Text23 shows the last word, 20.
    QTest::newRow("four registers, two carried")
        << "Command8" << withCrc("010304000a0014")
        << QStringList{"Text19=0.01", "Text20=0.02", "Text21=00.000", "Text23=20"};

    // Only the low byte is used. 0x05 sets bits 0 and 2, lighting Shape1 and Shape4, because bits
    // 0..7 map to Shape1, 2, 4, 3, 12, 11, 9 and 10.
    QTest::newRow("DI 0105: bit 8 ignored")
        << "Command19" << withCrc("0103020105")
        << QStringList{"Shape1=65280", "Shape2=0",  "Shape4=65280", "Shape3=0",
                       "Shape12=0",    "Shape11=0", "Shape9=0",     "Shape10=0"};
    QTest::newRow("DI 0008 lights DI_3 on Shape3")
        << "Command19" << withCrc("0103020008") << QStringList{"Shape3=65280", "Shape4=0"};
    QTest::newRow("DI 00F0") << "Command19" << withCrc("01030200f0")
                             << QStringList{"Shape12=65280", "Shape11=65280", "Shape9=65280",
                                            "Shape10=65280", "Shape1=0"};
    // A clear DO bit leaves its lamp dark and captions the button with ON, the action it would
    // take.
    QTest::newRow("DO 0000") << "Command55" << withCrc("0103020000")
                             << QStringList{"Command21=DO_0 ON", "Command80=DO_7 ON", "Shape5=0",
                                            "Shape13=0"};
    QTest::newRow("DO 00FF") << "Command55" << withCrc("01030200ff")
                             << QStringList{"Command21=DO_0 OFF", "Command22=DO_1 OFF",
                                            "Command10=DO_2 OFF", "Command9=DO_3 OFF",
                                            "Command82=DO_4 OFF", "Command81=DO_5 OFF",
                                            "Command79=DO_6 OFF", "Command80=DO_7 OFF",
                                            "Shape5=255",         "Shape6=255",
                                            "Shape7=255",         "Shape8=255",
                                            "Shape16=255",        "Shape15=255",
                                            "Shape14=255",        "Shape13=255"};
    // The low byte 0x81 sets bits 0 and 7 only, so DO_0 and DO_7 read OFF and DO_1 reads ON.
    QTest::newRow("DO FF81: bits 8..15 ignored")
        << "Command55" << withCrc("010302ff81")
        << QStringList{"Command21=DO_0 OFF", "Command22=DO_1 ON", "Command80=DO_7 OFF",
                       "Shape5=255",         "Shape6=0",          "Shape13=255"};
    // The same bytes after Read Status go to the status boxes instead: high byte 05 gives Text3=5.
    QTest::newRow("a reply after Read Status leaves the panel alone")
        << "Command56" << withCrc("01030205dc") << QStringList{"Text15=00.000", "Text3=5"};
}

void IoRepliesTest::replyDecoding() {
    QFETCH(QString, lastRead);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, expected);
    // The device refuses the button's request, which ends its wait and shows nothing.
    driver_->setText(QStringLiteral("Text14"), QStringLiteral("01"));
    driver_->click(lastRead);
    const QByteArray request = peer_->read(8);
    QCOMPARE(request.size(), 8);
    // The refusal echoes the request's address and ORs 0x80 into its function. A request 01 03 ...
    // gives "01" + "83" + "02". The OR keeps the function at two hex digits.
    const QByteArray refusal =
        request.first(1).toHex() + QByteArray::number(quint8(request[1]) | 0x80, 16) + "02";
    peer_->write(withCrc(refusal.constData()));
    QVERIFY(driver_->waitForReceivedLines(1));
    // A hand-made read from the composer asks for as many registers as the reply carries; its
    // reply is shown as the answer to the last read would be.
    const int registers = quint8(reply[2]) / 2;
    driver_->setText(QStringLiteral("Text11"),
                     QStringLiteral("%1").arg(registers, 4, 10, QChar(u'0')));
    driver_->window.composer().Command3_Click();
    QCOMPARE(peer_->read(8).size(), 8);
    peer_->write(reply);
    // Two lines are awaited: the refusal, then the reply to the composer read.
    QVERIFY(driver_->waitForReceivedLines(2));
    const QStringList wrong = driver_->mismatches(expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
}

void IoRepliesTest::analogTextFollowsTheLocale() {
    // German uses a comma as decimal separator. 0xFFFF is taken as -1, giving "-0,001".
    QCOMPARE(io_decoders::analogText(1500, QLocale::c()), QStringLiteral("1.5"));
    QCOMPARE(io_decoders::analogText(1500, QLocale(QLocale::German)), QStringLiteral("1,5"));
    QCOMPARE(io_decoders::analogText(0xFFFF, QLocale(QLocale::German)), QStringLiteral("-0,001"));
}

void IoRepliesTest::readDoOverridesTheToggledCaptions() {
    driver_->click(QStringLiteral("Command21"));
    driver_->click(QStringLiteral("Command22"));
    // Each DO click sends an 8-byte write, so the two clicks give 16 bytes.
    QCOMPARE(peer_->read(16).size(), 16);
    driver_->click(QStringLiteral("Command55"));
    QCOMPARE(peer_->read(8).size(), 8);
    // 0x0002 has only bit 1 set. DO_0's caption must return to ON and DO_1's must become OFF,
    // whatever the clicks made them.
    peer_->write(withCrc("0103020002")); // the device has DO_1 on only
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(driver_->caption(QStringLiteral("Command21")), QStringLiteral("DO_0 ON"));
    QCOMPARE(driver_->caption(QStringLiteral("Command22")), QStringLiteral("DO_1 OFF"));
    QCOMPARE(driver_->get<Lamp>(QStringLiteral("Shape5"))->fillColor(), kLampBlack);
    QCOMPARE(driver_->get<Lamp>(QStringLiteral("Shape6"))->fillColor(), kLampRed);
}

void IoRepliesTest::readValueIsDrawnInTheTextColour() {
    // The analog boxes are for display only; the placeholder is greyed, a value read is not.
    auto drawnAsRead = [this](const char* name) {
        const QPalette palette = driver_->get<QLineEdit>(QLatin1String(name))->palette();
        return palette.color(QPalette::Disabled, QPalette::Text) ==
               palette.color(QPalette::Active, QPalette::Text);
    };
    QVERIFY(!drawnAsRead("Text15"));
    driver_->click(QStringLiteral("Command11")); // V_0
    QCOMPARE(peer_->read(8).size(), 8);
    peer_->write(withCrc("01030205dc"));
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(driver_->text(QStringLiteral("Text15")), QStringLiteral("1.5"));
    QVERIFY(drawnAsRead("Text15"));
    QVERIFY(!drawnAsRead("Text16")); // V_1, not read
}

QTEST_MAIN(IoRepliesTest)
#include "tst_io_replies.moc"
