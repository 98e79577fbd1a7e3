/*
 * Runs tarvex-cli against a simulated device and checks, row by row, that each kind of failure
 * ends with the expected exit status and exactly one line on standard error. The statuses are 1
 * for refused input, 2 for a port or standard output that cannot be used, 3 for a device that does
 * not answer properly and 4 for a value that reads back otherwise than written. In exitStatus the
 * rows' placeholders become the simulator's path, a per-row file and a TCP address nobody listens
 * on, and then runCli starts the program. After a status 1 row, a second and valid identify reads
 * the device's trace to show that the refused run sent nothing. files_ is shared by every test and
 * holds each row's input file, the output whose size is limited, and the file no one may open.
 */
#include "cli_process.h"
#include "devsim_process.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

// Each exit status of tarvex-cli with the one line that says why: refused input sends nothing,
// a port that cannot be opened (one the user may not open says how to gain the right), and a
// device that does not answer properly. (A value read back otherwise than written, status 4,
// needs a device that stores wrongly.)
class CliExitStatusTest : public QObject {
    Q_OBJECT
private slots:
    void exitStatus_data();
    void exitStatus();
    void lostOutputIsAFailure_data();
    void lostOutputIsAFailure();
    void portTheUserMayNotOpenSaysHowToGainIt_data();
    void portTheUserMayNotOpenSaysHowToGainIt();

private:
    // One temporary directory for the whole test object. Each row's input file is named after its
    // data tag, so rows never overwrite one another's files.
    QTemporaryDir files_;
};

namespace {

// A TCP port on 127.0.0.1 on which nothing listens.
quint16 closedTcpPort() {
    // The server only borrows a free port from the system. It is closed again when the server is
    // destroyed on return, so a later connection to that port is refused unless something else
    // takes the port in between.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("no free TCP port");
    return server.serverPort();
}

// text is taken by value, so the caller's string is left as it was. For example, "@FILE.none"
// becomes the row's file path plus ".none", a file that is never written. None of the three
// placeholders is a prefix of another, so the order of the replacements does not change the
// result.
QString withPlaceholders(QString text, const QString& port, const QString& file,
                         const QString& closedTcp) {
    return text.replace(QStringLiteral("@CLOSED_TCP"), closedTcp)
        .replace(QStringLiteral("@PORT"), port)
        .replace(QStringLiteral("@FILE"), file);
}

} // namespace

