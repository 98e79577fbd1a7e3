/*
 * Tests how frames leave the window: through the composer's RTU and ASCII buttons, through
 * Transmitter::send, and into the traffic log that records them. ConnectedWindowTest starts each
 * test with the window connected to a pseudo-terminal, so peer_ reads exactly what was written and
 * the history already holds a Connected line. The checks compare wire bytes, the newest-first
 * history lines, the last-entry box Text5, and the check-value boxes Text13 (RTU CRC) and Text12
 * (ASCII check).
 */
#include "connected_window.h"
#include "device/device_requests.h"
#include "device/registers.h"
#include "modbus_bytes.h"
#include "window/connection/transmitter.h"
#include "window/pages/composer.h"
#include "window/views/traffic_log.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// A logged send line has a timestamp to the second, the word send followed by two spaces, and then
// upper-case hex bytes separated by single spaces.
const QRegularExpression kSendLine(
    QStringLiteral(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d send  ([0-9A-F]{2})( [0-9A-F]{2})*$)"));

} // namespace

class TransmitTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void timestampReadsYearMonthDayHourMinuteSecond();
    void sentFrameIsLoggedThenWritten();
    void newestLineGoesOnTop();
    void longWriteLogsHeaderAndBlockButWritesAll39Bytes_data();
    void longWriteLogsHeaderAndBlockButWritesAll39Bytes();
    void clearEmptiesTheHistoryOnly();
    void historyKeepsTheNewestLines();
    void composerRtuFrames_data();
    void composerRtuFrames();
    void composerAsciiSendsTextAndLogsNothing();
    void composerWithPortClosedShowsCheckValuesAndSendsNothing();
    void refusedDeviceIdOrFunctionSendsNothing_data();
    void refusedDeviceIdOrFunctionSendsNothing();
};

