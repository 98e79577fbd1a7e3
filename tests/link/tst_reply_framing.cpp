/*
 * Checks the rules that decide when a Modbus RTU reply in the receive buffer is whole.
 * completeReplyLength gives the length of the first reply only when its function fixes the length
 * and the CRC over those bytes checks, and gives 0 otherwise, so the frame is left to end at the
 * quiet gap. awaitsMoreBytes says whether a reply of known length is still short. quietGapMs gives
 * that gap for a baud rate. withCrc appends the CRC to the given hex bytes.
 */
#include "link/reply_framing.h"
#include "modbus_bytes.h"

#include <QTest>

class ReplyFramingTest : public QObject {
    Q_OBJECT
private slots:
    void completeReplyLength_data();
    void completeReplyLength();
    void awaitsMoreBytes_data();
    void awaitsMoreBytes();
    void quietGapCoversAtLeastThreeAndAHalfCharacters();
};

void ReplyFramingTest::completeReplyLength_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    const QByteArray read = withCrc("01030205dc");
    // 3 head bytes (ID 01, function 03, count 02), 2 data bytes and 2 CRC bytes make 7.
    QTest::newRow("register read") << read << 7;
    QTest::newRow("register read, one byte short") << read.first(6) << 0;
    QTest::newRow("head only") << read.first(2) << 0;
    // Only the first reply's 7 bytes are counted; the second stays in the buffer.
    QTest::newRow("two replies merged") << read + withCrc("0103020000") << 7;
    // ID, function with its high bit set (0x83), exception code and CRC make 5.
    QTest::newRow("exception") << withCrc("018302") << 5;
    // ID, function, two address bytes, two value bytes and CRC make 8.
    QTest::newRow("write echo") << withCrc("010600140000") << 8;
    QTest::newRow("coil echo") << withCrc("01050020ff00") << 8;
    // The count byte is 0x0c, so 3 + 12 + 2 = 17.
    QTest::newRow("long read of 8 data bytes") << withCrc("01030c0200000871097332fd489259") << 17;
    // All 7 bytes are there, but the CRC bytes 0000 do not check, so no length is given.
    QTest::newRow("bad CRC waits for the quiet gap") << QByteArray::fromHex("01030205dc0000") << 0;
    // The length of function 0x41 is not known, so nothing is counted.
    QTest::newRow("unknown function waits for the quiet gap") << withCrc("014101") << 0;
}

void ReplyFramingTest::completeReplyLength() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QCOMPARE(int(reply_framing::completeReplyLength(bytes)), length);
}

void ReplyFramingTest::awaitsMoreBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("awaits");
    const QByteArray read = withCrc("01030205dc");
    QTest::newRow("the ID alone") << read.first(1) << true;
    QTest::newRow("a read's head before its count") << read.first(2) << true;
    QTest::newRow("a read one byte short") << read.first(6) << true;
    QTest::newRow("a whole read") << read << false;
    QTest::newRow("an echo's head") << withCrc("010600140000").first(5) << true;
    QTest::newRow("an exception's head") << withCrc("018302").first(3) << true;
    // With no known length there is nothing to wait for; only the quiet gap can end it.
    QTest::newRow("unknown function: no length to wait for")
        << QByteArray::fromHex("014101") << false;
    // The length is reached, so no more bytes are awaited even though completeReplyLength gives 0.
    QTest::newRow("whole length with a bad CRC") << QByteArray::fromHex("01030205dc0000") << false;
}

void ReplyFramingTest::awaitsMoreBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, awaits);
    QCOMPARE(reply_framing::awaitsMoreBytes(bytes), awaits);
}

void ReplyFramingTest::quietGapCoversAtLeastThreeAndAHalfCharacters() {
    // At 9600, 3.5 × 11 bits take about 4 ms, so 20 ms acts as a floor at the faster rates.
    QCOMPARE(reply_framing::quietGapMs(115200), 20);
    QCOMPARE(reply_framing::quietGapMs(9600), 20);
    QCOMPARE(reply_framing::quietGapMs(1200), 33); // 3.5 * 11 bits at 1200 baud
}

QTEST_APPLESS_MAIN(ReplyFramingTest)
#include "tst_reply_framing.moc"
