/*
 * Runs tarvex-cli against simulated devices, each test making its own DevsimProcess where it needs
 * one and reaching it through runOn over the device path, a COM1 name set in the environment, or a
 * socat TcpGateway. Data functions repeat the checks over these links and options. Expected
 * configurations come from the two JSON texts in devsim_defaults.h and are compared as JSON
 * objects, so key order and spacing do not matter. Helpers mask keys, copy the device identity
 * into written settings, and read the whole configuration back with keys shown.
 */
#include "cli_process.h"
#include "devsim_defaults.h"
#include "devsim_process.h"
#include "tcp_gateway.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// tarvex-cli against the simulated device program: on its pseudo-terminal by path and by COMn
// name, and through socat as a serial-to-Ethernet gateway.
class CliCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void identify_data();
    void identify();
    void readConfigJson_data();
    void readConfigJson();
    void readConfigText();
    void writeThenReadBack_data();
    void writeThenReadBack();
    void maskedFileClonesAllButKeys_data();
    void maskedFileClonesAllButKeys();
    void fieldsLeftOutAreNotWritten();
    void differenceStillNamesWhatWasWritten_data();
    void differenceStillNamesWhatWasWritten();
    void verboseTrace_data();
    void verboseTrace();
    void repeatedKeyReplyIsMasked();
    void helpAndVersion();

private:
    // Removed with its files when the test object goes; writeThenReadBack rewrites changed.json
    // for each row, and maskedFileClonesAllButKeys writes one masked-LINK.json per link.
    QTemporaryDir files_;
};

namespace {

// A parse failure only warns and yields an empty object, so the comparison that follows fails with
// the text already printed.
QJsonObject jsonOf(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), text.constData());
    return document.object();
}

// Runs tarvex-cli on the device through `link`: "serial" (its device path), "com" (COM1 naming
// it) or "tcp" (a socat gateway to it).
CliRun runOn(const QString& link, const DevsimProcess& device, const QStringList& arguments,
             const QByteArray& input = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Held in an optional so socat runs only for tcp and is stopped when runOn returns, after
    // runCli has waited for the program's end; the next run then finds the line unread.
    std::optional<TcpGateway> gateway;
    QString port = device.path();
    if (link == u"tcp") {
        gateway.emplace(device.path());
        port = gateway->portName();
    } else if (link == u"com") {
        // COM1 stands for the device path through this variable, which the COM1 row of identify
        // exercises.
        environment.insert(QStringLiteral("TARVEX_COM1"), device.path());
        port = QStringLiteral("COM1");
    }
    return runCli(QStringList{QStringLiteral("--port"), port} + arguments, environment, input);
}

// Masked keys read as 32 stars, one per hex digit, as read-config prints them without --show-keys.
QJsonObject withKeysMasked(QJsonObject configuration) {
    QJsonObject lorawan = configuration.value(QStringLiteral("lorawan")).toObject();
    for (const char* key : {"appKey", "nwkSKey", "appSKey"})
        lorawan.insert(QLatin1String(key), QString(32, u'*'));
    configuration.insert(QStringLiteral("lorawan"), lorawan);
    return configuration;
}

// id, model and status are not among the written settings and keep the device's values, so the
// expected read-back takes them from the device's defaults.
QJsonObject withIdentityOf(QJsonObject settings, const QJsonObject& device) {
    for (const char* name : {"id", "model", "status"})
        settings.insert(QLatin1String(name), device.value(QLatin1String(name)));
    return settings;
}

QJsonObject readAll(const QString& link, const DevsimProcess& device) {
    // Keys shown, so a read-back can be compared with the exact values written.
    const CliRun run = runOn(
        link, device,
        {QStringLiteral("--json"), QStringLiteral("--show-keys"), QStringLiteral("read-config")});
    // On failure only a warning; the output then parses to an empty object and the caller's
    // comparison fails.
    if (run.exitCode != 0)
        qWarning("read-config failed: %s", run.err.constData());
    return jsonOf(run.out);
}

// The links most checks run on; COM1 naming is checked in identify only.
QStringList links() {
    return {QStringLiteral("serial"), QStringLiteral("tcp")};
}

} // namespace

