/*
 * Checks the pure frame helpers with fixed inputs. The CRC lookup tables from both builders must
 * agree. Chr_crc and Chr_lrc must give known hex texts, including for empty, odd-length and
 * non-hex inputs. The hex_text readers must read short, odd and non-hex field texts as the table
 * rows say, and shortFrame with frameBytes must carry a CRC text onto the wire in the order it is
 * written.
 */
#include "frame/crc.h"
#include "frame/hex_text.h"
#include "frame/request_frame.h"

#include <QTest>

class FrameCodecTest : public QObject {
    Q_OBJECT
private slots:
    void crcTablesFromListsEqualTheRule();
    void chrCrc_data();
    void chrCrc();
    void chrLrc_data();
    void chrLrc();
    void hexReading_data();
    void hexReading();
    void shortFrameCarriesTheCrcTextInWireOrder();
};

// The two builders must agree entry for entry. The index-1 checks also pin known values, so
// agreement alone is not enough to pass.
void FrameCodecTest::crcTablesFromListsEqualTheRule() {
    const CrcTables lists = crcTablesFromLists();
    const CrcTables rule = crcTablesByRule();
    QCOMPARE(lists.crcTableHi, rule.crcTableHi);
    QCOMPARE(lists.crcTableLo, rule.crcTableLo);
    QCOMPARE(lists.crcTableHi[1], quint8(0xC1));
    QCOMPARE(lists.crcTableLo[1], quint8(0xC0));
}

void FrameCodecTest::chrCrc_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("crc");
    QTest::newRow("Read DI") << "0103001C0001"
                             << "45CC";
    QTest::newRow("second byte zero-filled") << "010300000001"
                                             << "840A";
    QTest::newRow("first byte zero-filled") << "010300080001"
                                            << "05C8";
    QTest::newRow("composer defaults") << "010300040001"
                                       << "C5CB";
    // Lower-case digits read as upper case and give the same CRC as the Read DI row.
    QTest::newRow("lower case") << "0103001c0001"
                                << "45CC";
    // With no bytes, the CRC stays at its start value, FFFF.
    QTest::newRow("empty") << ""
                           << "FFFF";
    // A trailing single digit is a byte of its own: "0" reads as 00.
    QTest::newRow("odd length") << "010" << Chr_crc(crcTablesFromLists(), u"0100");
    // "G3" is not hex and reads as 00, so the text checks as 01 00, the same as the odd-length
    // row.
    QTest::newRow("non-hex slice reads 0") << "01G3" << Chr_crc(crcTablesFromLists(), u"0100");
    QTest::newRow("DO_0 on") << "01050020FF00"
                             << "8DF0";
    QTest::newRow("V_6 read") << "0103006C0001"
                              << "4417";
}

void FrameCodecTest::chrCrc() {
    QFETCH(QString, text);
    QFETCH(QString, crc);
    QCOMPARE(Chr_crc(crcTablesFromLists(), text), crc);
}

void FrameCodecTest::chrLrc_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lrc");
    // The LRC is the negated byte sum mod 256. A sum of 9 gives 256 − 9 = 247 = F7, FF+01 = 256
    // gives 00, FA = 250 gives 06, and FF+FF = 510, which is 254 mod 256, gives 02.
    QTest::newRow("composer defaults, sum 9") << "010300040001"
                                              << "F7";
    QTest::newRow("empty") << ""
                           << "00";
    QTest::newRow("sum 256") << "FF01"
                             << "00";
    QTest::newRow("sum 250, two digits") << "FA"
                                         << "06";
    QTest::newRow("sum above 255") << "FFFF"
                                   << "02";
}

void FrameCodecTest::chrLrc() {
    QFETCH(QString, text);
    QFETCH(QString, lrc);
    QCOMPARE(Chr_lrc(text), lrc);
}

void FrameCodecTest::hexReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slice1");  // the byte of characters 1-2
    QTest::addColumn<int>("slice3");  // the byte of characters 3-4
    QTest::addColumn<int>("whole");   // the field read whole, -1 when above FF
    QTest::addColumn<int>("request"); // as a request's device ID, -1 when refused
    // "1A2b" reads whole as 1A2B, above FF, so the whole-field and request reads both give -1.
    QTest::newRow("four digits") << "1A2b" << 0x1A << 0x2B << -1 << -1;
    QTest::newRow("two digits") << "f7" << 0xF7 << 0 << 0xF7 << 0xF7;
    QTest::newRow("one digit") << "5" << 0x05 << 0 << 0x05 << 0x05;
    // Every read of an empty text gives 0, but a request byte is refused.
    QTest::newRow("empty") << "" << 0 << 0 << 0 << -1;
    // Reading stops at G, so the slice and the whole field both give 01, but a request byte takes
    // hex digits only and is refused.
    QTest::newRow("stops at a non-hex character") << "1G" << 0x01 << 0 << 0x01 << -1;
    QTest::newRow("no leading digit") << "G1" << 0 << 0 << 0 << -1;
    // In "123" the slice at 3 is the lone "3", read as 03.
    QTest::newRow("three digits") << "123" << 0x12 << 0x03 << -1 << -1;
    QTest::newRow("leading zeros") << "0001" << 0x00 << 0x01 << 0x01 << 0x01;
}

void FrameCodecTest::hexReading() {
    QFETCH(QString, text);
    QFETCH(int, slice1);
    QFETCH(int, slice3);
    QFETCH(int, whole);
    QFETCH(int, request);
    QCOMPARE(int(hex_text::sliceByte(text, 1)), slice1);
    QCOMPARE(int(hex_text::sliceByte(text, 3)), slice3);
    const auto wholeByte = hex_text::wholeFieldByte(text);
    QCOMPARE(wholeByte ? int(*wholeByte) : -1, whole);
    const auto requestByte = hex_text::requestByte(text);
    QCOMPARE(requestByte ? int(*requestByte) : -1, request);
    // byteText pads to two uppercase digits.
    QCOMPARE(hex_text::byteText(0x0A), QStringLiteral("0A"));
}

void FrameCodecTest::shortFrameCarriesTheCrcTextInWireOrder() {
    // The CRC text goes into the frame as written, so its two bytes follow the payload in the
    // text's order.
    const QString crc = Chr_crc(crcTablesFromLists(), u"0103001C0001");
    const ShortFrame frame = shortFrame(0x01, 0x03, u"001C", u"0001", crc);
    QCOMPARE(frameBytes(frame), QByteArray::fromHex("0103001c000145cc"));
}

// Nothing here needs widgets, so the tests run without an application object.
QTEST_APPLESS_MAIN(FrameCodecTest)
#include "tst_frame_codec.moc"