void TransmitTest::timestampReadsYearMonthDayHourMinuteSecond() {
    // The 999 ms are dropped, not rounded: 09:05:03.999 still prints as 09:05:03.
    QCOMPARE(formatTimestamp(QDateTime(QDate(2025, 2, 1), QTime(9, 5, 3, 999))),
             QStringLiteral("2025/02/01 09:05:03"));
    QCOMPARE(formatTimestamp(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
             QStringLiteral("2024/12/31 23:59:59"));
}

void TransmitTest::sentFrameIsLoggedThenWritten() {
    driver_->window.composer().Command3_Click();
    // The default composer fields give device 01, function 03, address 0004 and data 0001,
    // followed by CRC bytes C5 CB.
    QCOMPARE(peer_->read(8), QByteArray::fromHex("010300040001c5cb"));
    const QString line = driver_->historyLines().first();
    QVERIFY2(kSendLine.match(line).hasMatch(), qPrintable(line));
    QVERIFY(line.endsWith(u" send  01 03 00 04 00 01 C5 CB"));
    // Text5 holds only the latest line, ended with CRLF.
    QCOMPARE(driver_->text(QStringLiteral("Text5")), line + QStringLiteral("\r\n"));
    // Text13 shows the CRC bytes in the order they go on the wire.
    QCOMPARE(driver_->text(QStringLiteral("Text13")), QStringLiteral("C5CB"));
}

void TransmitTest::newestLineGoesOnTop() {
    driver_->window.composer().Command3_Click();
    QCOMPARE(peer_->read(8).size(), 8);
    // The peer's reply is logged too, so it sits between the two sends.
    peer_->write(withCrc("0103020001"));
    QVERIFY(driver_->waitForReceivedLines(1));
    driver_->setText(QStringLiteral("Text11"), QStringLiteral("0002"));
    driver_->window.composer().Command3_Click();
    const QStringList history = driver_->historyLines();
    // Newest first: the second send, the reply, the first send, then the Connected line.
    QCOMPARE(history.size(), 4);
    QCOMPARE(loggedHex(history[0]).left(12), QStringLiteral("010300040002"));
    QCOMPARE(loggedHex(history[1]), QStringLiteral("01030200017984"));
    QCOMPARE(loggedHex(history[2]).left(12), QStringLiteral("010300040001"));
    QVERIFY(history[3].endsWith(u" Connected"));
}

void TransmitTest::longWriteLogsHeaderAndBlockButWritesAll39Bytes_data() {
    QTest::addColumn<quint16>("block");
    QTest::addColumn<int>("loggedBytes");
    // loggedBytes is the 8 header bytes plus 4, 8, 10 or 30 payload bytes, depending on the block
    // written.
    QTest::newRow("devAddr") << quint16(0x0240) << 12;
    QTest::newRow("devEui") << quint16(0x0200) << 16;
    QTest::newRow("node parameters") << quint16(0x0244) << 18;
    QTest::newRow("bridge table") << quint16(0x0248) << 38;
}

void TransmitTest::longWriteLogsHeaderAndBlockButWritesAll39Bytes() {
    QFETCH(quint16, block);
    QFETCH(int, loggedBytes);
    // The payload bytes are numbered 1 to 31, so any cut or shift shows up in the comparison.
    QByteArray payload;
    for (int i = 0; i < 31; ++i)
        payload.append(char(i + 1));
    driver_->window.transmitter().send(
        device_requests::writeBlock(0x01, *registers::holding(block), payload));
    // 8 header bytes plus 31 payload bytes make 39, and wire.mid(8) must equal the payload
    // unchanged.
    const QByteArray wire = peer_->read(39);
    QCOMPARE(wire.size(), 39);
    QCOMPARE(wire.mid(8), payload);
    const QString logged = loggedHex(driver_->historyLines().first());
    // The log shows only the first loggedBytes of what went on the wire, in upper-case hex.
    QCOMPARE(logged, QString::fromLatin1(wire.first(loggedBytes).toHex().toUpper()));
}

void TransmitTest::clearEmptiesTheHistoryOnly() {
    driver_->window.composer().Command3_Click();
    const QString entry = driver_->text(QStringLiteral("Text5"));
    // Command4 clears Text1, the history, while Text5 keeps the last entry.
    driver_->click(QStringLiteral("Command4"));
    QCOMPARE(driver_->text(QStringLiteral("Text1")), QString());
    QCOMPARE(driver_->text(QStringLiteral("Text5")), entry);
    driver_->window.composer().Command3_Click();
    // After the next send there is one line: the cleared Connected line does not come back.
    QCOMPARE(driver_->historyLines().size(), 1);
}

void TransmitTest::historyKeepsTheNewestLines() {
    // Lines are numbered by their payload; past the limit the oldest go, the newest stay.
    TrafficLog& log = driver_->window.trafficLog();
    auto lineNumber = [](const QString& line) {
        return QByteArray::fromHex(loggedHex(line).toLatin1()).toInt();
    };
    // Cleared first, so the counts cover only the lines logged here.
    driver_->click(QStringLiteral("Command4"));
    int logged = 0;
    // kMaxLines + kTrimBatch + 1 lines is one more than the box may hold, which forces a trim.
    for (; logged < TrafficLog::kMaxLines + TrafficLog::kTrimBatch + 1; ++logged)
        log.logFrame(QStringLiteral(" send "), QByteArray::number(logged));
    QStringList history = driver_->historyLines();
    // After the trim exactly kMaxLines remain: the newest (logged - 1) on top and logged -
    // kMaxLines at the bottom.
    QCOMPARE(history.size(), TrafficLog::kMaxLines);
    QCOMPARE(lineNumber(history.first()), logged - 1);
    QCOMPARE(lineNumber(history.last()), logged - TrafficLog::kMaxLines);

    for (int i = 0; i < 3 * TrafficLog::kTrimBatch; ++i, ++logged) {
        log.logFrame(QStringLiteral(" send "), QByteArray::number(logged));
        // Between trims the box may grow past kMaxLines, but never beyond kMaxLines + kTrimBatch
        // lines.
        QVERIFY(driver_->get<QPlainTextEdit>(QStringLiteral("Text1"))->blockCount() <=
                TrafficLog::kMaxLines + TrafficLog::kTrimBatch);
    }
    history = driver_->historyLines();
    // Between trims the history can hold more than kMaxLines lines, so only its top kMaxLines
    // lines are pinned down.
    QVERIFY(history.size() >= TrafficLog::kMaxLines);
    QCOMPARE(lineNumber(history.first()), logged - 1);
    QCOMPARE(lineNumber(history[TrafficLog::kMaxLines - 1]), logged - TrafficLog::kMaxLines);
}

void TransmitTest::composerRtuFrames_data() {
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("defaults") << "01"
                              << "03"
                              << "0004"
                              << "0001" << QByteArray::fromHex("010300040001c5cb");
    // The expected wires in the rows after the defaults omit the CRC. "0a" must be read as hex 0A,
    // and "5" as device 05.
    QTest::newRow("lower case function") << "01"
                                         << "0a"
                                         << "0004"
                                         << "0001" << QByteArray::fromHex("010a00040001");
    QTest::newRow("one-digit device ID") << "5"
                                         << "03"
                                         << "0004"
                                         << "0001" << QByteArray::fromHex("050300040001");
}

void TransmitTest::composerRtuFrames() {
    QFETCH(QString, deviceId);
    QFETCH(QString, function);
    QFETCH(QString, address);
    QFETCH(QString, data);
    QFETCH(QByteArray, wire);
    driver_->setText(QStringLiteral("Text8"), deviceId);
    driver_->setText(QStringLiteral("Text9"), function);
    driver_->setText(QStringLiteral("Text10"), address);
    driver_->setText(QStringLiteral("Text11"), data);
    driver_->window.composer().Command3_Click();
    const QByteArray sent = peer_->read(8);
    // Only the six header bytes are compared with the row; the CRC is checked by computing it.
    QCOMPARE(sent.first(6), wire.first(6));
    // The CRC on the wire checks, and equals the text shown in the CRC16 box.
    const quint16 crc = crc16(sent.first(6));
    // The CRC goes on the wire low byte first, then high byte.
    QCOMPARE(quint8(sent[6]), quint8(crc & 0xFF));
    QCOMPARE(quint8(sent[7]), quint8(crc >> 8));
    QCOMPARE(driver_->text(QStringLiteral("Text13")),
             QString::fromLatin1(sent.mid(6, 2).toHex().toUpper()));
}

void TransmitTest::composerAsciiSendsTextAndLogsNothing() {
    driver_->setText(QStringLiteral("Text9"), QStringLiteral("0a"));
    // Command2 sends the ASCII form: a colon, the fields, a two-digit check and CRLF, which is 1 +
    // 12 + 2 + 2 = 17 characters.
    driver_->window.composer().Command2_Click();
    // The function goes out as typed, lower case kept, while the check is upper case.
    QCOMPARE(peer_->read(17), QByteArray(":010a00040001F0\r\n"));
    QCOMPARE(driver_->text(QStringLiteral("Text12")), QStringLiteral("F0"));
    // An ASCII send adds no history line.
    QCOMPARE(driver_->historyLines().size(), 1); // the Connected line only

    driver_->setText(QStringLiteral("Text9"), QStringLiteral("03"));
    driver_->window.composer().Command2_Click();
    QCOMPARE(peer_->read(17), QByteArray(":010300040001F7\r\n"));
}

void TransmitTest::composerWithPortClosedShowsCheckValuesAndSendsNothing() {
    // Command1 disconnects the port that ConnectedWindowTest opened.
    driver_->click(QStringLiteral("Command1"));
    QVERIFY(!driver_->portOpen());
    driver_->window.composer().Command3_Click();
    driver_->window.composer().Command2_Click();
    // The check values are still computed for the default fields: C5CB for RTU and F7 for ASCII.
    QCOMPARE(driver_->text(QStringLiteral("Text13")), QStringLiteral("C5CB"));
    QCOMPARE(driver_->text(QStringLiteral("Text12")), QStringLiteral("F7"));
    QCOMPARE(driver_->historyLines().size(), 1); // the Disconnect line only
    // Reading for 50 ms shows that nothing reached the peer.
    QCOMPARE(peer_->readFor(50), QByteArray());
}

void TransmitTest::refusedDeviceIdOrFunctionSendsNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("device ID above FF") << "Text8"
                                        << "100"
                                        << "Device ID";
    QTest::newRow("device ID empty") << "Text8"
                                     << ""
                                     << "Device ID";
    // A 0x prefix is not accepted as hex.
    QTest::newRow("device ID not hex") << "Text8"
                                       << "0x01"
                                       << "Device ID";
    // The Function field has the same one-byte limit as the Device ID.
    QTest::newRow("function above FF") << "Text9"
                                       << "1FF"
                                       << "Function";
}

void TransmitTest::refusedDeviceIdOrFunctionSendsNothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    driver_->setText(field, text);
    driver_->window.composer().Command3_Click();
    driver_->window.composer().Command2_Click();
    QCOMPARE(peer_->readFor(50), QByteArray());
    QCOMPARE(driver_->historyLines().size(), 1);
    // Text13 is left empty because no CRC was computed for the refused fields.
    QCOMPARE(driver_->text(QStringLiteral("Text13")), QString());
    // The status names the refused field, so the user knows which box to correct.
    QVERIFY2(driver_->status().contains(named), qPrintable(driver_->status()));
}

QTEST_MAIN(TransmitTest)
#include "tst_transmit.moc"
