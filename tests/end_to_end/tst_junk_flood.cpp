#include "window/views/traffic_log.h"
#include "window_driver.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

// A gateway that floods the window with junk at 1 MB/s for two seconds (loopback only, 2 MB in
// all), then plays a device: the log's lines stay short (junk in pieces of at most 256 bytes),
// the log box keeps its bound, and the window answers a click afterwards.
class JunkFloodTest : public QObject {
    Q_OBJECT
private slots:
    void floodLeavesTheWindowUsable();
};

namespace {

constexpr int kBytesPerTick = 10 * 1024;
constexpr int kTickMs = 10; // 1 MB/s
constexpr int kTicks = 200; // two seconds

// The answer to "Get" from device 01: model 0A, region 05.
const QByteArray kVersionReply = QByteArray::fromHex("0103020A057EE7");

} // namespace

void JunkFloodTest::floodLeavesTheWindowUsable() {
    QTcpServer gateway;
    QVERIFY(gateway.listen(QHostAddress::LocalHost));
    QTcpSocket* client = nullptr;
    connect(&gateway, &QTcpServer::newConnection, this,
            [&] { client = gateway.nextPendingConnection(); });

    WindowDriver driver;
    driver.get<QComboBox>(QStringLiteral("Combo9"))
        ->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(gateway.serverPort()));
    driver.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.portOpen() && client, 3000);

    int ticks = 0;
    QTimer flood;
    connect(&flood, &QTimer::timeout, this, [&] {
        QByteArray junk(kBytesPerTick, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(junk.data()),
                                              kBytesPerTick / 4);
        client->write(junk);
        if (++ticks == kTicks)
            flood.stop();
    });
    flood.start(kTickMs);
    QTRY_VERIFY_WITH_TIMEOUT(!flood.isActive(), 60000);
    QTest::qWait(1200); // what is left of the flood is released by the reply time-out

    auto* history = driver.get<QPlainTextEdit>(QStringLiteral("Text1"));
    QVERIFY(history->document()->blockCount() <= TrafficLog::kMaxLines + TrafficLog::kTrimBatch);
    // "2026/12/13 09:05:03 receive " and at most 256 bytes of "XX " each.
    constexpr int kLongestLine = 28 + 256 * 3;
    int pieces = 0;
    for (QTextBlock line = history->document()->begin(); line.isValid(); line = line.next()) {
        QVERIFY2(line.text().size() <= kLongestLine,
                 qPrintable(QStringLiteral("%1 characters").arg(line.text().size())));
        pieces += line.text().contains(u" receive ") ? 1 : 0;
    }
    QVERIFY(pieces > 100);

    // The gateway now answers as a device would: the window reads the model.
    connect(client, &QTcpSocket::readyRead, this, [&] {
        client->readAll();
        client->write(kVersionReply);
    });
    driver.click(QStringLiteral("Command54")); // Get
    QTRY_COMPARE_WITH_TIMEOUT(driver.text(QStringLiteral("Text54")),
                              QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"), 5000);
}

QTEST_MAIN(JunkFloodTest)
#include "tst_junk_flood.moc"
