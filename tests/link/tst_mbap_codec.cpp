/*
 * Checks MbapCodec, which turns RTU request frames into Modbus TCP frames and cuts the received
 * byte stream back into RTU replies with a CRC. The codec() helper builds one from
 * long_blocks::length and a starting transaction ID. request() comes before append() and next(),
 * because a reply is matched against the transaction that is outstanding. next() yields one Reply
 * per complete frame and marks it stray when it answers nothing. Tables cover requests out,
 * replies in, and arrivals in pieces; further tests cover transaction wrap-around and bytes that
 * are not a request.
 */
#include "link/long_blocks.h"
#include "link/mbap_codec.h"
#include "modbus_bytes.h"

#include <QTest>

// Modbus TCP's framing against hex fixtures: the session's RTU requests as they go on the wire
// (the device's long reads and writes as function 03 and 16 block requests), the device's replies
// as the RTU replies the session and decoders expect, and the stream cut into frames however it
// arrives. A frame of another transaction or protocol is a stray that answers nothing.
class MbapCodecTest : public QObject {
    Q_OBJECT
private slots:
    void requestGoesAsModbusTcp_data();
    void requestGoesAsModbusTcp();
    void replyComesBackAsRtu_data();
    void replyComesBackAsRtu();
    void streamIsCutIntoFrames_data();
    void streamIsCutIntoFrames();
    void transactionIdsCountUpAndWrap();
    void bytesThatAreNoRequestAreRefused();
};

namespace {

// long_blocks::length is what lets the codec replace a block's register count; for example, a
// count of 1 at 0x0210 goes on the wire as 8.
MbapCodec codec(quint16 firstTransaction = 1) {
    return MbapCodec(long_blocks::length, firstTransaction);
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// The long write of the node parameters as the window sends it: the function 06 header counts
// 9, the ten bytes follow, zeros fill the 39.
QByteArray nodeParametersLongWrite() {
    QByteArray frame = withCrc("010602440009") + hex("0000EA60020501000201");
    return frame.leftJustified(39, '\0');
}

} // namespace

void MbapCodecTest::requestGoesAsModbusTcp_data() {
    QTest::addColumn<QByteArray>("rtu");
    QTest::addColumn<QByteArray>("wire");
    // The wire frame is transaction 0001, protocol 0000, length 0006 (the unit plus five PDU
    // bytes), unit 01 and then the PDU, with the CRC dropped.
    QTest::newRow("read status") << withCrc("010300030001") << hex("000100000006010300030001");
    QTest::newRow("long read of appKey: its 8 registers")
        << withCrc("010302100001") << hex("000100000006010302100008");
    QTest::newRow("long read of the node parameters: 10 bytes, 5 registers")
        << withCrc("2A0302440001") << hex("0001000000062A0302440005");
    // Length 0x11 = 17 covers unit 1 + function 1 + address 2 + count 2 + byte count 1 + 10 data
    // bytes. The ten bytes become 5 registers, and the zero padding is not sent.
    QTest::newRow("long write of the node parameters as function 16")
        << nodeParametersLongWrite() << hex("0001000000110110024400050A0000EA60020501000201");
    QTest::newRow("a short write to a block's register stays function 06")
        << withCrc("010602000008") << hex("000100000006010602000008");
    QTest::newRow("switch an output") << withCrc("01050020FF00") << hex("00010000000601050020FF00");
    // An RTU function 16 frame passes through unchanged apart from the CRC: its length 0x0B = 11
    // counts the unit and ten PDU bytes.
    QTest::newRow("function 16 of tarvex-cli write")
        << withCrc("0B10003C00020400003FC0") << hex("00010000000B0B10003C00020400003FC0");
    // Unit 00 is framed like any other unit; the codec gives broadcast no special case.
    QTest::newRow("broadcast") << withCrc("000600030000") << hex("000100000006000600030000");
}

void MbapCodecTest::requestGoesAsModbusTcp() {
    QFETCH(QByteArray, rtu);
    QFETCH(QByteArray, wire);
    MbapCodec mbap = codec();
    // value_or turns a refused request into empty bytes, so a refusal shows up as a visible
    // mismatch rather than a crash.
    QCOMPARE(mbap.request(rtu).value_or(QByteArray()).toHex(), wire.toHex());
}

void MbapCodecTest::replyComesBackAsRtu_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("rtu");
    QTest::newRow("status") << withCrc("010300030001") << hex("0001000000050103020A00")
                            << withCrc("0103020A00");
    // The wire carries 16 data bytes (byte count 0x10, MBAP length 0x13 = 19). The RTU reply puts
    // the address 0210 and length 0010 in front of them, giving byte count 0x14 = 20.
    QTest::newRow("long read: the block from byte 7, behind its address and length")
        << withCrc("010302100001") << hex("0001000000130103102B7E151628AED2A6ABF7158809CF4F3C")
        << withCrc("010314021000102B7E151628AED2A6ABF7158809CF4F3C");
    // The function 16 echo for five registers is turned back into the function 06 echo of the
    // header that counted 9.
    QTest::newRow("long write: function 16's echo is the header's")
        << nodeParametersLongWrite() << hex("000100000006011002440005") << withCrc("010602440009");
    // Exception function 0x90 (16 with the 0x80 flag) becomes 0x86, so the reply names the
    // function 06 frame that was submitted.
    QTest::newRow("long write refused: the exception names function 06")
        << nodeParametersLongWrite() << hex("000100000003019002") << withCrc("018602");
    QTest::newRow("read refused") << withCrc("010300030001") << hex("000100000003018302")
                                  << withCrc("018302");
    QTest::newRow("coil echo") << withCrc("01050020FF00") << hex("00010000000601050020FF00")
                               << withCrc("01050020FF00");
    // The unit ID is copied from the wire; the codec does not mark the reply stray, so judging the
    // unit is left to whoever reads the RTU reply.
    QTest::newRow("another unit answers our transaction: its ID says so")
        << withCrc("010300030001") << hex("0001000000050203020A00") << withCrc("0203020A00");
}

