/*
 * Builds recording lines with record_line::request and record_line::reply and compares them whole
 * or by tab-separated field. Each line holds the time with milliseconds, the direction, spaced
 * upper-case hex bytes and a meaning. A reply is first judged by judgeReply against the waiting
 * request, and that verdict decides whether the meaning is decoded or says why the reply was
 * ignored. The pair passed to both functions gives a start and a count of bytes to mask.
 */
#include "link/reply_match.h"
#include "modbus_bytes.h"
#include "window/menu/record_line.h"

#include <QTest>

// The lines of a traffic recording: what each reply means, decoded for the request it answers by
// the device core's decoders, with a hidden key masked in the meaning as in the bytes.
class RecordLineTest : public QObject {
    Q_OBJECT
private slots:
    void linesHaveTimeDirectionBytesAndMeaning();
    void repliesAreDecodedForTheirRequest_data();
    void repliesAreDecodedForTheirRequest();

private:
    // The 127 ms let the recording's millisecond part be checked, which the traffic log's
    // timestamp drops.
    const QDateTime time_{QDate(2025, 2, 1), QTime(9, 5, 3, 127)};
};

void RecordLineTest::linesHaveTimeDirectionBytesAndMeaning() {
    Request request;
    request.frame = withCrc("010300030001");
    request.name = QStringLiteral("Read Status");
    // {} masks nothing, and the four fields are joined by tabs.
    QCOMPARE(record_line::request(time_, request, request.frame, {}),
             QStringLiteral("2025/02/01 09:05:03.127\tsend\t01 03 00 03 00 01 74 0A\tRead Status"));
    // A request the window did not name (the composer's) is named from the register map.
    request.name.clear();
    // With no name given, function 10 is named from its function code and address.
    request.frame = withCrc("011000100002");
    QCOMPARE(record_line::request(time_, request, request.frame, {}),
             QStringLiteral("2025/02/01 09:05:03.127\tsend\t01 10 00 10 00 02 40 0D\t"
                            "Function 10 at 0010"));
    // A long write shows its header and its block; a key's bytes are masked.
    request.name = QStringLiteral("Write devAddr");
    request.frame = withCrc("010602400004") + QByteArray::fromHex("26011BDA");
    // {8, 4} masks the four bytes after the 8-byte header and its CRC, so only the header and CRC
    // stay readable.
    QCOMPARE(record_line::request(time_, request, request.frame, {8, 4}),
             QStringLiteral("2025/02/01 09:05:03.127\tsend\t01 06 02 40 00 04 %1 ** ** ** **\t"
                            "Write devAddr")
                 .arg(QString::fromLatin1(withCrc("010602400004").right(2).toHex(' ').toUpper())));

    request.frame = withCrc("010300030001");
    // The Answer verdict carries the status-read request, which lets the reply's value be decoded
    // for that register.
    QCOMPARE(record_line::reply(time_, withCrc("0103020A00"), {}, {ReplyVerdict::Answer, request}),
             QStringLiteral("2025/02/01 09:05:03.127\treceive\t01 03 02 0A 00 BE E4\tstatus A"));
}

