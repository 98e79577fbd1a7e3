#include "devsim_program.h"
#include "modbus_bytes.h"
#include "tcp_master.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <modbus.h>

// The simulated device program served over TCP as an RTU-over-TCP gateway serves a device: the
// same RTU frames with their CRC, to one client at a time, beside its pseudo-terminal.
class DevsimTcpTest : public QObject {
    Q_OBJECT
private slots:
    void printsItsPortForScripts();
    void answersRtuFrames_data();
    void answersRtuFrames();
    void sharesItsStateWithThePseudoTerminal();
    void servesOneClientAtATime();
    void misbehavingClientsLeaveItServing_data();
    void misbehavingClientsLeaveItServing();
    void corruptStoreFlipsOneBitOfTheReadBack_data();
    void corruptStoreFlipsOneBitOfTheReadBack();
    void answersAsTheSerialLineDoesThroughSocat();
};

namespace {

// The read that every test ends with, and its reply from a device of model 0A, region 5.
const QByteArray kReadVersion = withCrc("010300020001");
const QByteArray kVersion = withCrc("0103020a05");

// A long write: its header, then its payload padded to 31 bytes.
QByteArray longWrite(const char* headerHex, const QByteArray& payload) {
    return withCrc(headerHex) + payload.leftJustified(31, '\0');
}

// A port that nothing listens on now.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

void DevsimTcpTest::printsItsPortForScripts() {
    DevsimProgram chosen({"--tcp", "0"});
    QVERIFY(chosen.path().startsWith(u"/dev/pts/"));
    QVERIFY2(chosen.tcpPort() != 0, qPrintable(chosen.tcpLine()));

    const quint16 port = freePort();
    DevsimProgram named({"--tcp", QString::number(port)});
    QCOMPARE(named.tcpLine(), QStringLiteral("tcp 127.0.0.1:%1").arg(port));
    TcpMaster master(port);
    master.send(kReadVersion);
    QCOMPARE(master.reply().toHex(), kVersion.toHex());
}

void DevsimTcpTest::answersRtuFrames_data() {
    QTest::addColumn<QStringList>("device"); // its options besides --tcp
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // hex; empty for none
    const auto row = [](const char* name, const QStringList& device, const char* request,
                        const char* reply) {
        QTest::newRow(name) << device << withCrc(request) << (*reply ? withCrc(reply).toHex() : "");
    };
    row("two registers", {}, "010300020002", "0103040a050000");
    row("write echoed", {}, "010600030a00", "010600030a00");
    row("unknown function", {}, "010400020001", "018401");
    row("devAddr, a long read", {}, "010302400001", "01030802400004260b1a2f");
    row("its own ID", {"--id", "2A"}, "2a0300020001", "2a03020a05");
    row("another ID", {"--id", "2A"}, "010300020001", "");
    // A gateway fixes the serial line; the client never sets it.
    row("line settings do not apply", {"--baud", "9600", "--format", "7E2"}, "010300030001",
        "0103020000");
}

void DevsimTcpTest::answersRtuFrames() {
    QFETCH(QStringList, device);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    DevsimProgram program(device + QStringList{"--tcp", "0"});
    TcpMaster master(program.tcpPort());
    // A read of the device's own ID follows, so that silence shows as the read's reply coming
    // first: replies keep the order of their requests.
    const qsizetype idOption = device.indexOf(u"--id");
    const QByteArray id = idOption < 0 ? "01" : device.at(idOption + 1).toLatin1();
    master.send(request + withCrc((id + "0300020001").constData()));
    if (!reply.isEmpty())
        QCOMPARE(master.reply().toHex(), reply);
    QCOMPARE(master.reply().toHex(), withCrc((id + "03020a05").constData()).toHex());
}

void DevsimTcpTest::sharesItsStateWithThePseudoTerminal() {
    DevsimProgram program({"--tcp", "0"});
    TcpMaster master(program.tcpPort());
    master.send(withCrc("010600030a00")); // status A00
    QCOMPARE(master.reply().toHex(), withCrc("010600030a00").toHex());

    modbus_t* serial = modbus_new_rtu(qPrintable(program.path()), 115200, 'N', 8, 1);
    QVERIFY(serial && modbus_connect(serial) == 0);
    modbus_set_slave(serial, 1);
    quint16 status = 0;
    QCOMPARE(modbus_read_registers(serial, 0x03, 1, &status), 1);
    QCOMPARE(status, quint16(0x0A00));
    // Moved to ID 07 from the serial line: over TCP only ID 07 is answered from now on.
    QCOMPARE(modbus_write_register(serial, 0x00, 0x0707), 1);
    modbus_close(serial);
    modbus_free(serial);
    master.send(kReadVersion + withCrc("070300030001"));
    QCOMPARE(master.reply().toHex(), withCrc("0703020a00").toHex());
}

void DevsimTcpTest::servesOneClientAtATime() {
    DevsimProgram program({"--tcp", "0"});
    TcpMaster first(program.tcpPort());
    first.send(kReadVersion);
    QCOMPARE(first.reply().toHex(), kVersion.toHex());

    // The second connects (the system queues it) and asks, but waits while the first stays.
    TcpMaster second(program.tcpPort());
    QVERIFY(second.connected());
    second.send(withCrc("010300030001"));
    first.send(kReadVersion);
    QCOMPARE(first.reply().toHex(), kVersion.toHex());
    QCOMPARE(second.arrived(), QByteArray());

    // Once the first has left, the second is served, its early request too.
    first.close();
    QCOMPARE(second.reply().toHex(), withCrc("0103020000").toHex());
}

void DevsimTcpTest::misbehavingClientsLeaveItServing_data() {
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QByteArray>("sent"); // by the client that misbehaves
    QTest::addColumn<bool>("resets");     // it leaves with a reset, else with an orderly close
    QTest::newRow("noise, then leaves")
        << QStringList{} << QByteArray("noise!!?").repeated(12000) << false;
    QTest::newRow("half a request, then resets") << QStringList{} << kReadVersion.first(4) << true;
    // The next client's request must not be taken for the rest of this one's payload.
    QTest::newRow("long write cut short, then leaves")
        << QStringList{} << longWrite("010602100008", QByteArray(16, '\x11')).first(18) << false;
    // The next client must get its own reply, not the one this client left behind.
    QTest::newRow("leaves before its reply")
        << QStringList{"--delay", "300"} << withCrc("010300030001") << false;
}

void DevsimTcpTest::misbehavingClientsLeaveItServing() {
    QFETCH(QStringList, device);
    QFETCH(QByteArray, sent);
    QFETCH(bool, resets);
    DevsimProgram program(device + QStringList{"--tcp", "0", "--verbose"});
    {
        TcpMaster rude(program.tcpPort());
        rude.send(sent);
        QVERIFY(program.waitForError("tcp client connected"));
        if (resets)
            rude.abort();
        else
            rude.close();
    }
    QVERIFY(program.waitForError("tcp client left"));
    TcpMaster next(program.tcpPort());
    next.send(kReadVersion);
    QCOMPARE(next.reply().toHex(), kVersion.toHex());
    // The same client goes on being served after noise of its own.
    next.send(QByteArray("noise!!?").repeated(100) + kReadVersion);
    QCOMPARE(next.reply().toHex(), kVersion.toHex());
    QVERIFY(program.running());
}

void DevsimTcpTest::corruptStoreFlipsOneBitOfTheReadBack_data() {
    QTest::addColumn<QString>("corruptStore");
    QTest::addColumn<QByteArray>("header"); // of the long write
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("readBack");
    const auto row = [](const char* name, const char* corruptStore, const char* header,
                        const char* read, const char* written, const char* readBack) {
        QTest::newRow(name) << QString(corruptStore) << withCrc(header) << withCrc(read)
                            << QByteArray::fromHex(written) << QByteArray::fromHex(readBack);
    };
    row("appKey", "0210", "010602100008", "010302100001", "00112233445566778899aabbccddeeff",
        "01112233445566778899aabbccddeeff");
    // 30000 ms, class C, category 5, OTAA, no ADR, appPort 3, confirmed.
    row("node parameters", "0244", "010602440009", "010302440001", "00007530020501000301",
        "01007530020501000301");
    row("another block is stored as written", "0244", "010602100008", "010302100001",
        "00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff");
}

void DevsimTcpTest::corruptStoreFlipsOneBitOfTheReadBack() {
    QFETCH(QString, corruptStore);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, readBack);
    DevsimProgram program({"--corrupt-store", corruptStore, "--tcp", "0"});
    TcpMaster master(program.tcpPort());
    master.send(header + written.leftJustified(31, '\0'));
    QCOMPARE(master.reply().toHex(), header.toHex()); // the echo is right
    master.send(read);
    // The data from byte 7, before the CRC.
    QCOMPARE(master.reply().sliced(7).chopped(2).toHex(), readBack.toHex());
}

