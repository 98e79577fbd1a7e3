#include "cli_process.h"
#include "devsim_process.h"
#include "tcp_gateway.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <optional>

// set-line against the simulated device program, which moves to the ID, baud rate and format
// that a settings write gives it: the writes are the window's, and the device answers at its new
// settings afterwards, and no longer at its old ones.
class CliSetLineTest : public QObject {
    Q_OBJECT
private slots:
    void movesTheDevice_data();
    void movesTheDevice();
    void jsonSaysWhereTheDeviceAnswers();
    void portThatCannotFollowSaysWhereTheDeviceWent();
};

namespace {

const QString kModel = QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V");

// tarvex-cli on the device's own port, or through a socat gateway to it when `link` is "tcp".
CliRun runOn(const QString& link, const DevsimProcess& device, const QStringList& arguments) {
    std::optional<TcpGateway> gateway;
    QString port = device.path();
    if (link == u"tcp") {
        gateway.emplace(device.path());
        port = gateway->portName();
    }
    return runCli(QStringList{QStringLiteral("--port"), port} + arguments);
}

} // namespace

void CliSetLineTest::movesTheDevice_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("deviceArguments");
    QTest::addColumn<QStringList>("before"); // where the device is: --id, --baud, --format
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("writes"); // the frames sent, without their CRC
    QTest::addColumn<QStringList>("after");  // where the device is then
    QTest::addColumn<QString>("printed");

    QTest::newRow("new ID") << "serial" << QStringList{} << QStringList{}
                            << QStringList{"--new-id", "2a"} << QStringList{"01 06 00 00 2A 07"}
                            << QStringList{"--id", "2A"}
                            << "id:      2A (was 01)\nanswers: ID 2A at 115200 8N1, model " +
                                   kModel;
    QTest::newRow("new baud rate")
        << "serial" << QStringList{} << QStringList{} << QStringList{"--new-baud", "9600"}
        << QStringList{"01 06 00 00 01 03"} << QStringList{"--baud", "9600"}
        << "baud:    9600 (was 115200)\nanswers: ID 01 at 9600 8N1, model " + kModel;
    QTest::newRow("two stop bits")
        << "serial" << QStringList{} << QStringList{} << QStringList{"--new-format", "8n2"}
        << QStringList{"01 06 00 01 86 00"} << QStringList{"--format", "8N2"}
        << "format:  8N2 (was 8N1)\nanswers: ID 01 at 115200 8N2, model " + kModel;
    // The format goes where the first write left the device: to device 05 at 115200 8N2.
    const QStringList at07{"--id", "07", "--baud", "9600", "--format", "8N2"};
    QTest::newRow("all three, back to the defaults")
        << "serial" << at07 << at07
        << QStringList{"--new-id", "05", "--new-baud", "115200", "--new-format", "8N1"}
        << QStringList{"07 06 00 00 05 07", "05 06 00 01 06 00"} << QStringList{"--id", "05"}
        << "id:      05 (was 07)\nbaud:    115200 (was 9600)\nformat:  8N1 (was 8N2)\n"
           "answers: ID 05 at 115200 8N1, model " +
               kModel;
    // The gateway's line stays as it is: the ID goes with the rate the device is at.
    QTest::newRow("new ID through a gateway")
        << "tcp" << QStringList{} << QStringList{"--baud", "115200"}
        << QStringList{"--new-id", "F7"} << QStringList{"01 06 00 00 F7 07"}
        << QStringList{"--id", "F7"} << "id:      F7 (was 01)\nanswers: ID F7, model " + kModel;
}

void CliSetLineTest::movesTheDevice() {
    QFETCH(QString, link);
    QFETCH(QStringList, deviceArguments);
    QFETCH(QStringList, before);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, after);
    QFETCH(QString, printed);
    DevsimProcess device(deviceArguments);

    const CliRun run = runOn(link, device, before + changes + QStringList{"--verbose", "set-line"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), printed + u'\n');
    QStringList sent; // the frame trace's requests, without their CRC
    for (const QByteArray& line : run.errorLines()) {
        if (line.startsWith("-> "))
            sent << QString::fromLatin1(line.mid(3, 17));
    }
    // The writes, then the check's reads of the version and status registers.
    QCOMPARE(sent.mid(0, writes.size()), writes);
    QCOMPARE(sent.size(), writes.size() + 2);

    const CliRun there = runOn(link, device, after + QStringList{"identify"});
    QCOMPARE(there.exitCode, 0);
    QVERIFY2(there.out.contains(kModel.toUtf8()), there.out.constData());
    const CliRun gone = runOn(link, device, before + QStringList{"--timeout", "100", "identify"});
    QCOMPARE(gone.exitCode, 3);
}

void CliSetLineTest::jsonSaysWhereTheDeviceAnswers() {
    DevsimProcess device;
    const CliRun run = runOn(QStringLiteral("serial"), device,
                             {"--json", "--new-baud", "19200", "--new-format", "8N2", "set-line"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(QJsonDocument::fromJson(run.out).object(),
             QJsonDocument::fromJson(R"({"written": ["baud", "format"], "id": "01",
                                         "baud": 19200, "format": "8N2",
                                         "model": "ESP32-Brelin_8DI_8DO_8AI_300V"})")
                 .object());
}

void CliSetLineTest::portThatCannotFollowSaysWhereTheDeviceWent() {
    // A pseudo-terminal takes no parity: the device moves to even parity, the port cannot.
    DevsimProcess device;
    const CliRun run = runOn(QStringLiteral("serial"), device,
                             {"--new-id", "05", "--new-format", "8E1", "set-line"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("the device already took Setup Baudrate and Setup Configure and now "
                              "answers as ID 05 at 115200 8E1"),
             run.err.constData());
}

QTEST_GUILESS_MAIN(CliSetLineTest)
#include "tst_cli_set_line.moc"
