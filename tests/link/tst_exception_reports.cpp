/*
 * Checks how exception replies and session outcomes are put into words. The first table feeds each
 * exception reply through exceptionCode and exceptionText, then builds a full sentence for a named
 * request and capitalises it with asLine. The second table pairs every outcome with its short
 * result and its sentence, and requires the sentence to contain the result.
 */
#include "frame/modbus_exceptions.h"
#include "link/outcome_words.h"
#include "modbus_bytes.h"

#include <QTest>

// An exception reply is named in words: the standard codes by their names, any other by its code
// alone. What became of a request is said in one wording everywhere: the short result (the
// batch report's) stands word for word in the sentence (tarvex-cli's, and the status bar's with a
// capital).
class ExceptionReportsTest : public QObject {
    Q_OBJECT
private slots:
    void exceptionsAreNamed_data();
    void exceptionsAreNamed();
    void outcomesAreWordedOnce_data();
    void outcomesAreWordedOnce();
};

void ExceptionReportsTest::exceptionsAreNamed_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("named");
    // Each row is named after the reply's hex text, and its CRC is appended, so exceptionCode
    // reads a complete frame.
    const auto row = [](const char* reply, const char* named) {
        QTest::newRow(reply) << withCrc(reply) << QString::fromLatin1(named);
    };
    row("018301", "01 (illegal function)");
    row("018302", "02 (illegal data address)");
    row("018303", "03 (illegal data value)");
    row("018304", "04 (server device failure)");
    row("018305", "05 (acknowledge)");
    row("018306", "06 (server device busy)");
    row("018307", "07 (negative acknowledge)");
    row("018308", "08 (memory parity error)");
    // Codes without a standard name come back as their two hex digits alone, as here and for 0C,
    // 00 and FF.
    row("018309", "09");
    row("01830A", "0A (gateway path unavailable)");
    row("01830B", "0B (gateway target device failed to respond)");
    row("01830C", "0C");
    row("018300", "00");
    row("0183FF", "FF");
}

void ExceptionReportsTest::exceptionsAreNamed() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, named);
    QCOMPARE(modbus::exceptionText(modbus::exceptionCode(reply)), named);

    Request request;
    request.frame = withCrc("010300030001");
    request.name = QStringLiteral("Read Status");
    // sentence gives "device 01 answered …" in lower case, and asLine turns it into "Device 01
    // answered …" for the single-line form; 1000 is the reply time-out passed in.
    QCOMPARE(outcome_words::asLine(
                 outcome_words::sentence(request, DeviceSession::Outcome::Exception, reply, 1000)),
             QStringLiteral("Device 01 answered Read Status with exception %1").arg(named));
}

void ExceptionReportsTest::outcomesAreWordedOnce_data() {
    QTest::addColumn<DeviceSession::Outcome>("outcome");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("sentence");
    using Outcome = DeviceSession::Outcome;
    // The no-reply sentence repeats the 1000 ms time-out given to sentence below.
    QTest::newRow("no reply") << Outcome::NoReply << QByteArray() << "no reply"
                              << "no reply from device 01 to Read Status within 1000 ms";
    QTest::newRow("exception") << Outcome::Exception << withCrc("018302")
                               << "exception 02 (illegal data address)"
                               << "device 01 answered Read Status with exception 02 (illegal data "
                                  "address)";
    QTest::newRow("garbled") << Outcome::Garbled << QByteArray::fromHex("010302")
                             << "garbled (bad CRC or cut short)"
                             << "device 01's reply to Read Status was garbled (bad CRC or cut "
                                "short)";
    // The trailing "unplugged" text passed to sentence appears after a colon only in the port-lost
    // and not-sent wordings.
    QTest::newRow("port lost") << Outcome::Abandoned << QByteArray() << "port lost"
                               << "port lost while Read Status waited for device 01: unplugged";
    QTest::newRow("not sent") << Outcome::WriteFailed << QByteArray() << "not sent"
                              << "Read Status not sent to device 01: unplugged";
}

void ExceptionReportsTest::outcomesAreWordedOnce() {
    QFETCH(DeviceSession::Outcome, outcome);
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    QFETCH(QString, sentence);
    Request request;
    request.frame = withCrc("010300030001");
    request.name = QStringLiteral("Read Status");
    QCOMPARE(outcome_words::result(outcome, reply), result);
    QCOMPARE(outcome_words::sentence(request, outcome, reply, 1000, QStringLiteral("unplugged")),
             sentence);
    // This holds the short result and the sentence to one wording: every result must appear word
    // for word inside its sentence.
    QVERIFY(sentence.contains(result));
}

QTEST_GUILESS_MAIN(ExceptionReportsTest)
#include "tst_exception_reports.moc"