void CliCommandsTest::identify_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("deviceArguments");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("model");
    const QString esp = QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V");
    QTest::newRow("serial") << "serial" << QStringList{} << "01" << esp;
    QTest::newRow("COM1") << "com" << QStringList{} << "01" << esp;
    QTest::newRow("tcp") << "tcp" << QStringList{} << "01" << esp;
    // Device arguments change the id and model reported; the expected model text is given in full.
    QTest::newRow("serial, device 2A, multi-device firmware")
        << "serial" << QStringList{"--id", "2A", "--model", "10", "--region", "5"} << "2A"
        << "Halvor-MultiDevice REGION_EU868";
    QTest::newRow("tcp, Brelin_DIO_88") << "tcp" << QStringList{"--model", "02"} << "01"
                                        << "Brelin_DIO_88";
}

void CliCommandsTest::identify() {
    QFETCH(QString, link);
    QFETCH(QStringList, deviceArguments);
    QFETCH(QString, id);
    QFETCH(QString, model);
    DevsimProcess device(deviceArguments);
    // The id goes in lower case while the output shows upper case, so tarvex-cli must accept
    // either.
    const QStringList idOption{QStringLiteral("--id"), id.toLower()};

    const CliRun text = runOn(link, device, idOption + QStringList{QStringLiteral("identify")});
    QCOMPARE(text.exitCode, 0);
    // A clean run writes nothing to standard error.
    QCOMPARE(text.err, QByteArray());
    // Labels padded to one width: "id:" gets five spaces, "model:" two, "status:" one.
    QCOMPARE(QString::fromUtf8(text.out),
             QStringLiteral("id:     %1\nmodel:  %2\nstatus: 0\n").arg(id, model));

    const CliRun json = runOn(
        link, device, idOption + QStringList{QStringLiteral("--json"), QStringLiteral("identify")});
    QCOMPARE(json.exitCode, 0);
    // status is the string "0", as in kDevsimConfiguration.
    QCOMPARE(jsonOf(json.out), (QJsonObject{{QStringLiteral("id"), id},
                                            {QStringLiteral("model"), model},
                                            {QStringLiteral("status"), QStringLiteral("0")}}));
}

void CliCommandsTest::readConfigJson_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("showKeys");
    for (const QString& link : links()) {
        QTest::addRow("%s, keys masked", qPrintable(link)) << link << false;
        QTest::addRow("%s, keys shown", qPrintable(link)) << link << true;
    }
}

void CliCommandsTest::readConfigJson() {
    QFETCH(QString, link);
    QFETCH(bool, showKeys);
    DevsimProcess device;
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("read-config")};
    if (showKeys)
        arguments.prepend(QStringLiteral("--show-keys"));
    const CliRun run = runOn(link, device, arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QJsonObject expected = jsonOf(kDevsimConfiguration);
    // Masked output is the defaults with only the three keys replaced by stars; devEui, appEui and
    // devAddr show either way.
    QCOMPARE(jsonOf(run.out), showKeys ? expected : withKeysMasked(expected));
}

void CliCommandsTest::readConfigText() {
    DevsimProcess device;
    const CliRun run = runOn(QStringLiteral("serial"), device, {QStringLiteral("read-config")});
    QCOMPARE(run.exitCode, 0);
    const QString stars(32, u'*');
    // Booleans print as yes/no and the bridge port as baud plus data bits, parity letter and stop
    // bits: 9600, 8, "n", 1 become "9600 baud, 8N1".
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("id:             01\n"
                            "model:          ESP32-Brelin_8DI_8DO_8AI_300V\n"
                            "status:         0\n"
                            "devEui:         70B3D57ED0001234\n"
                            "appEui:         70B3D57ED00006A2\n"
                            "appKey:         %1\n"
                            "nwkSKey:        %1\n"
                            "appSKey:        %1\n"
                            "devAddr:        260B1A2F\n"
                            "appTxDutyCycle: 60000\n"
                            "class:          C\n"
                            "category:       Modbus RTU\n"
                            "otaa:           yes\n"
                            "adr:            no\n"
                            "appPort:        2\n"
                            "txConfirm:      yes\n"
                            "bridge port:    9600 baud, 8N1\n"
                            "bridge row 1:   on, id 01, function 04, address 0001, count 0002\n"
                            "bridge row 2:   on, id 01, function 04, address 0001, count 0002\n"
                            "bridge row 3:   off, id 01, function 04, address 0001, count 0002\n"
                            "bridge row 4:   off, id 01, function 04, address 0001, count 0002\n")
                 .arg(stars));
}

void CliCommandsTest::writeThenReadBack_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("fromStandardInput");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link << false;
    // The same settings on standard input, with - as the file name.
    QTest::newRow("serial, FILE -") << "serial" << true;
}

