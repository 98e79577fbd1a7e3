/*
 * Runs the built command-line program's provision command against a simulated device process, each
 * test in a fresh temporary directory that init fills with a two-row semicolon-separated sheet.
 * Each run appends a line to nodes.report.csv beside the sheet, and later runs read that report to
 * pick the next row, so the steps within one test depend on their order. Results are checked
 * through the exit status, the printed lines, a read-config run on the same device, the report, an
 * export read back with the sheet loader, and decoded label images.
 */
#include "batch/node_sheet.h"
#include "cli_process.h"
#include "devsim_process.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

// tarvex-cli provision against the simulated device program: a node programmed from the sheet
// and read back with read-config, a corrupted store, resuming after it, the same node plugged in
// twice, and the export and labels made from the report.
class CliProvisionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void programsRowAndConfiguration();
    void mismatchResumeAndSameNodeTwice();
    void outputsFromTheReport();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void silentNodeIsReported();

private:
    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    QString writeFile(const char* name, const QByteArray& text) const;
    QList<QByteArray> reportLines() const;
    // The columns that the run printed as written with `state`, in its order.
    static QStringList writtenColumns(const CliRun& run, const char* state);
    // Programs the next row (or as `extra` says) on the device; the run.
    CliRun provision(const DevsimProcess& device, const QStringList& extra = {}) const;

    // Every file a test touches lives here; init replaces it before each test, so no report line
    // carries over from an earlier test.
    std::unique_ptr<QTemporaryDir> dir_;
};

namespace {

// Row N-1 has every key in upper-case hex and a name that holds the separator inside quotes. Row
// N-2 uses lower-case hex and leaves f_nwk_s_int_key and app_s_key empty. The tests below rely on
// these values and on there being exactly two rows.
constexpr char kSheet[] =
    "id;dev_eui;app_eui;app_key;f_nwk_s_int_key;app_s_key;dev_addr;name;serial\n"
    "N-1;0011223344556601;70B3D57ED00006A2;00112233445566778899AABBCCDDEE01;"
    "000102030405060708090A0B0C0D0E01;A0112233445566778899AABBCCDDEE01;26000001;"
    "\"Pump; north\";S1\n"
    "N-2;0011223344556602;70b3d57ed00006a2;00112233445566778899aabbccddee02;;;26000002;Pump 2;S2\n";

// Node parameters and bridge table for every node; its keys must not be written.
constexpr char kConfig[] = R"({
  "lorawan": {"devEui": "FFFFFFFFFFFFFFFF", "appKey": "********************************"},
  "node": {"appTxDutyCycle": 300000, "class": "A", "category": "SHT3X", "otaa": false,
           "adr": null, "appPort": 17, "txConfirm": false},
  "bridge": {"baud": 38400, "dataBits": 7, "parity": "e", "stopBits": 2,
    "rows": [
      {"enabled": false, "id": "0A", "function": "03", "address": "0100", "count": "0004"},
      {"enabled": null, "id": "F7", "function": "06", "address": "FFFF", "count": "1234"},
      {"enabled": true, "id": "02", "function": "01", "address": "0000", "count": "0008"},
      {"enabled": true, "id": "03", "function": "04", "address": "0010", "count": "0001"}]}
})";

// Text that is not a JSON object gives an empty object, so the lookups that follow yield empty
// values and the comparisons fail rather than crash.
QJsonObject jsonOf(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// The dots per inch that a PNG file states in its pHYs chunk, as printers read it; 0 when it
// states none.
int pngDpi(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray png = file.readAll();
    // The search finds the chunk by its type name, and the data starts four bytes on: x pixels per
    // unit, then y pixels per unit, each a big-endian 32-bit number, then the unit byte at offset
    // 12.
    const qsizetype at = png.indexOf("pHYs");
    constexpr qsizetype kChunk = 4 + 4 + 4 + 1; // the name, pixels per unit in x and y, the unit
    // The size check keeps png[at + 12] inside the file before the unit byte is read.
    if (at < 0 || png.size() < at + kChunk || png[at + 12] != 1) // 1: the metre
        return 0;
    // Only the x value is read. For example, 11811 pixels per metre times 0.0254 gives 299.9994,
    // which lround makes 300.
    const auto perMetre = qFromBigEndian<quint32>(png.constData() + at + 4);
    return int(std::lround(perMetre * 0.0254));
}

} // namespace

