/*
 * Tests the scan command against simulated devices, each set through its own arguments to an ID,
 * baud rate and format, or kept silent. Data rows pair device arguments with scan arguments and an
 * expected exit status: 0 when a device is found, 1 for refused options, 2 for a port that cannot
 * be used, and 3 when nothing answers. Other tests cover formats a pseudo-terminal cannot carry,
 * scanning through a TCP port, and the advice printed when nothing is found.
 */
#include "cli_process.h"
#include "devsim_process.h"
#include "devsim_program.h"

#include <QRegularExpression>
#include <QTest>

// tarvex-cli scan against the simulated device set to an ID and line settings that nobody
// remembers: found with the right settings and model, none found, --first, bad options, and a
// scan through a TCP port.
class CliScanTest : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void scanOverTcpLeavesTheLineSettingsOut_data();
    void scanOverTcpLeavesTheLineSettingsOut();
    void formats_data();
    void formats();
    void adviceAfterNothingFound_data();
    void adviceAfterNothingFound();
};

namespace {

// The model every found device reports.
const QString kModel = QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V");

// The formats that standard error reports as skipped, in its order.
QStringList skippedFormats(const QByteArray& err) {
    // MultilineOption makes ^ and $ match at each line of standard error; the first capture is the
    // format.
    static const QRegularExpression kSkipped(
        QStringLiteral(R"(^skipped (\S+) at every baud rate: .+$)"),
        QRegularExpression::MultilineOption);
    QStringList formats;
    for (auto it = kSkipped.globalMatch(QString::fromUtf8(err)); it.hasNext();)
        formats << it.next().captured(1);
    return formats;
}

} // namespace

void CliScanTest::scan_data() {
    // @PORT is the device's path. A pseudo-terminal carries rates and stop bits, not parity.
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    // A short wait over IDs 28 to 2B, a range that includes the device's 2A.
    const QStringList quick{"--port", "@PORT", "--timeout", "20", "scan", "--ids", "28-2B"};

    QTest::newRow("found at 19200 8N2")
        << QStringList{"--id", "2A", "--baud", "19200", "--format", "8N2"}
        << quick + QStringList{"--formats", "8N1,8N2"} << 0
        << "found id=2A baud=19200 format=8N2 model=" + kModel + "\n";
    // Given only an ID, the device keeps its factory settings of 115200 and 8N1, and --json prints
    // a one-element array.
    QTest::newRow("factory state, JSON")
        << QStringList{"--id", "2A"} << QStringList{"--json"} + quick << 0
        << R"([{"id":"2A","baud":115200,"format":"8N1","model":")" + kModel + "\"}]\n";
    // --first stops at the first answer, so one line is printed even though every rate and format
    // is asked for.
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
    // IDs run to F7 at most, so the range 01-F8 is refused.
    QTest::newRow("ID range beyond F7")
        << QStringList{} << QStringList{"--port", "@PORT", "scan", "--ids", "01-F8"} << 1 << "";
    QTest::newRow("no such port") << QStringList{}
                                  << QStringList{"--port", "/dev/tarvex-none", "scan"} << 2 << "";
}

// A non-zero exit must still start its error text with the program's name and prefix.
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

void CliScanTest::scanOverTcpLeavesTheLineSettingsOut_data() {
    QTest::addColumn<QString>("scheme");
    QTest::newRow("RTU over TCP") << "tcp";
    QTest::newRow("Modbus TCP: unit ids") << "modbus-tcp";
}

void CliScanTest::scanOverTcpLeavesTheLineSettingsOut() {
    QFETCH(QString, scheme);
    // The listening port is given as 0, and the port actually in use is read back from the
    // simulator.
    DevsimProgram simulated({"--id", "05", "--" + scheme, "0"});
    const quint16 port = scheme == u"tcp" ? simulated.tcpPort() : simulated.modbusTcpPort();
    const CliRun run =
        runCli({QStringLiteral("--port"), QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port),
                QStringLiteral("--timeout"), QStringLiteral("30"), QStringLiteral("scan"),
                QStringLiteral("--ids"), QStringLiteral("01-08")});
    QCOMPARE(run.exitCode, 0);
    // Over TCP, the found line carries no baud rate or format.
    QCOMPARE(QString::fromUtf8(run.out), "found id=05 model=" + kModel + "\n");
}