void CliCommandsTest::writeThenReadBack() {
    QFETCH(QString, link);
    QFETCH(bool, fromStandardInput);
    DevsimProcess device;
    const QString path = files_.filePath(QStringLiteral("changed.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kChangedSettings) > 0);
    file.close();

    // --identity lets devEui and devAddr be written too; without it they are skipped, as
    // maskedFileClonesAllButKeys shows.
    const CliRun write =
        fromStandardInput
            ? runOn(link, device, {"--identity", "write-config", "-"}, kChangedSettings)
            : runOn(link, device, {"--identity", "write-config", path});
    QCOMPARE(write.exitCode, 0);
    QCOMPARE(write.err, QByteArray());
    // One such line per item written and verified; the changed settings give eight.
    QCOMPARE(write.out.count("written, reads back the same\n"), 8);

    const QJsonObject expected = jsonOf(kChangedSettings);
    // Every setting as written, plus the id, model and status the device had from the start.
    QCOMPARE(readAll(link, device), withIdentityOf(expected, jsonOf(kDevsimConfiguration)));
}

void CliCommandsTest::maskedFileClonesAllButKeys_data() {
    QTest::addColumn<QString>("link");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link;
}

void CliCommandsTest::maskedFileClonesAllButKeys() {
    QFETCH(QString, link);
    // The source device holds the simulated device's settings; the target first gets others.
    DevsimProcess source;
    DevsimProcess target;
    // The target first holds every changed setting, so each cloned value must replace a different
    // one.
    QCOMPARE(runOn(link, target, {"--identity", "write-config", "-"}, kChangedSettings).exitCode,
             0);

    // Without --show-keys the saved file holds stars in place of the three keys.
    const CliRun read = runOn(link, source, {"--json", "read-config"});
    QCOMPARE(read.exitCode, 0);
    const QString path = files_.filePath(QStringLiteral("masked-%1.json").arg(link));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(read.out) > 0);
    file.close();

    // The README's clone: everything but the keys and the source node's own identity, which
    // two nodes must never share.
    const CliRun clone = runOn(link, target, {"--json", "write-config", path});
    QCOMPARE(clone.exitCode, 0);
    // written names appEui alone but node and bridge as whole groups; skipped lists the masked
    // keys, then the identity.
    QCOMPARE(jsonOf(clone.out), jsonOf(R"({"written":["lorawan.appEui","node","bridge"],
                        "skipped":["lorawan.appKey","lorawan.nwkSKey","lorawan.appSKey",
                                   "lorawan.devEui","lorawan.devAddr"]})"));
    const QByteArray named = path.toUtf8();
    // One error line per skipped item, in the order of the skipped list, each naming the file.
    QCOMPARE(clone.errorLines(),
             (QList<QByteArray>{
                 "tarvex-cli: lorawan.appKey is masked (only *) in " + named + "; not written",
                 "tarvex-cli: lorawan.nwkSKey is masked (only *) in " + named + "; not written",
                 "tarvex-cli: lorawan.appSKey is masked (only *) in " + named + "; not written",
                 "tarvex-cli: lorawan.devEui in " + named +
                     " is a node's own identity; not written (give --identity to write it)",
                 "tarvex-cli: lorawan.devAddr in " + named +
                     " is a node's own identity; not written (give --identity to write it)"}));

    // Everything from the source but the target's own keys and identity.
    QJsonObject expected = jsonOf(kDevsimConfiguration);
    QJsonObject lorawan = expected.value(QStringLiteral("lorawan")).toObject();
    const QJsonObject targets =
        jsonOf(kChangedSettings).value(QStringLiteral("lorawan")).toObject();
    // Keys and identity keep the target's changed values; everything else comes from the source.
    for (const char* kept : {"appKey", "nwkSKey", "appSKey", "devEui", "devAddr"})
        lorawan.insert(QLatin1String(kept), targets.value(QLatin1String(kept)));
    expected.insert(QStringLiteral("lorawan"), lorawan);
    QCOMPARE(readAll(link, target), expected);

    // Given --identity, the identity goes too.
    QCOMPARE(runOn(link, target, {"--identity", "write-config", path}).exitCode, 0);
    const QJsonObject cloned = readAll(link, target).value(QStringLiteral("lorawan")).toObject();
    const QJsonObject sources =
        jsonOf(kDevsimConfiguration).value(QStringLiteral("lorawan")).toObject();
    QCOMPARE(cloned.value(QStringLiteral("devEui")), sources.value(QStringLiteral("devEui")));
    QCOMPARE(cloned.value(QStringLiteral("devAddr")), sources.value(QStringLiteral("devAddr")));
}

void CliCommandsTest::fieldsLeftOutAreNotWritten() {
    // --verbose makes the device log each request it takes to its standard error.
    DevsimProcess device({QStringLiteral("--verbose")});
    const CliRun write =
        runOn(QStringLiteral("serial"), device, {"--identity", "write-config", "-"},
              R"({"lorawan":{"devAddr":"0A0B0C0D"},"node":{"appPort":7}})");
    QCOMPARE(write.exitCode, 0);
    QJsonObject expected = jsonOf(kDevsimConfiguration);
    QJsonObject lorawan = expected.value(QStringLiteral("lorawan")).toObject();
    lorawan.insert(QStringLiteral("devAddr"), QStringLiteral("0A0B0C0D"));
    expected.insert(QStringLiteral("lorawan"), lorawan);
    QJsonObject node = expected.value(QStringLiteral("node")).toObject();
    node.insert(QStringLiteral("appPort"), 7);
    expected.insert(QStringLiteral("node"), node);
    QCOMPARE(readAll(QStringLiteral("serial"), device), expected);

    // Only the two blocks went out as writes (the device logs each request it takes as "<-").
    QByteArray trace;
    // Output is appended across retries until at least 15 requests are logged; the read-config
    // above alone makes ten of them.
    QTRY_VERIFY((trace += device.errorOutput()).count("<- ") >= 2 + 1 + 2 + 10);
    QByteArrayList writes;
    for (const QByteArray& line : trace.split('\n')) {
        if (line.startsWith("<- 01 06"))
            writes.append(line.mid(9, 5));
    }
    // Exactly these two, in this order: a field left out caused no write.
    QCOMPARE(writes, (QByteArrayList{"02 40", "02 44"}));
}

void CliCommandsTest::differenceStillNamesWhatWasWritten_data() {
    QTest::addColumn<QString>("corruptStore");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QStringList>("verified");
    QTest::addColumn<QString>("differs");
    const QStringList keyAndNode{"lorawan.appEui", "node"};
    const QStringList credentials{"lorawan.appEui", "lorawan.appKey"};
    QTest::newRow("a key, text") << "0210" << false << keyAndNode << "lorawan.appKey";
    QTest::newRow("a key, JSON") << "0210" << true << keyAndNode << "lorawan.appKey";
    QTest::newRow("node parameters, text")
        << "0244" << false << credentials << "node.appTxDutyCycle";
    QTest::newRow("node parameters, JSON")
        << "0244" << true << credentials << "node.appTxDutyCycle";
}

void CliCommandsTest::differenceStillNamesWhatWasWritten() {
    QFETCH(QString, corruptStore);
    QFETCH(bool, json);
    QFETCH(QStringList, verified);
    QFETCH(QString, differs);
    // The device stores one block other than written: the others it holds as the file says.
    DevsimProcess device({QStringLiteral("--corrupt-store"), corruptStore});
    const QStringList jsonOption = json ? QStringList{QStringLiteral("--json")} : QStringList{};
    // No --identity and no identity fields in the input, so nothing is skipped.
    const CliRun write =
        runOn(QStringLiteral("serial"), device, jsonOption + QStringList{"write-config", "-"},
              R"({"lorawan":{"appEui":"0102030405060708",
                             "appKey":"00112233445566778899AABBCCDDEEFF"},
                  "node":{"appPort":9}})");
    // Exit code 4, which --help describes as a value read back differing.
    QCOMPARE(write.exitCode, 4);
    // The error names the differing item followed by "reads back".
    QVERIFY2(write.err.contains(differs.toUtf8() + " reads back"), write.err.constData());
    if (json) {
        const QJsonObject summary = jsonOf(write.out);
        // written holds only the items that read back the same; the differing one is missing from
        // it.
        QCOMPARE(summary.value(QStringLiteral("written")).toVariant().toStringList(), verified);
        QCOMPARE(summary.value(QStringLiteral("skipped")).toArray(), QJsonArray());
        // The first differs entry names the differing setting.
        QCOMPARE(summary.value(QStringLiteral("differs")).toVariant().toStringList().value(0),
                 differs);
        return;
    }
    QStringList listed;
    for (const QByteArray& line : write.out.trimmed().split('\n')) {
        const QString text = QString::fromUtf8(line).simplified();
        // simplified() collapses the padding before the message, so every line ends the same
        // whatever the name's length.
        QVERIFY2(text.endsWith(u": written, reads back the same"), line.constData());
        // The text before the first colon is the item's name, e.g. "lorawan.appEui".
        listed << text.section(u':', 0, 0);
    }
    // Compared in order against the row's verified list.
    QCOMPARE(listed, verified);
}

