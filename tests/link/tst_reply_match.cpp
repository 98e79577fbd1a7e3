/*
 * Checks judgeReply, which sorts bytes read from the line against the request waiting for an
 * answer, whose frame holds the bytes sent with their CRC. Each row pairs a request frame with a
 * reply and the verdict expected. Answer is a matching read, write echo or header echo. Exception
 * is the device's error for the same function. Garbled is a damaged or cut reply that still starts
 * with the asked device's ID and function. OtherDevice is another ID, Unrelated is anything else
 * that does not fit, and Unrequested is any reply that comes when nothing waits.
 */
#include "link/reply_match.h"
#include "modbus_bytes.h"

#include <QTest>

// Which request a reply answers, judged from its bytes alone: the line carries replies to other
// devices, late replies to requests that timed out, and noise.
class ReplyMatchTest : public QObject {
    Q_OBJECT
private slots:
    void judgeReply_data();
    void judgeReply();
    void nothingWaitingMeansUnrequested();
};

Q_DECLARE_METATYPE(ReplyVerdict)

namespace {

// Sets only the frame, with its CRC, and leaves the rest of the Request at its defaults.
Request request(const char* frameHex) {
    Request r;
    r.frame = withCrc(frameHex);
    return r;
}

} // namespace

void ReplyMatchTest::judgeReply_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<ReplyVerdict>("verdict");
    using V = ReplyVerdict;
    const QByteArray readStatus = withCrc("010300030001");
    const QByteArray readAppKey = withCrc("010302100001");
    const QByteArray writeStatus = withCrc("010600030500");
    QByteArray spoilt = withCrc("0103020500");
    // Index 5 is the first CRC byte of the 5-byte reply, so ID 01 and function 03 stay intact and
    // the verdict is Garbled rather than Unrelated.
    spoilt[5] = char(spoilt[5] ^ 0x40);

    QTest::newRow("one register") << readStatus << withCrc("0103020500") << V::Answer;
    // The long reply's first two data bytes, 0x0210, match the address read; in the next row they
    // are 0x0208, so that reply belongs to another block.
    QTest::newRow("long read names its block")
        << readAppKey << withCrc("0103140210001000112233445566778899aabbccddeeff") << V::Answer;
    QTest::newRow("another block's long read")
        << readAppKey << withCrc("01030c020800080011223344556677") << V::Unrelated;
    // The count byte is 8, meaning four registers, where one register asked gives 2.
    QTest::newRow("four registers for one asked")
        << readStatus << withCrc("01030800010002000300") << V::Unrelated;
    QTest::newRow("bad CRC from the device asked") << readStatus << spoilt << V::Garbled;
    // Three bytes with no CRC, starting with the asked ID and function.
    QTest::newRow("cut short") << readStatus << QByteArray::fromHex("010302") << V::Garbled;
    // ID 07 against the request's 01, with a valid CRC.
    QTest::newRow("another device") << readStatus << withCrc("0703020500") << V::OtherDevice;
    QTest::newRow("noise") << readStatus << QByteArray::fromHex("ff00ff00ff") << V::Unrelated;
    QTest::newRow("exception") << readStatus << withCrc("018302") << V::Exception;
    // 0x86 is the exception form of function 6, but the request used function 3.
    QTest::newRow("another function's exception")
        << readStatus << withCrc("018602") << V::Unrelated;
    QTest::newRow("write echo") << writeStatus << writeStatus << V::Answer;
    // The echo carries address 0x0000 where the write went to 0x0003.
    QTest::newRow("echo of another write")
        << writeStatus << withCrc("010600000107") << V::Unrelated;
    QTest::newRow("a read's reply to a write")
        << writeStatus << withCrc("0103020500") << V::Unrelated;
    QTest::newRow("coil echo") << withCrc("01050020ff00") << withCrc("01050020ff00") << V::Answer;
    QTest::newRow("long write echoes its header")
        << withCrc("010602100010") + QByteArray(31, '\0') << withCrc("010602100010") << V::Answer;
}

void ReplyMatchTest::judgeReply() {
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    QFETCH(ReplyVerdict, verdict);
    Request waiting;
    waiting.frame = frame;
    // The scope prefix reaches the free function rather than this slot of the same name.
    QCOMPARE(::judgeReply(&waiting, reply), verdict);
}

void ReplyMatchTest::nothingWaitingMeansUnrequested() {
    // A well-formed reply with a valid CRC is still Unrequested when no request waits.
    QCOMPARE(::judgeReply(nullptr, withCrc("0103020500")), ReplyVerdict::Unrequested);
    Request ascii = request("01");
    ascii.ascii = true;
    // With ascii set, the reply in its ':'…CR LF text form answers a request whose frame holds
    // only ID 01.
    QCOMPARE(::judgeReply(&ascii, QByteArray(":010302050073\r\n")), ReplyVerdict::Answer);
}

QTEST_APPLESS_MAIN(ReplyMatchTest)
#include "tst_reply_match.moc"
