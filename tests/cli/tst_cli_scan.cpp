#include "cli_process.h"
#include "devsim_process.h"
#include "devsim_program.h"

#include <QTest>

// tarvex-cli scan against the simulated device set to an ID and line settings that nobody
// remembers: found with the right settings and model, none found, --first, bad options, and a
// scan through a TCP port.
class CliScanTest : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void scanOverTcpLeavesTheLineSettingsOut();
};

namespace {

const QString kModel = QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V");

} // namespace

void CliScanTest::scan_data() {
    // @PORT is the device's path. A pseudo-terminal carries rates and stop bits, not parity.
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    const QStringList quick{"--port", "@PORT", "--timeout", "20", "scan", "--ids", "28-2B"};

    QTest::newRow("found at 19200 8N2")
        << QStringList{"--id", "2A", "--baud", "19200", "--format", "8N2"}
        << quick + QStringList{"--formats", "8N1,8N2"} << 0
        << "found id=2A baud=19200 format=8N2 model=" + kModel + "\n";
    QTest::newRow("factory state, JSON")
        << QStringList{"--id", "2A"} << QStringList{"--json"} + quick << 0
        << R"([{"id":"2A","baud":115200,"format":"8N1","model":")" + kModel + "\"}]\n";
    QTest::newRow("first only") << QStringList{"--id", "2A", "--baud", "9600"}
                                << quick +
                                       QStringList{"--bauds", "all", "--formats", "all", "--first"}
                                << 0 << "found id=2A baud=9600 format=8N1 model=" + kModel + "\n";
    QTest::newRow("none at the rates asked") << QStringList{"--id", "2A", "--baud", "2400"}
                                             << quick + QStringList{"--bauds", "9600"} << 3 << "";
    QTest::newRow("none in the IDs asked") << QStringList{"--id", "F7"} << quick << 3 << "";
    QTest::newRow("unknown baud rate")
        << QStringList{} << quick + QStringList{"--bauds", "57600"} << 1 << "";
    QTest::newRow("unknown format")
        << QStringList{} << quick + QStringList{"--formats", "8X1"} << 1 << "";
    QTest::newRow("ID range beyond F7")
        << QStringList{} << QStringList{"--port", "@PORT", "scan", "--ids", "01-F8"} << 1 << "";
    QTest::newRow("no such port") << QStringList{}
                                  << QStringList{"--port", "/dev/tarvex-none", "scan"} << 2 << "";
}

void CliScanTest::scan() {
    QFETCH(QStringList, device);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    DevsimProcess simulated(device);
    arguments.replaceInStrings(QStringLiteral("@PORT"), simulated.path());
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, status);
    QCOMPARE(QString::fromUtf8(run.out), out);
    if (status != 0)
        QVERIFY2(run.err.contains("tarvex-cli: "), run.err.constData());
}

void CliScanTest::scanOverTcpLeavesTheLineSettingsOut() {
    DevsimProgram simulated({"--id", "05", "--tcp", "0"});
    const CliRun run = runCli(
        {QStringLiteral("--port"), QStringLiteral("tcp://127.0.0.1:%1").arg(simulated.tcpPort()),
         QStringLiteral("--timeout"), QStringLiteral("30"), QStringLiteral("scan"),
         QStringLiteral("--ids"), QStringLiteral("01-08")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), "found id=05 model=" + kModel + "\n");
}

QTEST_GUILESS_MAIN(CliScanTest)
#include "tst_cli_scan.moc"