void CliScanTest::formats_data() {
    // A pseudo-terminal carries neither parity nor 7 data bits: those formats are skipped.
    QTest::addColumn<QString>("formats");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("skipped");
    // With all, every format except 8N1 and 8N2 is skipped, in this order.
    const QStringList refusedByPty = {"8E1", "8O1", "8E2", "8O2", "7E1",
                                      "7O1", "7N2", "7E2", "7O2", "7N1"};
    QTest::newRow("all") << "all" << 3 << refusedByPty;
    QTest::newRow("ALL") << "ALL" << 3 << refusedByPty;
    QTest::newRow("lower case") << "8n1,7e1" << 3 << QStringList{"7E1"};
    // Every format refused: the port cannot be used at all (exit status 2), and says why.
    QTest::newRow("7 data bits, 2 stop bits") << "7O2,7N2" << 2 << QStringList{"7O2", "7N2"};
    // Spaces and a repeated format are accepted. The pty carries both 8N formats, so nothing is
    // skipped and the silent device gives exit 3.
    QTest::newRow("spaces, a repeat") << " 8N1 , 8N2,8n1 " << 3 << QStringList{};
    QTest::newRow("5 data bits") << "5N1" << 1 << QStringList{};
    QTest::newRow("9 data bits") << "9N1" << 1 << QStringList{};
    QTest::newRow("mark parity") << "8M1" << 1 << QStringList{};
    QTest::newRow("3 stop bits") << "8N3" << 1 << QStringList{};
    QTest::newRow("empty item") << "8N1," << 1 << QStringList{};
    QTest::newRow("empty") << "" << 1 << QStringList{};
    QTest::newRow("semicolons") << "8N1;8E1" << 1 << QStringList{};
}

void CliScanTest::formats() {
    QFETCH(QString, formats);
    QFETCH(int, status);
    QFETCH(QStringList, skipped);
    // The device is silent and one rate is asked. Formats the pty can carry end with exit 3,
    // refused lists with 1, and a list the port carries none of with 2.
    DevsimProcess silent({"--silent"});
    const CliRun run = runCli({"--port", silent.path(), "--timeout", "10", "scan", "--ids", "01",
                               "--bauds", "9600", "--formats", formats});
    QCOMPARE(run.exitCode, status);
    QCOMPARE(skippedFormats(run.err), skipped);
    if (status == 1)
        QVERIFY2(run.err.startsWith("tarvex-cli: --formats " + formats.toUtf8() + " refused: "),
                 run.err.constData());
}

// The advice names only what the run left narrow: with --formats all and --timeout 500, only
// --bauds all remains.
void CliScanTest::adviceAfterNothingFound_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("advice");
    QTest::newRow("default scan") << QStringList{"scan", "--ids", "01"}
                                  << "; try --formats all and a longer --timeout, such as 500";
    QTest::newRow("one rate, short wait")
        << QStringList{"--timeout", "20", "scan", "--ids", "01", "--bauds", "9600"}
        << "; try --bauds all, --formats all and a longer --timeout, such as 500";
    QTest::newRow("every format, long wait")
        << QStringList{"--timeout", "500",  "scan",      "--ids", "01",
                       "--bauds",   "9600", "--formats", "all"}
        << "; try --bauds all";
}

void CliScanTest::adviceAfterNothingFound() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, advice);
    DevsimProcess silent({"--silent"});
    const CliRun run = runCli(QStringList{"--port", silent.path()} + arguments);
    QCOMPARE(run.exitCode, 3);
    // The advice ends the last line of standard error, right after the port's path.
    const QByteArray last = run.errorLines().last();
    QCOMPARE(QString::fromUtf8(last),
             QStringLiteral("tarvex-cli: no device answered on %1%2").arg(silent.path(), advice));
}

QTEST_GUILESS_MAIN(CliScanTest)
#include "tst_cli_scan.moc"
