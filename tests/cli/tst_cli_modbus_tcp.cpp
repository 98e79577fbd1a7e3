/*
 * Starts two Modbus TCP servers once for all rows, a libmodbus one filled here and a pymodbus one
 * whose script holds the same registers and bits. The same rows then run tarvex-cli against each,
 * so the output must match for both. A write is checked by reading the same place back through the
 * CLI. Exception replies and an ignored unit ID must give status 3, and a connection dropped
 * mid-reply must give status 2. The last two tests start the simulator with a Modbus TCP port and
 * compare read-config's JSON with the simulator's known configuration, before and after
 * write-config.
 */
#include "cli_process.h"
#include "devsim_defaults.h"
#include "devsim_program.h"
#include "modbus_tcp_server.h"
#include "pymodbus_tcp_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <modbus.h>

// tarvex-cli over Modbus TCP (--port modbus-tcp://...) against two servers that nobody on this
// project wrote, a libmodbus one and a pymodbus one: every function, an exception, a unit that
// does not answer, and a connection dropped in the middle of a reply. Then the device's own
// settings, long reads and writes included, against the simulated device's Modbus TCP port.
class CliModbusTcpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyFunction_data();
    void everyFunction();
    void refusalsAndSilence_data();
    void refusalsAndSilence();
    void connectionDroppedMidReply();
    void readConfigOfTheSimulatedDevice();
    void writeConfigThenReadBack();

private:
    // Both servers live from initTestCase to cleanupTestCase, so values written by earlier rows
    // stay. The write rows use addresses that the read rows never touch.
    std::unique_ptr<ModbusTcpServer> libmodbus_;
    std::unique_ptr<PymodbusTcpServer> pymodbus_;
};

namespace {

// The servers answer only this unit. The rows pass it as "--id 11", the same value in hex.
constexpr int kUnitId = 0x11;

QString portOf(quint16 port) {
    return QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(port);
}

QJsonObject jsonOf(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

void CliModbusTcpTest::initTestCase() {
    // Each kind is mapped for 0x200 entries, so address 0x300 lies outside the map and gets an
    // exception.
    libmodbus_ = std::make_unique<ModbusTcpServer>(kUnitId, 0x200);
    // The same registers and bits as the pymodbus server's script holds.
    libmodbus_->withMapping([](modbus_mapping_t& m) {
        m.tab_registers[100] = 7;
        m.tab_registers[101] = 0xFFFF;
        m.tab_input_registers[8] = 0xFFFE; // -2 as int32, low word first
        m.tab_input_registers[9] = 0xFFFF;
        // With coils 19, 21, 22 and 25 set, a read from 19 to 26 prints 1 0 1 1 0 0 1 0.
        for (int bit : {19, 21, 22, 25})
            m.tab_bits[bit] = 1;
        m.tab_input_bits[3] = 1;
    });
    pymodbus_ = std::make_unique<PymodbusTcpServer>();
}

void CliModbusTcpTest::cleanupTestCase() {
    // The servers are stopped in the reverse of the order they were started.
    pymodbus_.reset();
    libmodbus_.reset();
}

void CliModbusTcpTest::everyFunction_data() {
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    // What a read of the same place then prints: a write is checked on the server itself.
    QTest::addColumn<QStringList>("readBack");
    QTest::addColumn<QString>("readBackPrinted");
    // Each row is added once per server, and the server's name goes into the tag.
    for (const char* peer : {"libmodbus", "pymodbus"}) {
        QTest::addRow("%s: 1 coils", peer)
            << peer << QStringList{"read", "--function", "1", "--address", "19", "--count", "8"}
            << "19 1\n20 0\n21 1\n22 1\n23 0\n24 0\n25 1\n26 0\n"
            << QStringList{} << "";
        QTest::addRow("%s: 2 discrete inputs", peer)
            << peer << QStringList{"read", "--function", "2", "--address", "2", "--count", "2"}
            << "2 0\n3 1\n"
            << QStringList{} << "";
        QTest::addRow("%s: 3 holding registers", peer)
            << peer << QStringList{"read",    "--function", "3",      "--address", "100",
                                   "--count", "2",          "--type", "int16"}
            << "100 7\n101 -1\n"
            << QStringList{} << "";
        // cdab takes the low word first, so registers 8 and 9, 0xFFFE then 0xFFFF, make
        // 0xFFFFFFFE, which is -2. The value is printed once, at address 8.
        QTest::addRow("%s: 4 input registers", peer)
            << peer << QStringList{"read", "--function", "4",     "--address",    "8",   "--count",
                                   "2",    "--type",     "int32", "--word-order", "cdab"}
            << "8 -2\n"
            << QStringList{} << "";
        QTest::addRow("%s: 5 one coil", peer)
            << peer << QStringList{"write", "--function", "5", "--address", "40", "on"} << "40 1\n"
            << QStringList{"read", "--function", "1", "--address", "40"} << "40 1\n";
        // The value is written as an int16 -2. The read-back has no --type, so it prints the same
        // register unsigned, as 65534.
        QTest::addRow("%s: 6 one register", peer)
            << peer << QStringList{"write",  "--function", "6",  "--address", "41",
                                   "--type", "int16",      "--", "-2"}
            << "41 -2\n"
            << QStringList{"read", "--function", "3", "--address", "41"} << "41 65534\n";
        QTest::addRow("%s: 15 coils", peer)
            << peer << QStringList{"write", "--function", "15", "--address", "50", "1", "0", "1"}
            << "50 1\n51 0\n52 1\n"
            << QStringList{"read", "--function", "1", "--address", "50", "--count", "3"}
            << "50 1\n51 0\n52 1\n";
        // Hex input is printed as four upper-case digits. The read-back shows the same words in
        // decimal: 0x1A2B is 6699 and 0x00FF is 255.
        QTest::addRow("%s: 16 registers", peer)
            << peer << QStringList{"write",  "--function", "16",   "--address", "70",
                                   "--type", "hex",        "1a2b", "0x00FF"}
            << "70 0x1A2B\n71 0x00FF\n"
            << QStringList{"read", "--function", "3", "--address", "70", "--count", "2"}
            << "70 6699\n71 255\n";
    }
}

void CliModbusTcpTest::everyFunction() {
    QFETCH(QString, peer);
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QFETCH(QStringList, readBack);
    QFETCH(QString, readBackPrinted);
    const quint16 port = peer == u"libmodbus" ? libmodbus_->port() : pymodbus_->port();
    const QStringList connection{"--port", portOf(port), "--id", "11"};
    const CliRun run = runCli(connection + arguments);
    // A success must leave standard error empty.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), printed);
    // Read rows have no read-back to run.
    if (readBack.isEmpty())
        return;
    const CliRun read = runCli(connection + readBack);
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(QString::fromUtf8(read.out), readBackPrinted);
}

void CliModbusTcpTest::refusalsAndSilence_data() {
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    for (const char* peer : {"libmodbus", "pymodbus"}) {
        // Both map 0x200 of each: past them they answer with an exception.
        QTest::addRow("%s: exception reply", peer)
            << peer << QStringList{"--id", "11", "read", "--function", "3", "--address", "0x300"}
            << "exception 02 (illegal data address)";
        // --timeout 300 limits the wait for a unit that is never answered.
        QTest::addRow("%s: another unit id gets no reply", peer)
            << peer << QStringList{"--id",       "12", "--timeout", "300", "read",
                                   "--function", "3",  "--address", "100"}
            << "no reply";
    }
}

void CliModbusTcpTest::refusalsAndSilence() {
    QFETCH(QString, peer);
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const quint16 port = peer == u"libmodbus" ? libmodbus_->port() : pymodbus_->port();
    const CliRun run = runCli(QStringList{"--port", portOf(port)} + arguments);
    // Both an exception and silence end with status 3. The reason is matched case-insensitively
    // within standard error.
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).contains(said, Qt::CaseInsensitive), run.err.constData());
}