// Each test gets a new temporary directory, and the old one goes with the replaced pointer.
// refusalsSendNothing later writes its own sheet over this one.
void CliProvisionTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    writeFile("nodes.csv", kSheet);
}

// A file that cannot be written in full ends the whole test run, not just the current test. The
// path written is returned.
QString CliProvisionTest::writeFile(const char* name, const QByteArray& text) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("could not write %s", name);
    return file.fileName();
}

// Trimming before splitting drops the final newline, so a header and one row give two entries.
// With no report yet the list is empty, and value(n) past its end gives an empty array, which the
// checks then reject.
QList<QByteArray> CliProvisionTest::reportLines() const {
    QFile file(path("nodes.report.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed().split('\n');
}

// A line such as "app_key:  written,  reads back otherwise" is simplified to single spaces. Its
// part after the first colon must equal "written, " plus the state, and its part before the colon
// is taken as the column.
QStringList CliProvisionTest::writtenColumns(const CliRun& run, const char* state) {
    QStringList columns;
    const QString wanted = QStringLiteral("written, ") + QLatin1String(state);
    for (const QByteArray& line : run.out.split('\n')) {
        const QString text = QString::fromUtf8(line).simplified();
        if (text.section(u':', 1).trimmed() == wanted)
            columns << text.section(u':', 0, 0);
    }
    return columns;
}

// The port, timeout and sheet path come first and extra last, so callers add provision options
// such as --row or --config after the command.
CliRun CliProvisionTest::provision(const DevsimProcess& device, const QStringList& extra) const {
    return runCli(QStringList{"--port", device.path(), "--timeout", "300", "provision", "--csv",
                              path("nodes.csv")} +
                  extra);
}

// The config file gives devEui and appKey values that must not land on the device: the read-back
// shows the row's keys instead. Meanwhile node and bridge come back equal to the config, down to
// its null adr and its disabled and null-enabled bridge rows.
void CliProvisionTest::programsRowAndConfiguration() {
    DevsimProcess device;
    writeFile("node.json", kConfig);
    const CliRun run = provision(device, {"--config", path("node.json")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("result:") && run.out.trimmed().endsWith("ok"), run.out.constData());
    // The sheet's f_nwk_s_int_key is reported as written, and read-config shows the same value as
    // nwkSKey.
    QVERIFY(run.out.contains("f_nwk_s_int_key: written"));

    const CliRun read = runCli({"--port", device.path(), "read-config", "--json", "--show-keys"});
    QCOMPARE(read.exitCode, 0);
    const QJsonObject json = jsonOf(read.out);
    const QJsonObject lorawan = json[u"lorawan"].toObject();
    QCOMPARE(lorawan[u"devEui"].toString(), QStringLiteral("0011223344556601"));
    QCOMPARE(lorawan[u"appEui"].toString(), QStringLiteral("70B3D57ED00006A2"));
    QCOMPARE(lorawan[u"appKey"].toString(), QStringLiteral("00112233445566778899AABBCCDDEE01"));
    QCOMPARE(lorawan[u"nwkSKey"].toString(), QStringLiteral("000102030405060708090A0B0C0D0E01"));
    QCOMPARE(lorawan[u"appSKey"].toString(), QStringLiteral("A0112233445566778899AABBCCDDEE01"));
    QCOMPARE(lorawan[u"devAddr"].toString(), QStringLiteral("26000001"));
    const QJsonObject config = jsonOf(kConfig);
    QCOMPARE(json[u"node"].toObject(), config[u"node"].toObject());
    QCOMPARE(json[u"bridge"].toObject(), config[u"bridge"].toObject());

    const QList<QByteArray> lines = reportLines();
    // The report holds a header and one row. The name keeps its quotes because it holds the
    // separator, and the time is ISO 8601 with Z or an offset. The station is this host's name,
    // escaped because host names may hold regular-expression characters.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QByteArray("row;dev_eui;id;name;result;model;time;station"));
    static const QRegularExpression kLine(
        QStringLiteral("^1;0011223344556601;N-1;\"Pump; north\";ok;ESP32-Brelin_8DI_8DO_8AI_300V;"
                       "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d);") +
        QRegularExpression::escape(QSysInfo::machineHostName()) + u'$');
    QVERIFY2(kLine.match(QString::fromUtf8(lines[1])).hasMatch(), lines[1].constData());
}

// All steps here share the sheet and the report: the mismatch is report entry 1, resumed row 1 is
// entry 2, the refusal is entry 3 and row 2 is entry 4.
void CliProvisionTest::mismatchResumeAndSameNodeTwice() {
    {
        // The --corrupt-store argument is passed through to the simulator as is; the checks below
        // expect it to change app_key alone.
        DevsimProcess corrupting({"--corrupt-store", "0210"});
        const CliRun run = provision(corrupting);
        // Exit status 4 marks a read-back mismatch. Neither output may contain the key's tail, so
        // the key itself is never printed.
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(run.err.contains("lorawan.appKey reads back other than what was written"),
                 run.err.constData());
        QVERIFY(!run.err.contains("AABBCCDDEE01") && !run.out.contains("AABBCCDDEE01"));
        QVERIFY2(reportLines().value(1).contains(";mismatch app_key;"), reportLines().value(1));
        // What the node now holds as the sheet says is named beside what it does not.
        QCOMPARE(writtenColumns(run, "reads back the same"),
                 (QStringList{"dev_eui", "app_eui", "f_nwk_s_int_key", "app_s_key", "dev_addr"}));
        QCOMPARE(writtenColumns(run, "reads back otherwise"), QStringList{"app_key"});
    }
    DevsimProcess device;
    // Resumed: row 1 was not programmed, so it is the next.
    CliRun run = provision(device);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(reportLines().value(2).startsWith("1;0011223344556601;N-1;"), reportLines().value(2));
    QVERIFY(reportLines().value(2).contains(";ok;"));

    // The same node again must not take row 2.
    run = provision(device);
    // The run exits 5 with a single error line: the device already holds row 1, so row 2 is not
    // sent and devAddr stays 26000001.
    QCOMPARE(run.exitCode, 5);
    QCOMPARE(run.errorLines(),
             QList<QByteArray>{"tarvex-cli: refused: this node was already programmed as row 1"});
    QVERIFY2(reportLines().value(3).startsWith("2;0011223344556602;N-2;Pump 2;refused: this node "
                                               "was already programmed as row 1;"),
             reportLines().value(3));
    const CliRun read = runCli({"--port", device.path(), "read-config", "--json", "--show-keys"});
    QCOMPARE(jsonOf(read.out)[u"lorawan"].toObject()[u"devAddr"].toString(),
             QStringLiteral("26000001"));
    // The node was at fault, not row 2: it stays pending, and the next node takes it.
    const CliRun status = runCli({"job", "status", "--csv", path("nodes.csv"), "--json"});
    QCOMPARE(jsonOf(status.out)[u"pending"].toInt(), 1);
    QCOMPARE(jsonOf(status.out)[u"failed"].toInt(), 0);
    DevsimProcess next;
    run = provision(next);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(reportLines().value(4).startsWith("2;0011223344556602;N-2;Pump 2;ok;"),
             reportLines().value(4));

    // toUpper also catches row 2's keys, which the sheet writes in lower case.
    for (const QByteArray& line : reportLines())
        QVERIFY2(!line.toUpper().contains("AABBCCDDEE0"), line.constData()); // no key
}

// There is no --port, so the export and labels come from the report written here. In it row 1 had
// no reply and only row 2 is ok, so each output holds row 2 alone.
void CliProvisionTest::outputsFromTheReport() {
    writeFile("nodes.report.csv",
              "row;dev_eui;id;name;result;model;time\n"
              "1;0011223344556601;N-1;\"Pump; north\";no reply;;2024-03-05T09:07:02Z\n"
              "2;0011223344556602;N-2;Pump 2;ok;M;2024-03-05T09:08:02Z\n");
    writeFile("old-export.csv", "left from before\n");
    // Read permission for others is added so the check after --force can show the permissions were
    // set anew, leaving only owner read and write.
    QFile(path("old-export.csv"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // No display and no platform chosen: labels are drawn offscreen all the same.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QStringList outputs{
        "provision", "--csv",        path("nodes.csv"), "--export", path("old-export.csv"),
        "--labels",  path("labels"), "--profile-id",    "0000abcd"};
    // A file that exists is written over only when asked.
    const CliRun refused = runCli(outputs, environment);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("exists: not written over (give --force"), refused.err);
    const CliRun run = runCli(outputs + QStringList{"--force"}, environment);
    QVERIFY2(run.exitCode == 0, run.err.constData());

    QFile exported(path("old-export.csv"));
    // ReadUser and WriteUser are masked out because Qt sets them according to whoever runs the
    // test; the rest must be owner read and write only.
    QCOMPARE(exported.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Loading the export with the sheet loader shows it is a valid sheet again, with one row and
    // keys as bytes: index 2 holds app_key and index 5 holds dev_addr.
    const auto sheet = node_sheet::load(exported.fileName());
    QVERIFY(std::holds_alternative<NodeSheet>(sheet));
    const QList<NodeRow>& rows = std::get<NodeSheet>(sheet).rows;
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].devEui, QStringLiteral("0011223344556602"));
    QCOMPARE(rows[0].id, QStringLiteral("N-2"));
    QCOMPARE(rows[0].name, QStringLiteral("Pump 2"));
    QCOMPARE(rows[0].credentials[2], QByteArray::fromHex("00112233445566778899AABBCCDDEE02"));
    QCOMPARE(rows[0].credentials[5], QByteArray::fromHex("26000002"));
    QVERIFY(!rows[0].credentials[3]); // left empty in the sheet, empty in the export

    // Labels are named by dev_eui, and none is made for row 1, which had no reply.
    const QString label = path("labels/0011223344556602.png");
    QVERIFY2(run.out.contains(label.toUtf8()), run.out.constData());
    QVERIFY(!QFile::exists(path("labels/0011223344556601.png")));
    QProcess zbar;
    // zbarimg decodes the label. The decoded text has app_eui and the profile id in upper case,
    // though the sheet and the option gave both in lower case.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), label});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(zbar.readAllStandardOutput().trimmed(),
             QByteArray("LW:D0:70B3D57ED00006A2:0011223344556602:0000ABCD"));
    // For a label printer, 300 dpi unless asked otherwise; the picture says so to the printer.
    QCOMPARE(pngDpi(label), 300);
    // This run uses a new directory and no --export, so no existing file is in the way and --force
    // is not needed.
    const CliRun finer =
        runCli({"provision", "--csv", path("nodes.csv"), "--labels", path("fine"), "--dpi", "600"},
               environment);
    QVERIFY2(finer.exitCode == 0, finer.err.constData());
    QCOMPARE(pngDpi(path("fine/0011223344556602.png")), 600);
}

// Each row gives a sheet, extra options and part of the expected error. The cases are a 4-digit
// app_key, --row 3 of a two-row sheet, a short profile id, and a --dpi outside 72 to 1200 or not a
// whole number.
void CliProvisionTest::refusalsSendNothing_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("bad key") << QByteArray("dev_eui;app_key\n0011223344556601;0011\n")
                             << QStringList{}
                             << QByteArray("nodes.csv: line 2, column app_key: 4 hex digits "
                                           "where 32 belong");
    QTest::newRow("no such row") << QByteArray(kSheet) << QStringList{"--row", "3"}
                                 << QByteArray("--row 3 refused: ");
    QTest::newRow("bad profile id") << QByteArray(kSheet) << QStringList{"--profile-id", "12"}
                                    << QByteArray("--profile-id 12 refused: 8 hex digits");
    const QByteArray dpis("refused: the label printer's dots per inch, a whole number from 72 to "
                          "1200");
    QTest::newRow("dpi too fine") << QByteArray(kSheet) << QStringList{"--dpi", "2400"}
                                  << "--dpi 2400 " + dpis;
    QTest::newRow("dpi too coarse")
        << QByteArray(kSheet) << QStringList{"--dpi", "71"} << "--dpi 71 " + dpis;
    QTest::newRow("dpi not a number")
        << QByteArray(kSheet) << QStringList{"--dpi", "300dpi"} << "--dpi 300dpi " + dpis;
}

// Every case must exit 1 and leave the report with at most its header.
void CliProvisionTest::refusalsSendNothing() {
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, error);
    writeFile("nodes.csv", sheet);
    DevsimProcess device({"--verbose"});
    const CliRun run = provision(device, extra);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(error), run.err.constData());
    QVERIFY(reportLines().size() <= 1);
    // The 50 ms wait lets the verbose simulator print any late output; its error output must then
    // contain no "<-".
    QTest::qWait(50);
    QVERIFY2(!device.errorOutput().contains("<-"), device.errorOutput().constData());
}

// A silent device makes --row 2 end with exit 3 and a report line saying "no reply" with an empty
// model.
void CliProvisionTest::silentNodeIsReported() {
    DevsimProcess device({"--silent"});
    const CliRun run = provision(device, {"--row", "2"});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(reportLines().value(1).startsWith("2;0011223344556602;N-2;Pump 2;no reply;;"),
             reportLines().value(1));
}

QTEST_GUILESS_MAIN(CliProvisionTest)
#include "tst_cli_provision.moc"