// A row gives the simulator's extra arguments, the CLI's arguments, the content of @FILE (empty
// means no file is written), the expected status and the start of the message. The rows run in
// rising order of status.
void CliExitStatusTest::exitStatus_data() {
    // In the arguments and the message @PORT is the device's path, @FILE a file holding `file`,
    // and @CLOSED_TCP an address that refuses connections. The message is the start of the one
    // line on standard error, after "tarvex-cli: ".
    QTest::addColumn<QStringList>("deviceArguments");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Rows put options ahead of these lists with +. For example, {"--id", "F8"} + identify gives
    // "--id F8 --port @PORT identify", so options may come before --port.
    const QStringList onPort{"--port", "@PORT"};
    const QStringList identify = onPort + QStringList{"identify"};
    const QStringList writeFile = onPort + QStringList{"write-config", "@FILE"};
    const QStringList setLine = onPort + QStringList{"set-line"};
    const QStringList none;

    // Status 1 rows: each value is refused before anything goes to the device. Where a row gives
    // only the text up to "refused", the explanation after it is left unchecked.
    QTest::newRow("ID above F7") << none << QStringList{"--id", "F8"} + identify << QByteArray()
                                 << 1
                                 << "--id F8 refused: a device ID in hex, 01 to F7 (see --help)";
    QTest::newRow("ID 00, which nobody answers")
        << none << QStringList{"--id", "00"} + identify << QByteArray() << 1 << "--id 00 refused";
    QTest::newRow("ID not hex") << none << QStringList{"--id", "1G"} + identify << QByteArray() << 1
                                << "--id 1G refused";
    QTest::newRow("unknown format")
        << none << QStringList{"--format", "8X1"} + identify << QByteArray() << 1
        << "--format 8X1 refused: data bits 5-8, parity N, E or O, stop bits 1 or 2, as in 8N1";
    QTest::newRow("baud not a number")
        << none << QStringList{"--baud", "fast"} + identify << QByteArray() << 1
        << "--baud fast refused: a whole number of bits a second, 1 to 4000000";
    QTest::newRow("baud 0") << none << QStringList{"--baud", "0"} + identify << QByteArray() << 1
                            << "--baud 0 refused";
    QTest::newRow("time-out 0")
        << none << QStringList{"--timeout", "0"} + identify << QByteArray() << 1
        << "--timeout 0 refused: a whole number of milliseconds, 1 to 60000";
    QTest::newRow("time-out with a unit") << none << QStringList{"--timeout", "1s"} + identify
                                          << QByteArray() << 1 << "--timeout 1s refused";
    QTest::newRow("no port") << none << QStringList{"identify"} << QByteArray() << 1
                             << "--port is missing";
    QTest::newRow("TCP address without a port")
        << none << QStringList{"--port", "tcp://127.0.0.1", "identify"} << QByteArray() << 1
        << "--port tcp://127.0.0.1 refused";
    QTest::newRow("unknown option") << none << QStringList{"--speed", "9600"} + identify
                                    << QByteArray() << 1 << "unknown option 'speed'";
    QTest::newRow("unknown command")
        << none << onPort + QStringList{"reboot"} << QByteArray() << 1 << "unknown command reboot";
    QTest::newRow("write-config without FILE") << none << onPort + QStringList{"write-config"}
                                               << QByteArray() << 1 << "write-config needs FILE";
    // After the placeholder is replaced, this names the row's path plus ".none". exitStatus writes
    // only the plain path, so reading this one fails.
    QTest::newRow("FILE missing") << none << onPort + QStringList{"write-config", "@FILE.none"}
                                  << QByteArray() << 1 << "@FILE.none could not be read";
    QTest::newRow("FILE not JSON")
        << none << writeFile << QByteArray("{\"node\":") << 1 << "@FILE: not JSON";
    // The key's length is checked against 32 hex digits, and "000102" has 6.
    QTest::newRow("FILE with a short key")
        << none << writeFile
        << QByteArray(R"({"node":{"appPort":3},"lorawan":{"nwkSKey":"000102"}})") << 1
        << "@FILE: lorawan.nwkSKey refused: 6 hex digits where 32 belong";
    // The first X is the 31st of the 32 digits, so the position in the message counts from 1.
    QTest::newRow("FILE with a key not hex")
        << none << writeFile
        << QByteArray(R"({"lorawan":{"appKey":"2B7E151628AED2A6ABF7158809CF4FXX"}})") << 1
        << "@FILE: lorawan.appKey refused: not hex at digit 31";
    // The two empty rows before it are not refused, and the third entry is reported as rows[2], so
    // the index in the message counts from 0.
    QTest::newRow("FILE with a row's ID above F7")
        << none << writeFile << QByteArray(R"({"bridge":{"rows":[{},{},{"id":"FA"}]}})") << 1
        << R"(@FILE: bridge.rows[2].id "FA" refused: hex text 01..F7)";
    QTest::newRow("set-line with nothing to change")
        << none << setLine << QByteArray() << 1
        << "set-line needs --new-id HEX, --new-baud N or --new-format F";
    QTest::newRow("new ID above F7")
        << none << QStringList{"--new-id", "F8"} + setLine << QByteArray() << 1
        << "--new-id F8 refused: a device ID in hex, 01 to F7";
    QTest::newRow("new baud rate the device cannot take")
        << none << QStringList{"--new-baud", "57600"} + setLine << QByteArray() << 1
        << "--new-baud 57600 refused: a rate the device can be set to: 2400, 4800, 9600, 14400, "
           "19200, 38400, 115200";
    QTest::newRow("new format of 7 data bits")
        << none << QStringList{"--new-format", "7E1"} + setLine << QByteArray() << 1
        << "--new-format 7E1 refused: a format the device can be set to, 8 data bits: 8N1, 8E1, "
           "8O1, 8N2, 8E2, 8O2";
    QTest::newRow("new format that is none") << none << QStringList{"--new-format", "8N3"} + setLine
                                             << QByteArray() << 1 << "--new-format 8N3 refused";
    // With only --new-id, the device keeps the rate given by --baud, so a rate outside the
    // settable list is refused before anything is sent.
    QTest::newRow("new ID keeping a rate the device cannot take")
        << none << QStringList{"--baud", "57600", "--new-id", "05"} + setLine << QByteArray() << 1
        << "--baud 57600 is no rate the device can be set to, and --new-id keeps it";
    // @CLOSED_TCP makes the port a TCP gateway. Both rows expect status 1, so their argument
    // checks refuse them without needing a connection.
    QTest::newRow("new baud rate through a gateway")
        << none << QStringList{"--port", "@CLOSED_TCP", "--new-baud", "9600", "set-line"}
        << QByteArray() << 1 << "--new-baud and --new-format need a serial port";
    QTest::newRow("new ID through a gateway, its rate not given")
        << none << QStringList{"--port", "@CLOSED_TCP", "--new-id", "05", "set-line"}
        << QByteArray() << 1 << "set-line --new-id over TCP needs --baud";

    // Status 2 rows: the port cannot be opened. The expected text ends at ": ", so the system's
    // reason that follows is not compared.
    QTest::newRow("no such device")
        << none << QStringList{"--port", "/dev/tarvex-none", "identify"} << QByteArray() << 2
        << "/dev/tarvex-none could not be opened: ";
    // exitStatus maps only COM1 through TARVEX_COM1, so COM9 has no device behind it.
    QTest::newRow("COM9 that names no device") << none << QStringList{"--port", "COM9", "identify"}
                                               << QByteArray() << 2 << "COM9 names no device here";
    QTest::newRow("nothing listens on the TCP port")
        << none << QStringList{"--port", "@CLOSED_TCP", "read-config"} << QByteArray() << 2
        << "@CLOSED_TCP could not be opened: ";
    // The simulator's port is a pseudo-terminal, which refuses even parity. The message shows the
    // requested format with the rate 115200, since no --baud is given.
    QTest::newRow("even parity, which a pseudo-terminal refuses")
        << none << QStringList{"--format", "8E1"} + identify << QByteArray() << 2
        << "@PORT refused the line settings 115200,e,8,1";

    // quick makes rows that expect silence give up after 100 ms, and that same number appears in
    // their messages.
    const QStringList quick{"--timeout", "100"};
    QTest::newRow("silent device") << QStringList{"--silent"} << quick + identify << QByteArray()
                                   << 3 << "no reply from device 01 to Read Version within 100 ms";
    QTest::newRow("silent device, write-config")
        << QStringList{"--silent"} << quick + writeFile
        << QByteArray(R"({"lorawan":{"appEui":"0102030405060708"}})") << 3
        << "no reply from device 01 to Write appEui within 100 ms";
    // The messages show the simulator answering as device 01, so a request to 02 meets silence.
    QTest::newRow("another device's ID")
        << none << quick + QStringList{"--id", "02"} + identify << QByteArray() << 3
        << "no reply from device 02 to Read Version within 100 ms";
    QTest::newRow("every reply garbled")
        << QStringList{"--corrupt-every", "1"} << identify << QByteArray() << 3
        << "device 01's reply to Read Version was garbled (bad CRC or cut short)";
    // With --corrupt-every 4 the fourth reply is garbled. The message puts read-config's fourth
    // request at Read appEui, so the three reads before it succeed.
    QTest::newRow("the fourth reply garbled")
        << QStringList{"--corrupt-every", "4"} << onPort + QStringList{"read-config"}
        << QByteArray() << 3 << "device 01's reply to Read appEui was garbled";
    QTest::newRow("silent device, set-line")
        << QStringList{"--silent"} << quick + QStringList{"--new-id", "05"} + setLine
        << QByteArray() << 3 << "no reply from device 01 to Setup Baudrate within 100 ms";
    // --keep-settings echoes the setup but stays at its old line settings. The CLI's check at 9600
    // 8N1 therefore gets no reply, and the message names the settings that were tried.
    QTest::newRow("a device that does not move")
        << QStringList{"--keep-settings"} << quick + QStringList{"--new-baud", "9600"} + setLine
        << QByteArray() << 3
        << "the device echoed Setup Baudrate but does not answer at its new settings, ID 01 at "
           "9600 8N1: no reply from device 01 to Read Version within 100 ms";
    // The format goes to the new ID, which a device that stayed does not answer.
    QTest::newRow("a device that does not move, new ID then format")
        << QStringList{"--keep-settings"}
        << quick + QStringList{"--new-id", "05", "--new-format", "8N2"} + setLine << QByteArray()
        << 3
        << "asked at 115200 8N1 after Setup Baudrate moved the device there: no reply from "
           "device 05 to Setup Configure within 100 ms";
    // The device stores one bit other than written: the read-back names the field, and a key's
    // value stays out of the message.
    QTest::newRow("a key stored wrongly")
        << QStringList{"--corrupt-store", "0210"} << writeFile
        << QByteArray(R"({"lorawan":{"appKey":"00112233445566778899AABBCCDDEEFF"}})") << 4
        << "lorawan.appKey reads back other than what was written";
    QTest::newRow("node parameters stored wrongly")
        << QStringList{"--corrupt-store", "0244"} << writeFile
        << QByteArray(R"({"node":{"appPort":9}})") << 4
        << "node.appTxDutyCycle reads back 16837216 after 60000 was written";
}