void RecordLineTest::repliesAreDecodedForTheirRequest_data() {
    // An empty request means judgeReply gets nullptr, as when nothing was waiting.
    QTest::addColumn<QByteArray>("request"); // empty: none waited
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("hiddenFrom");
    QTest::addColumn<int>("hiddenCount");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("meaning");

    QByteArray badCrc = withCrc("0103020A00");
    // Flips the lowest bit of the last CRC byte (index 6 of the 7-byte frame), so the check fails.
    badCrc[6] = char(badCrc[6] ^ 0x01);
    // Shared by the shown and hidden appKey rows, which differ only in their masking.
    const QByteArray appKey = withCrc("0138834AC3BF9FE91BBE7419E35DBBD5293B44F233D3B2");

    QTest::newRow("model") << withCrc("010300020001") << withCrc("0103020A05") << 0 << 0 << ""
                           << "model ESP32-Brelin_8DI_8DO_8AI_300V";
    QTest::newRow("unknown model")
        << withCrc("010300020001") << withCrc("0103027700") << 0 << 0 << ""
        << "unknown model 7700";
    // Values are read in thousandths: 05DC is 1500, which is shown as 1.5.
    QTest::newRow("V_4") << withCrc("010300640001") << withCrc("01030205DC") << 0 << 0 << ""
                         << "V_4 1.5";
    // Read as signed: FFFF is -1, which is shown as -0.001.
    QTest::newRow("I_0 negative") << withCrc("010300050001") << withCrc("010302FFFF") << 0 << 0
                                  << ""
                                  << "I_0 -0.001";
    // 0005 sets bits 0 and 2, which are shown as DI_0 and DI_2.
    QTest::newRow("inputs") << withCrc("0103001C0001") << withCrc("0103020005") << 0 << 0 << ""
                            << "DI_0 DI_2 on";
    QTest::newRow("outputs off") << withCrc("010300200001") << withCrc("0103020000") << 0 << 0 << ""
                                 << "all DO off";
    QTest::newRow("devEui") << withCrc("010302000001") << withCrc("01030C0200000870B3D57ED0001234")
                            << 0 << 0 << ""
                            << "devEui 70B3D57ED0001234";
    QTest::newRow("appKey shown") << withCrc("010302100001") << appKey << 0 << 0 << ""
                                  << "appKey 2B7E151628AED2A6ABF7158809CF4F3C";
    // Masking starts at byte 7, after the header 01 03 14 02 10 00 10, and covers 16 bytes. The
    // meaning masks all 32 hex characters to match.
    QTest::newRow("appKey hidden")
        << withCrc("010302100001") << appKey << 7 << 16
        << "01 03 14 02 10 00 10 ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** "
        << "appKey " + QString(32, u'*');
    QTest::newRow("node parameters")
        << withCrc("010302440001") << withCrc("01030E0244000A0000EA60020501000201") << 0 << 0 << ""
        << "appTxDutyCycle 60000, class 2, category 5, OTAA 1, ADR 0, appPort 2, confirmed 1";
    QTest::newRow("bridge table") << withCrc("010302480001")
                                  << withCrc("0103220248001E031C"
                                             "0101030000000A00000000000000"
                                             "0105030010000200000000000000")
                                  << 0 << 0 << ""
                                  << "baud code 3, format 1C, commands on: 1 3";
    // A write reply identical to its request reads as confirmed.
    QTest::newRow("write echo") << withCrc("010600030005") << withCrc("010600030005") << 0 << 0
                                << ""
                                << "write confirmed";
    QTest::newRow("exception") << withCrc("010300990001") << withCrc("018302") << 0 << 0 << ""
                               << "exception 02 (illegal data address)";
    // An exception code with no known name shows only its number.
    QTest::newRow("unnamed exception")
        << withCrc("010300990001") << withCrc("018321") << 0 << 0 << ""
        << "exception 21";
    QTest::newRow("bad CRC") << withCrc("010300030001") << badCrc << 0 << 0 << ""
                             << "garbled (bad CRC or cut short)";
    QTest::newRow("other device") << withCrc("010300030001") << withCrc("0203020A00") << 0 << 0
                                  << ""
                                  << "ignored: from device 02";
    // The reply carries four data bytes where the waiting read asked for one register.
    QTest::newRow("answers another request")
        << withCrc("010300030001") << withCrc("0103040A000000") << 0 << 0 << ""
        << "ignored: answers no waiting request";
    QTest::newRow("unrequested") << QByteArray() << withCrc("0103020A00") << 0 << 0 << ""
                                 << "ignored: no request waited";
}

void RecordLineTest::repliesAreDecodedForTheirRequest() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, hiddenFrom);
    QFETCH(int, hiddenCount);
    QFETCH(QString, bytes);
    QFETCH(QString, meaning);

    Request waiting;
    waiting.frame = request;
    const Request* asked = request.isEmpty() ? nullptr : &waiting;
    // judged.request is filled only when a request was waiting, so the unrequested row has no
    // request to decode against.
    DeviceSession::Received judged{judgeReply(asked, reply), {}};
    if (asked)
        judged.request = waiting;
    const QStringList fields =
        record_line::reply(time_, reply, {hiddenFrom, hiddenCount}, judged).split(u'\t');
    // Exactly four fields, so a tab inside the meaning would fail here.
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[1], QStringLiteral("receive"));
    // bytes is checked only as a prefix, and only in the row that gives it.
    if (!bytes.isEmpty())
        QVERIFY2(fields[2].startsWith(bytes), qPrintable(fields[2]));
    QCOMPARE(fields[3], meaning);
}

// record_line needs no widgets, so the test runs under a core application.
QTEST_GUILESS_MAIN(RecordLineTest)
#include "tst_record_line.moc"