void CliCommandsTest::verboseTrace_data() {
    QTest::addColumn<bool>("showKeys");
    QTest::newRow("keys masked") << false;
    QTest::newRow("keys shown") << true;
}

void CliCommandsTest::verboseTrace() {
    QFETCH(bool, showKeys);
    DevsimProcess device;
    const QStringList keys = showKeys ? QStringList{QStringLiteral("--show-keys")} : QStringList{};
    const CliRun read =
        runOn(QStringLiteral("serial"), device, keys + QStringList{"--verbose", "read-config"});
    QCOMPARE(read.exitCode, 0);
    const QList<QByteArray> lines = read.errorLines();
    // Alternating: even indexes are requests (->), odd ones replies (<-).
    QCOMPARE(lines.size(), 20); // ten requests, ten replies
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith(i % 2 == 0 ? "-> 01 03 " : "<- 01 03 "), lines[i]);
    // The first request, spelled out byte by byte.
    QCOMPARE(lines[0], QByteArray("-> 01 03 00 02 00 01 25 CA"));
    const QByteArray appKey = showKeys ? "2B 7E 15 16 28 AE D2 A6 AB F7 15 88 09 CF 4F 3C"
                                       : "** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **";
    // lines[9] is the fifth reply; without --show-keys each key byte shows as **, while the bytes
    // before and after stay in clear.
    QCOMPARE(lines[9], "<- 01 03 14 02 10 00 10 " + appKey + " 98 DD");
    // The seventh reply: its first data byte shows only with --show-keys.
    QVERIFY(lines[13].startsWith("<- 01 03 14 02 30 00 10 " + QByteArray(showKeys ? "00" : "**")));

    const CliRun write = runOn(QStringLiteral("serial"), device,
                               keys + QStringList{"--verbose", "write-config", "-"},
                               R"({"lorawan":{"appKey":"FFEEDDCCBBAA99887766554433221100"}})");
    QCOMPARE(write.exitCode, 0);
    const QByteArray written =
        showKeys ? "FF EE DD CC BB AA 99 88 77 66 55 44 33 22 11 00" : appKey;
    // The first trace line is the one write request.
    const QByteArray sent = write.errorLines().value(0);
    QVERIFY2(sent.startsWith("-> 01 06 02 10 00 10 "), sent);
    // The key starts 27 characters in: the 21-character prefix checked above plus two more bytes
    // of three characters each; masked, it shows as the same stars as the read, though a new key
    // went out.
    QCOMPARE(sent.mid(27, written.size()), written);
    // 39 bytes at three characters each, less the last space, plus the three-character "-> ": 117
    // - 1 + 3 = 119.
    QCOMPARE(sent.size(), 39 * 3 - 1 + 3);
}