// Runs one row. The simulator always gets --verbose as well, because the status 1 check reads its
// request and reply trace from the simulator's standard error.
void CliExitStatusTest::exitStatus() {
    QFETCH(QStringList, deviceArguments);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, message);
    DevsimProcess device(deviceArguments + QStringList{QStringLiteral("--verbose")});
    // The path is made even for rows without a file, because @FILE still has to be replaced in
    // their arguments and messages.
    const QString path = files_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".json");
    if (!file.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    }
    // A fresh closed port is taken for each row, so the address is never one that an earlier row
    // left listening.
    const QString closedTcp = QStringLiteral("tcp://127.0.0.1:%1").arg(closedTcpPort());
    for (QString& argument : arguments)
        argument = withPlaceholders(argument, device.path(), path, closedTcp);
    message = withPlaceholders(message, device.path(), path, closedTcp);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the name COM1 reach the simulator, so COM-style names can be tested on this system.
    environment.insert(QStringLiteral("TARVEX_COM1"), device.path()); // COM1 only

    const CliRun run = runCli(arguments, environment);
    // Every failure must leave standard output empty and write exactly one line to standard error.
    QCOMPARE(run.exitCode, status);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errorLines().size(), 1);
    const QString line = QString::fromUtf8(run.errorLines().first());
    // Only the start is compared, so the system's text after a failed open may vary.
    QVERIFY2(line.startsWith(QStringLiteral("tarvex-cli: ") + message), qPrintable(line));

    if (status == 1) {
        // Refused before anything was sent: the first request the device ever saw is this
        // identify's.
        const CliRun after =
            runCli({QStringLiteral("--port"), device.path(), QStringLiteral("identify")});
        // The valid identify must succeed, showing that the refused run left the device at its
        // settings.
        QCOMPARE(after.exitCode, 0);
        QByteArray trace; // "<- request", "-> reply" from the device's start
        // Each poll appends what the device has printed to trace, until the reply to this identify
        // appears or 10 s pass.
        QTRY_VERIFY_WITH_TIMEOUT(
            (trace += device.errorOutput()).contains("-> 01 03 02 00 00 B8 44"), 10000);
        // Checking the start of the trace, rather than only that it contains the request, shows
        // that no request came before this identify's.
        QVERIFY2(trace.startsWith("<- 01 03 00 02 00 01 25 CA"), trace.constData());
    }
}

