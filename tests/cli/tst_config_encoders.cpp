/*
 * Checks the encoders for the node parameters block and the bridge table block against the
 * decoders and the settings_blocks conversions, and checks the register frames built for reads and
 * long writes. Round-trip tests decode a block, encode it again and require the same bytes, once
 * through config_encoders and once through settings_blocks. The format test ties the bridge format
 * byte to data bits, parity and stop bits. The frame tests compare hex dumps.
 */
#include "device/config_decoders.h"
#include "device/config_encoders.h"
#include "device/register_frames.h"
#include "device/settings_blocks.h"
#include "modbus_bytes.h"

#include <QTest>

// The payloads of the node parameters and bridge table writes against the decoders that read the
// device's replies, and the frames that carry them.
class ConfigEncodersTest : public QObject {
    Q_OBJECT
private slots:
    void nodeParametersRoundTrip_data();
    void nodeParametersRoundTrip();
    void nodeParametersFromFields();
    void bridgeTableRoundTrip_data();
    void bridgeTableRoundTrip();
    void bridgeFormat_data();
    void bridgeFormat();
    void frames_data();
    void frames();
};

void ConfigEncodersTest::nodeParametersRoundTrip_data() {
    QTest::addColumn<QByteArray>("block");
    // The ten bytes are a four-byte big-endian period followed by one byte each for class,
    // category, otaa, adr, appPort and txConfirm; nodeParametersFromFields shows 60000 as
    // 0000EA60.
    QTest::newRow("60 s, class C, Modbus RTU, OTAA, confirmed")
        << QByteArray::fromHex("0000EA60020501000201");
    QTest::newRow("5 min, class A, SHT3X, ADR greyed")
        << QByteArray::fromHex("000493E0000300021100");
    // Bytes that no list names must still come back unchanged, so unknown codes survive the round
    // trip.
    QTest::newRow("longest period, codes no list names")
        << QByteArray::fromHex("7FFFFFFF07FF05FFFF03");
}

void ConfigEncodersTest::nodeParametersRoundTrip() {
    QFETCH(QByteArray, block);
    const auto decoded = config_decoders::decodeNodeParameters(block);
    QCOMPARE(config_encoders::encodeNodeParameters(decoded), block);
    QCOMPARE(settings_blocks::nodeBlock(settings_blocks::nodeSettings(block)), block);
}

void ConfigEncodersTest::nodeParametersFromFields() {
    config_decoders::NodeParameters p;
    p.appTxDutyCycle = 60000;
    p.classCode = 2;
    p.category = 5;
    p.otaa = 1;
    p.adr = 0;
    p.appPort = 2;
    p.txConfirm = 1;
    QCOMPARE(config_encoders::encodeNodeParameters(p), QByteArray::fromHex("0000EA60020501000201"));
}

void ConfigEncodersTest::bridgeTableRoundTrip_data() {
    QTest::addColumn<QByteArray>("block");
    // Thirty bytes: a baud code and a format byte, then four rows of seven bytes each holding
    // enabled, ID, function, a two-byte address and a two-byte count.
    QTest::newRow("simulated device's table") << QByteArray::fromHex("031C"
                                                                     "01010400010002"
                                                                     "01010400010002"
                                                                     "00010400010002"
                                                                     "00010400010002");
    QTest::newRow("38400 7E2, greyed and odd rows") << QByteArray::fromHex("063A"
                                                                           "000A0301000004"
                                                                           "02F706FFFF1234"
                                                                           "01020100000008"
                                                                           "01030400100001");
}

void ConfigEncodersTest::bridgeTableRoundTrip() {
    QFETCH(QByteArray, block);
    QCOMPARE(block.size(), 30);
    const auto decoded = config_decoders::decodeBridgeTable(block);
    QCOMPARE(config_encoders::encodeBridgeTable(decoded), block);
    QCOMPARE(settings_blocks::bridgeBlock(settings_blocks::bridgeSettings(block)), block);
}

void ConfigEncodersTest::bridgeFormat_data() {
    // The format byte adds the codes of the window's lists: data bits 5..8 as 0, 4, 8, 12,
    // parity n, e, o as 0, 2, 3, stop bits 1, 2 as 16, 48.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("stopBits");
    // 0x1C is 12 for eight data bits, plus 0 for no parity, plus 16 for one stop bit; 0x3E is 12 +
    // 2 + 48.
    QTest::newRow("8N1") << 0x1C << 8 << 'n' << 1;
    QTest::newRow("8E2") << 0x3E << 8 << 'e' << 2;
    QTest::newRow("5O1") << 0x13 << 5 << 'o' << 1;
    QTest::newRow("7N1") << 0x18 << 7 << 'n' << 1;
    QTest::newRow("6E2") << 0x36 << 6 << 'e' << 2;
}

void ConfigEncodersTest::bridgeFormat() {
    QFETCH(int, format);
    QFETCH(int, dataBits);
    QFETCH(char, parity);
    QFETCH(int, stopBits);
    QByteArray block(30, '\0');
    // A nonzero baud code is set so that only the format byte varies between rows.
    block[0] = 3;
    block[1] = char(format);
    const BridgeSettings settings = settings_blocks::bridgeSettings(block);
    QCOMPARE(settings.dataBits, dataBits);
    QCOMPARE(settings.parity, parity);
    QCOMPARE(settings.stopBits, stopBits);
    // Encoding the decoded settings must give back the same format byte, so the sum of codes holds
    // in both directions.
    QCOMPARE(int(quint8(settings_blocks::bridgeBlock(settings)[1])), format);
}

void ConfigEncodersTest::frames_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("read version") << register_frames::readFrame(0x01, 0x0002)
                                  << QByteArray::fromHex("01030002000125CA");
    QTest::newRow("read bridge table of device 2A")
        << register_frames::readFrame(0x2A, 0x0248) << withCrc("2A0302480001");
    const QByteArray devEui = QByteArray::fromHex("1122334455667788");
    QTest::newRow("write devEui") << register_frames::longWriteFrame(0x01, 0x0200, 0x0008, devEui)
                                  << QByteArray::fromHex("01060200000889B4") + devEui +
                                         QByteArray(23, '\0');
    const QByteArray node = QByteArray::fromHex("0000EA60000501000901");
    QTest::newRow("write node parameters, count 9 for ten bytes")
        << register_frames::longWriteFrame(0x01, 0x0244, 0x0009, node)
        << QByteArray::fromHex("0106024400090861") + node + QByteArray(21, '\0');
    const QByteArray tooLong(40, '\x55');
    QTest::newRow("a payload past 31 bytes is cut")
        << register_frames::longWriteFrame(0x01, 0x0248, 0x001E, tooLong)
        << withCrc("01060248001E") + tooLong.first(31);
}

void ConfigEncodersTest::frames() {
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing hex keeps a failing row's bytes readable in the test output.
    QCOMPARE(frame.toHex(), expected.toHex());
}

QTEST_APPLESS_MAIN(ConfigEncodersTest)
#include "tst_config_encoders.moc"
