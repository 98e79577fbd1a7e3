/*
 * Tests the read and write commands of the built program against a libmodbus RTU server on one end
 * of a linked pseudo-terminal pair, with the program opening the other end. init builds a new pair
 * and a server with preset registers and bits before each test, and cleanup drops the server
 * before the line. Data rows give the arguments and the exact text expected. Writes are then
 * checked in the server's mapping, refusals by exit status 1 and a single error line, device
 * errors by status 3, and polling by its timed lines and its end on SIGINT.
 */
#include "cli_process.h"
#include "linked_ptys.h"
#include "modbus_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <memory>
#include <modbus.h>

// read and write against a libmodbus RTU server on a pseudo-terminal: every function, type and
// word order on frames that a peer nobody on this project wrote answers, its exceptions, and the
// polling that ends at --samples or at Ctrl+C with whole lines.
class CliRegistersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsEveryFunctionAndType_data();
    void readsEveryFunctionAndType();
    void readPrintsJson();
    void writesEveryFunction_data();
    void writesEveryFunction();
    void refusedBeforeAnythingIsSent_data();
    void refusedBeforeAnythingIsSent();
    void deviceRefusalsAndSilence_data();
    void deviceRefusalsAndSilence();
    void pollsUntilTheSamplesAreIn();
    void ctrlCEndsThePollAfterAWholeLine();

private:
    // Every run targets the program's end of the line with unit ID 11. That must name kServerId
    // 0x11 for the server to answer, so --id is read as hex. The test's arguments come after, and
    // a later --id among them picks another unit.
    CliRun cli(const QStringList& arguments) {
        return runCli(QStringList{"--port", line_->firstPath(), "--id", "11"} + arguments);
    }

    std::unique_ptr<LinkedPtys> line_;
    std::unique_ptr<ModbusServer> server_;
};

namespace {

// The unit ID the server answers to.
constexpr int kServerId = 0x11;

} // namespace

void CliRegistersTest::init() {
    line_ = std::make_unique<LinkedPtys>();
    // The server maps 0x200 entries of each table.
    server_ = std::make_unique<ModbusServer>(line_->secondPath(), kServerId, 0x200);
    server_->withMapping([](modbus_mapping_t& m) {
        // Register 100 reads 7. Register 101 holds all ones, which prints as 65535 unsigned and as
        // -1 for int16.
        m.tab_registers[100] = 7;
        m.tab_registers[101] = 0xFFFF;
        m.tab_registers[110] = 0x4049; // pi as float32, high word first
        m.tab_registers[111] = 0x0FDB;
        m.tab_registers[112] = 0x0000; // 1.5 as float32, low word first
        m.tab_registers[113] = 0x3FC0;
        m.tab_registers[120] = 0x5458; // "TX-10"
        m.tab_registers[121] = 0x2D31;
        m.tab_registers[122] = 0x3000;
        m.tab_input_registers[8] = 0xFFFE; // -2 as int32, low word first
        m.tab_input_registers[9] = 0xFFFF;
        // With coils 19, 21, 22 and 25 set, reading eight coils from 19 prints 1 0 1 1 0 0 1 0.
        for (int bit : {19, 21, 22, 25})
            m.tab_bits[bit] = 1;
        // Only discrete input 3 is set, so reading inputs 2 and 3 prints 0 then 1.
        m.tab_input_bits[3] = 1;
    });
}

// The server goes first, while the line it serves still exists.
void CliRegistersTest::cleanup() {
    server_.reset();
    line_.reset();
}

// Each row gives the options after read and the exact standard output: one line per value, as
// address then value. A 32-bit type takes two registers and prints one line at the first address.
void CliRegistersTest::readsEveryFunctionAndType_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    QTest::newRow("holding, uint16 by default")
        << QStringList{"--function", "3", "--address", "100", "--count", "2"}
        << "100 7\n101 65535\n";
    QTest::newRow("holding, int16, 0x address")
        << QStringList{"--function", "3", "--address", "0x64", "--count", "2", "--type", "int16"}
        << "100 7\n101 -1\n";
    // This row already names read and leaves out --count, so one register is printed.
    QTest::newRow("holding, hex") << QStringList{"read", "--function", "3",  "--address",
                                                 "101",  "--type",     "hex"}
                                  << "101 0xFFFF\n";
    QTest::newRow("float32 abcd") << QStringList{"--function", "3", "--address", "110",
                                                 "--count",    "2", "--type",    "float32"}
                                  << "110 3.1415927\n";
    QTest::newRow("float32 cdab") << QStringList{"--function",   "3",   "--address", "112",
                                                 "--count",      "2",   "--type",    "float32",
                                                 "--word-order", "cdab"}
                                  << "112 1.5\n";
    QTest::newRow("ascii") << QStringList{"--function", "3", "--address", "120",
                                          "--count",    "3", "--type",    "ascii"}
                           << "120 TX-10\n";
    // FFFE then FFFF in cdab order puts the low word first, giving 0xFFFFFFFE, which is -2.
    QTest::newRow("input registers, int32 cdab")
        << QStringList{"--function", "4",     "--address",    "8",   "--count", "2",
                       "--type",     "int32", "--word-order", "cdab"}
        << "8 -2\n";
    QTest::newRow("coils") << QStringList{"--function", "1", "--address", "19", "--count", "8"}
                           << "19 1\n20 0\n21 1\n22 1\n23 0\n24 0\n25 1\n26 0\n";
    QTest::newRow("discrete inputs")
        << QStringList{"--function", "2", "--address", "2", "--count", "2"} << "2 0\n3 1\n";
}