void MbapCodecTest::replyComesBackAsRtu() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, rtu);
    MbapCodec mbap = codec();
    // The request makes transaction 0001 outstanding; without it the wire reply would have nothing
    // to answer.
    QVERIFY(mbap.request(request));
    mbap.append(wire);
    const std::optional<MbapCodec::Reply> reply = mbap.next();
    QVERIFY(reply);
    QCOMPARE(reply->rtu.toHex(), rtu.toHex());
    QVERIFY(!reply->stray);
    // A single frame leaves nothing behind for a second next().
    QVERIFY(!mbap.next());
}

void MbapCodecTest::streamIsCutIntoFrames_data() {
    QTest::addColumn<QList<QByteArray>>("arrivals");
    // What next() gives after all arrived, as "stray HEX" or "reply HEX" (RTU).
    QTest::addColumn<QStringList>("taken");
    const QByteArray answer = hex("0001000000050103020A00");
    const QString answerRtu = QStringLiteral("reply ") + withCrc("0103020A00").toHex();
    QList<QByteArray> bytes;
    for (char byte : answer)
        bytes.append(QByteArray(1, byte));
    // Fed one byte at a time, the frame yields nothing until its eleventh byte completes it.
    QTest::newRow("a frame split in pieces") << bytes << QStringList{answerRtu};
    // The first seven bytes are the full MBAP header, which already gives the length of the PDU
    // still to come.
    QTest::newRow("header whole, PDU later")
        << QList<QByteArray>{answer.first(7), answer.mid(7, 2), answer.mid(9)}
        << QStringList{answerRtu};
    // Transaction 0007 is not the outstanding one, so that frame is stray but still converted to
    // RTU; the answer that follows it in the same read is taken normally.
    QTest::newRow("a foreign transaction, then the answer, in one read")
        << QList<QByteArray>{hex("0007000000050103020BBB") + answer}
        << QStringList{QStringLiteral("stray ") + withCrc("0103020BBB").toHex(), answerRtu};
    // Protocol ID 0001 instead of 0000 makes the frame stray even though the transaction matches.
    QTest::newRow("another protocol than Modbus")
        << QList<QByteArray>{hex("0001000100050103020A00")}
        << QStringList{QStringLiteral("stray ") + withCrc("0103020A00").toHex()};
    // Once 0001 has been answered it is no longer outstanding, so the repeat is stray.
    QTest::newRow("a second copy of the answer answers nothing")
        << QList<QByteArray>{answer, answer}
        << QStringList{answerRtu, QStringLiteral("stray ") + withCrc("0103020A00").toHex()};
    // With a length of zero no frame can be cut, so all nine bytes are handed over raw as one
    // stray, without a CRC.
    QTest::newRow("a length no frame has: shown as it came")
        << QList<QByteArray>{hex("000100000000010302")}
        << QStringList{QStringLiteral("stray 000100000000010302")};
    // Nine of the eleven bytes are held back, and next() returns nothing.
    QTest::newRow("half a frame stays held") << QList<QByteArray>{answer.first(9)} << QStringList{};
}

void MbapCodecTest::streamIsCutIntoFrames() {
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QStringList, taken);
    MbapCodec mbap = codec();
    QVERIFY(mbap.request(withCrc("010300030001")));
    QStringList actual;
    for (const QByteArray& bytes : arrivals) {
        mbap.append(bytes);
        // All complete frames are drained after each arrival, so frames that share one read are
        // all taken.
        while (const std::optional<MbapCodec::Reply> reply = mbap.next())
            actual << QStringLiteral("%1 %2").arg(reply->stray ? "stray" : "reply",
                                                  QString::fromLatin1(reply->rtu.toHex()));
    }
    QCOMPARE(actual, taken);
}

void MbapCodecTest::transactionIdsCountUpAndWrap() {
    // Starting at 0xFFFE, the IDs go FFFE, FFFF and then wrap to 0000.
    MbapCodec mbap = codec(0xFFFE);
    const QByteArray read = withCrc("010300030001");
    QCOMPARE(mbap.request(read)->first(2).toHex(), QByteArray("fffe"));
    QCOMPARE(mbap.request(read)->first(2).toHex(), QByteArray("ffff"));
    QCOMPARE(mbap.request(read)->first(2).toHex(), QByteArray("0000"));
    // The reply to FFFF comes late, after 0000 went: only 0000's answers.
    mbap.append(hex("ffff000000050103020A00") + hex("0000000000050103020B00"));
    const std::optional<MbapCodec::Reply> late = mbap.next();
    QVERIFY(late && late->stray);
    const std::optional<MbapCodec::Reply> answer = mbap.next();
    QVERIFY(answer && !answer->stray);
    QCOMPARE(answer->rtu.toHex(), withCrc("0103020B00").toHex());
}

void MbapCodecTest::bytesThatAreNoRequestAreRefused() {
    MbapCodec mbap = codec();
    QString why;
    // A frame whose CRC does not check is refused, and the reason is written to why.
    QVERIFY(!mbap.request(hex("0103000300017409"), &why)); // a CRC one bit off
    QVERIFY2(why.contains(u"Modbus TCP carries Modbus requests only"), qPrintable(why));
    // A single byte and an empty frame are refused as well.
    QVERIFY(!mbap.request(hex("01"), &why));
    QVERIFY(!mbap.request(QByteArray(), &why));
}

QTEST_MAIN(MbapCodecTest)
#include "tst_mbap_codec.moc"