void DevsimTcpTest::answersAsTheSerialLineDoesThroughSocat() {
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        QSKIP("socat is not installed");
    DevsimProgram program({"--tcp", "0"});
    const quint16 bridgePort = freePort();
    QProcess bridge;
    bridge.start(socat, {QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(bridgePort),
                         QStringLiteral("FILE:%1,raw,echo=0").arg(program.path())});
    QVERIFY(bridge.waitForStarted());
    // Ready when it accepts: a refused connection only means it is still starting.
    std::unique_ptr<TcpMaster> bridged;
    for (int attempt = 0; attempt < 100 && !(bridged && bridged->connected()); ++attempt) {
        bridged = std::make_unique<TcpMaster>(bridgePort);
        if (!bridged->connected())
            QTest::qWait(20);
    }
    QVERIFY(bridged->connected());
    TcpMaster direct(program.tcpPort());
    const QByteArray requests[] = {withCrc("010300020002"), withCrc("010302100001"),
                                   withCrc("010600030a00"), withCrc("010300030001"),
                                   withCrc("010400020001"), withCrc("010300500001")};
    for (const QByteArray& request : requests) {
        bridged->send(request);
        direct.send(request);
        const QByteArray viaSerialLine = bridged->reply();
        QVERIFY2(!viaSerialLine.isEmpty(), request.toHex().constData());
        QCOMPARE(direct.reply().toHex(), viaSerialLine.toHex());
    }
    bridged->close();
    bridge.waitForFinished(3000);
}

QTEST_GUILESS_MAIN(DevsimTcpTest)
#include "tst_devsim_tcp.moc"