// Standard error must be empty and the output must match to the byte.
void CliRegistersTest::readsEveryFunctionAndType() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    if (arguments.first() != u"read")
        arguments.prepend(QStringLiteral("read"));
    const CliRun run = cli(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), printed);
}

// With --json before the command, the output is a JSON object holding the function, address, type
// and the values as a number array.
void CliRegistersTest::readPrintsJson() {
    const CliRun run = cli({"--json", "read", "--function", "3", "--address", "100", "--count", "2",
                            "--type", "int16"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(json.value("function").toInt(), 3);
    QCOMPARE(json.value("address").toInt(), 100);
    QCOMPARE(json.value("type").toString(), QStringLiteral("int16"));
    QCOMPARE(json.value("values").toArray(), (QJsonArray{7, -1}));
}

// held names the table, then the first address followed by a colon, then the values the server
// must hold from there.
void CliRegistersTest::writesEveryFunction_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("held"); // what the server then holds there
    QTest::newRow("one coil") << QStringList{"--function", "5", "--address", "40", "on"} << "40 1\n"
                              << "coils 40: 1";
    QTest::newRow("one register, negative")
        << QStringList{"--function", "6", "--address", "41", "--type", "int16", "--", "-2"}
        << "41 -2\n"
        << "registers 41: 65534";
    QTest::newRow("coils") << QStringList{"--function", "15", "--address", "50", "1", "0", "1"}
                           << "50 1\n51 0\n52 1\n"
                           << "coils 50: 1 0 1";
    // 1.5 is 0x3FC00000, so cdab writes the low word 0 at 60 and 0x3FC0, which is 16320, at 61.
    QTest::newRow("float32 cdab in two registers")
        << QStringList{"--function", "16",           "--address", "60", "--type",
                       "float32",    "--word-order", "cdab",      "1.5"}
        << "60 1.5\n"
        << "registers 60: 0 16320";
    // Hex values are accepted with or without 0x and printed in upper case with four digits.
    QTest::newRow("registers, hex")
        << QStringList{"--function", "16", "--address", "70", "--type", "hex", "1a2b", "0x00FF"}
        << "70 0x1A2B\n71 0x00FF\n"
        << "registers 70: 6699 255";
}

void CliRegistersTest::writesEveryFunction() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QFETCH(QString, held);
    const CliRun run = cli(QStringList{"write"} + arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), printed);
    // For "registers 60: 0 16320", expected becomes {"0", "16320"}. The second word, "60:", minus
    // its colon gives 60, and the prefix picks coils or registers.
    const QStringList expected = held.section(QStringLiteral(": "), 1).split(u' ');
    const int from = held.section(u' ', 1, 1).chopped(1).toInt();
    const bool coils = held.startsWith(u"coils");
    QStringList actual;
    server_->withMapping([&](modbus_mapping_t& m) {
        for (qsizetype i = 0; i < expected.size(); ++i)
            actual << QString::number(coils ? m.tab_bits[from + i] : m.tab_registers[from + i]);
    });
    QCOMPARE(actual, expected);
}