void CliModbusTcpTest::connectionDroppedMidReply() {
    // This server, unlike the shared ones, closes the connection partway through its reply.
    ModbusTcpServer dropping(kUnitId, 0x200, ModbusTcpServer::Replies::DropMidReply);
    const CliRun run = runCli({"--port", portOf(dropping.port()), "--id", "11", "read",
                               "--function", "3", "--address", "100"});
    QCOMPARE(run.exitCode, 2); // the port went away
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errorLines().size(), 1);
    // Status 2 and a message containing "closed" show that the lost connection is reported as a
    // port failure, not as a garbled reply.
    QVERIFY2(run.err.contains("closed"), run.err.constData());
}

void CliModbusTcpTest::readConfigOfTheSimulatedDevice() {
    // The port is read back through modbusTcpPort() rather than fixed here.
    DevsimProgram device({"--modbus-tcp", "0"});
    const CliRun run =
        runCli({"--port", portOf(device.modbusTcpPort()), "--json", "--show-keys", "read-config"});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Comparing parsed objects ignores key order and whitespace in the output.
    QCOMPARE(jsonOf(run.out), jsonOf(kDevsimConfiguration));
}

void CliModbusTcpTest::writeConfigThenReadBack() {
    DevsimProgram device({"--modbus-tcp", "0"});
    const QStringList port{"--port", portOf(device.modbusTcpPort())};
    // "-" as FILE makes write-config read the settings from standard input, which is fed with
    // kChangedSettings.
    const CliRun write = runCli(port + QStringList{"--identity", "write-config", "-"},
                                QProcessEnvironment::systemEnvironment(), kChangedSettings);
    QCOMPARE(write.err, QByteArray());
    QCOMPARE(write.exitCode, 0);
    // Each part that is written and read back the same prints one such line, and kChangedSettings
    // must give eight of them.
    QCOMPARE(write.out.count("written, reads back the same\n"), 8);

    const CliRun read = runCli(port + QStringList{"--json", "--show-keys", "read-config"});
    QCOMPARE(read.exitCode, 0);
    QJsonObject expected = jsonOf(kChangedSettings);
    const QJsonObject before = jsonOf(kDevsimConfiguration);
    // The expected object takes id, model and status from the original configuration, replacing
    // any value kChangedSettings gives them, because write-config must leave them as they were.
    for (const char* name : {"id", "model", "status"})
        expected.insert(QLatin1String(name), before.value(QLatin1String(name)));
    QCOMPARE(jsonOf(read.out), expected);
}

QTEST_MAIN(CliModbusTcpTest)
#include "tst_cli_modbus_tcp.moc"
