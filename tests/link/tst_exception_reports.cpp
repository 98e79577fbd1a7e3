#include "frame/modbus_exceptions.h"
#include "link/session_reports.h"
#include "modbus_bytes.h"

#include <QTest>

// An exception reply is named in words: the standard codes by their names, any other by its code
// alone.
class ExceptionReportsTest : public QObject {
    Q_OBJECT
private slots:
    void exceptionsAreNamed_data();
    void exceptionsAreNamed();
};

void ExceptionReportsTest::exceptionsAreNamed_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("named");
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
    QCOMPARE(
        session_reports::outcomeReport(request, DeviceSession::Outcome::Exception, reply, 1000),
        QStringLiteral("Device 01 answered Read Status with exception %1").arg(named));
}

QTEST_GUILESS_MAIN(ExceptionReportsTest)
#include "tst_exception_reports.moc"