// Each row is a command the program must refuse before anything is sent, paired with text its
// single error line must contain.
void CliRegistersTest::refusedBeforeAnythingIsSent_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("no function") << QStringList{"read", "--address", "1"}
                                 << "read needs --function F: 1, 2, 3 or 4";
    QTest::newRow("write function for read")
        << QStringList{"read", "--function", "6", "--address", "1"} << "--function 6 refused";
    QTest::newRow("no address") << QStringList{"read", "--function", "3"}
                                << "--address A is missing";
    QTest::newRow("address too big")
        << QStringList{"read", "--function", "3", "--address", "65536"} << "0 to 65535";
    QTest::newRow("126 registers")
        << QStringList{"read", "--function", "3", "--address", "0", "--count", "126"}
        << "function 3 takes 1 to 125 registers";
    QTest::newRow("2001 bits") << QStringList{"read", "--function", "1",   "--address",
                                              "0",    "--count",    "2001"}
                               << "function 1 takes 1 to 2000 bits";
    QTest::newRow("odd count for float32")
        << QStringList{"read",    "--function", "3",      "--address", "0",
                       "--count", "3",          "--type", "float32"}
        << "takes two registers: give an even count";
    QTest::newRow("register type for coils")
        << QStringList{"read", "--function", "1", "--address", "0", "--type", "int16"}
        << "function 1 reads and writes bits";
    QTest::newRow("unknown type")
        << QStringList{"read", "--function", "3", "--address", "0", "--type", "real"}
        << "one of uint16, int16, hex, uint32, int32, float32, ascii, bits";
    QTest::newRow("unknown word order")
        << QStringList{"read", "--function", "3", "--address", "0", "--word-order", "abdc"}
        << "one of abcd, cdab, badc, dcba";
    QTest::newRow("samples without poll")
        << QStringList{"read", "--function", "3", "--address", "0", "--samples", "3"}
        << "--samples counts the samples of --poll";
    QTest::newRow("32-bit value with function 6")
        << QStringList{"write", "--function", "6", "--address", "0", "--type", "float32", "1"}
        << "function 6 writes one register, a float32 value takes two: use function 16";
    QTest::newRow("two coils with function 5")
        << QStringList{"write", "--function", "5", "--address", "0", "1", "0"}
        << "function 5 writes one coil";
    QTest::newRow("value out of range")
        << QStringList{"write", "--function", "16", "--address", "0", "70000"}
        << "\"70000\" refused: uint16 takes a whole number 0..65535";
    QTest::newRow("no values") << QStringList{"write", "--function", "16", "--address", "0"}
                               << "write needs the values to write";
    // Without --, "-2" is taken for an option and refused with advice to add --.
    QTest::newRow("negative value taken for an option")
        << QStringList{"write", "--function", "6", "--address", "0", "--type", "int16", "-2"}
        << "unknown option '2': put -- before a negative value";
}

// Exit 1, nothing on standard output, and exactly one error line.
void CliRegistersTest::refusedBeforeAnythingIsSent() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const CliRun run = cli(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QCOMPARE(run.errorLines().size(), 1);
}

void CliRegistersTest::deviceRefusalsAndSilence_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    // The server maps 0x200 of each: past them it answers with an exception.
    QTest::newRow("exception reply")
        << QStringList{"read", "--function", "3", "--address", "0x300"} << "exception 02";
    // Unit 12 is not the server's, so nothing answers; the short --timeout keeps the wait brief.
    QTest::newRow("another unit ID: no reply")
        << QStringList{"--id",       "12", "--timeout", "200", "read",
                       "--function", "3",  "--address", "100"}
        << "no reply";
}

// Both cases must end with exit status 3, and the text is matched ignoring case.
void CliRegistersTest::deviceRefusalsAndSilence() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const CliRun run = cli(arguments);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(QString::fromUtf8(run.err).contains(said, Qt::CaseInsensitive), run.err.constData());
}

// --poll 0 with --samples 3 gives a header naming the addresses, then three lines, each a
// millisecond timestamp and the two int16 values.
void CliRegistersTest::pollsUntilTheSamplesAreIn() {
    const CliRun run = cli({"read", "--function", "3", "--address", "100", "--count", "2", "--type",
                            "int16", "--poll", "0", "--samples", "3"});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.first(), QStringLiteral("time;100;101"));
    static const QRegularExpression kSample(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3};7;-1$"));
    for (const QString& line : lines.mid(1))
        QVERIFY2(kSample.match(line).hasMatch(), qPrintable(line));
}

// The program is started directly, not through runCli, so it can be signalled while it polls.
void CliRegistersTest::ctrlCEndsThePollAfterAWholeLine() {
    QProcess process;
    process.start(QStringLiteral(TARVEX_CLI_PATH),
                  {"--port", line_->firstPath(), "--id", "11", "read", "--function", "3",
                   "--address", "100", "--poll", "20"});
    QVERIFY(process.waitForStarted());
    QByteArray printed;
    // Output is collected until three newlines have arrived: the header and at least two samples.
    QTRY_VERIFY_WITH_TIMEOUT((printed += process.readAllStandardOutput()).count('\n') >= 3, 10000);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(10000));
    printed += process.readAllStandardOutput();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(printed.startsWith("time;100\n") && printed.endsWith('\n'), printed.constData());
    // With no --type, the default uint16 prints register 100 as 7.
    for (const QByteArray& line : printed.trimmed().split('\n').mid(1))
        QVERIFY2(line.endsWith(";7"), line.constData());
}

QTEST_MAIN(CliRegistersTest)
#include "tst_cli_registers.moc"