// Three ways to make the CLI's standard output fail. reason is the system's error text, which the
// CLI must append to its message.
void CliExitStatusTest::lostOutputIsAFailure_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("a full disk") << "/dev/full" << QByteArray("No space left on device");
    QTest::newRow("a pipe closed early") << "pipe" << QByteArray("Broken pipe");
    QTest::newRow("a file-size limit") << "limited file" << QByteArray("File too large");
}

// read-config --json writes its result to standard output after talking to the device. Each row
// makes that write fail and expects status 2 with the system's reason.
void CliExitStatusTest::lostOutputIsAFailure() {
    QFETCH(QString, where);
    QFETCH(QByteArray, reason);
    DevsimProcess device;
    QProcess cli;
    // -1 marks ends that are not in use, so only the pipe row closes the write end after the run.
    int pipeEnds[2] = {-1, -1};
    if (where == u"/dev/full") {
        cli.setStandardOutputFile(QStringLiteral("/dev/full"));
    } else if (where == u"pipe") {
        // A reader that has gone before a byte is written.
        QVERIFY(::pipe(pipeEnds) == 0);
        ::close(pipeEnds[0]);
        // dup2 runs in the child before the CLI starts and puts the write end in place of its
        // standard output. No read end stays open, so writes have no reader and the system reports
        // Broken pipe.
        cli.setChildProcessModifier([write = pipeEnds[1]] { ::dup2(write, STDOUT_FILENO); });
    } else {
        // The child writes to a file in files_, so nothing outside the test's directory grows.
        cli.setStandardOutputFile(files_.filePath(QStringLiteral("limited.json")));
        // The limit is set only in the child, so the test process can still write freely. A write
        // past 200 bytes fails with File too large.
        cli.setChildProcessModifier([] {
            // Room for the port's lock file, not for the configuration.
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    cli.start(QStringLiteral(TARVEX_CLI_PATH), {"--port", device.path(), "read-config", "--json"});
    QVERIFY(cli.waitForFinished(30000));
    // The parent keeps its copy of the write end open until the child has finished, and closes it
    // only afterwards.
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    // NormalExit means the CLI reported the failure itself rather than being killed by a signal.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 2);
    const QByteArray error = cli.readAllStandardError();
    QVERIFY2(error.startsWith("tarvex-cli: standard output could not be written: " + reason),
             error.constData());
}

// @LOCKED is replaced by the locked file's path. The COM1 row reaches the same file through
// TARVEX_COM1, and its message gives the name that was used first, then the real path.
void CliExitStatusTest::portTheUserMayNotOpenSaysHowToGainIt_data() {
    QTest::addColumn<QString>("port"); // @LOCKED: a device file its owner alone may open
    QTest::addColumn<QString>("message");
    QTest::newRow("by its path") << "@LOCKED"
                                 << "@LOCKED not opened: you may not open @LOCKED. ";
    QTest::newRow("as COM1") << "COM1"
                             << "COM1 not opened: you may not open @LOCKED. ";
}

void CliExitStatusTest::portTheUserMayNotOpenSaysHowToGainIt() {
    QFETCH(QString, port);
    QFETCH(QString, message);
    // Root ignores permission bits, so the open would succeed and no hint would be printed.
    if (::geteuid() == 0)
        QSKIP("root opens any device: run as another user to see the dialout hint");
    // Made afresh for each row: the row before left it so that no one may open it.
    const QString locked = files_.filePath(QStringLiteral("ttyLocked"));
    QFile device(locked);
    // The previous row cleared every permission bit, so the file is removed and made again.
    // Removing it needs only the directory's permissions.
    device.remove();
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    // With every permission bit cleared, the open fails for lack of permission, which is the case
    // that carries the dialout hint.
    QVERIFY(device.setPermissions({}));
    port.replace(QStringLiteral("@LOCKED"), locked);
    message.replace(QStringLiteral("@LOCKED"), locked);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVEX_COM1"), locked);

    const CliRun run =
        runCli({QStringLiteral("--port"), port, QStringLiteral("identify")}, environment);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errorLines().size(), 1);
    const QString line = QString::fromUtf8(run.errorLines().first());
    QVERIFY2(line.startsWith(QStringLiteral("tarvex-cli: ") + message), qPrintable(line));
    // Besides its start, the line must carry the command that adds the user to the dialout group.
    QVERIFY2(line.contains(u"run \"sudo usermod -aG dialout $USER\", then log out and in again"),
             qPrintable(line));
}

QTEST_GUILESS_MAIN(CliExitStatusTest)
#include "tst_cli_exit_status.moc"