void CliCommandsTest::repeatedKeyReplyIsMasked() {
    // The node sends its appSKey twice: the second copy arrives while the devAddr read waits.
    DevsimProcess device({"--repeat", "0230"});
    const CliRun read = runOn(QStringLiteral("serial"), device, {"--verbose", "read-config"});
    QCOMPARE(read.exitCode, 0);
    const QList<QByteArray> lines = read.errorLines();
    // 21 lines: the usual 20 plus the extra reply.
    QCOMPARE(lines.size(), 21);
    int masked = 0;
    for (const QByteArray& line : lines) {
        // The default appSKey never appears in clear, in either copy.
        QVERIFY2(!line.contains("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"), line);
        masked += line.startsWith("<- 01 03 14 02 30 00 10 ** ** ") ? 1 : 0;
    }
    // Both copies of the appSKey reply come out masked.
    QCOMPARE(masked, 2);
}

void CliCommandsTest::helpAndVersion() {
    // No --port for --help and --version; the environment is the test's own.
    const CliRun help = runCli({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: tarvex-cli --port P [--baud N] [--format 8N1] [--id HEX]"));
    for (const char* said : {"  identify ", "  read-config ", "  write-config FILE ", "--show-keys",
                             "  4  a value read back differs"})
        QVERIFY2(help.out.contains(said), said);

    const CliRun version = runCli({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // The version comes from TARVEX_PROJECT_VERSION, joined to the literal at compile time, then
    // one newline.
    QCOMPARE(version.out, QByteArray("tarvex-cli " TARVEX_PROJECT_VERSION "\n"));
}

QTEST_GUILESS_MAIN(CliCommandsTest)
#include "tst_cli_commands.moc"
