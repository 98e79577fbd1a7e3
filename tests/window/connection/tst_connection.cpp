/*
 * End-to-end tests of the window's Connect and Disconnect handling against a pseudo-terminal
 * listed as COM1 through TARVEX_COM1. init() creates a fresh PtyPeer and environment before each
 * test function, and cleanup() removes them, so each test starts with exactly one listed port.
 * Each test builds its own first-run WindowDriver, works the controls by name, then checks the
 * Connect caption, the port object, the status bar and the history box. History lines carry a
 * timestamp that afterTimestamp strips off.
 */
#include "link/comm_port.h"
#include "pty_peer.h"
#include "window/pages/composer.h"
#include "window_driver.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <memory>

namespace {

// Anchored at both ends: "YYYY/MM/DD HH:MM:SS " at the start, and the rest of the line captured.
const QRegularExpression kStamped(QStringLiteral(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d (.*)$)"));

// The text after the timestamp of a history line.
QString afterTimestamp(const QString& line) {
    const auto match = kStamped.match(line);
    // A line without a timestamp comes back marked, so a failing QCOMPARE shows what the history
    // actually held.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no timestamp: %1>").arg(line);
}

} // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectOpensWithTheShownSettingsAndStartsTheHistory();
    void disconnectClosesStopsTheAutomaticTestAndStartsTheHistory();
    void settingsAreWrittenBeforeTheClose();
    void refusedConnects_data();
    void refusedConnects();
    void vanishedDeviceLeavesTheWindowDisconnected();
    void buttonsOnAClosedPortSaySo_data();
    void buttonsOnAClosedPortSaySo();
    void typingInThePortListRefillsIt();
    void typedDevicePath_data();
    void typedDevicePath();

private:
    std::unique_ptr<PtyPeer> peer_;
    std::unique_ptr<ComEnvironment> environment_;
};

void ConnectionTest::init() {
    peer_ = std::make_unique<PtyPeer>();
    environment_ = std::make_unique<ComEnvironment>(std::map<int, QString>{{1, peer_->path()}});
}

void ConnectionTest::cleanup() {
    environment_.reset();
    peer_.reset();
}

void ConnectionTest::connectOpensWithTheShownSettingsAndStartsTheHistory() {
    WindowDriver driver;
    // The history is seeded first so the checks below show that Connect clears it, leaving one
    // "Connected" line.
    driver.get<QPlainTextEdit>(QStringLiteral("Text1"))->setPlainText(QStringLiteral("old\nlines"));
    QVERIFY(driver.connectPort());
    QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Disconnect"));
    // A first-run window connects at 115200 baud, no parity, 8 data bits and 1 stop bit on COM1.
    QCOMPARE(driver.window.controls().MSComm1->settings(), QStringLiteral("115200,n,8,1"));
    QCOMPARE(driver.window.controls().MSComm1->commPort(), 1);
    const QStringList history = driver.historyLines();
    QCOMPARE(history.size(), 1);
    QCOMPARE(afterTimestamp(history.first()), QStringLiteral("Connected"));
}

void ConnectionTest::disconnectClosesStopsTheAutomaticTestAndStartsTheHistory() {
    WindowDriver driver;
    QVERIFY(driver.connectPort());
    auto& ui = driver.window.controls();
    // An automatic test is set running by hand (Timer1 active, Command7 captioned "Stop test"), so
    // Disconnect must stop the timer and restore the caption.
    ui.Timer1->start();
    ui.Command7->setText(QStringLiteral("Stop test"));
    driver.window.composer().Command3_Click(); // one frame in the history

    driver.click(QStringLiteral("Command1"));
    QVERIFY(!driver.portOpen());
    QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
    QVERIFY(!ui.Timer1->isActive());
    QCOMPARE(driver.caption(QStringLiteral("Command7")), QStringLiteral("Auto test"));
    const QStringList history = driver.historyLines();
    QCOMPARE(history.size(), 1);
    QCOMPARE(afterTimestamp(history.first()), QStringLiteral("Disconnect"));

    // And the line can be opened again.
    QVERIFY(driver.connectPort());
}

void ConnectionTest::settingsAreWrittenBeforeTheClose() {
    WindowDriver driver;
    QVERIFY(driver.connectPort());
    // Baud 9600 and stop bits 2, chosen while the port is open, must reach the port object by the
    // time Disconnect closes it.
    driver.get<QComboBox>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("9600"));
    driver.get<QComboBox>(QStringLiteral("Combo5"))->setCurrentText(QStringLiteral("2"));
    driver.click(QStringLiteral("Command1"));
    QCOMPARE(driver.window.controls().MSComm1->settings(), QStringLiteral("9600,n,8,2"));
}

void ConnectionTest::refusedConnects_data() {
    QTest::addColumn<QString>("situation");
    QTest::newRow("no port selected") << "no port";
    QTest::newRow("device gone since start-up") << "gone";
    QTest::newRow("even parity refused by the line") << "parity";
    QTest::newRow("held by another program") << "held";
}

void ConnectionTest::refusedConnects() {
    QFETCH(QString, situation);
    // Lists only a device that does not exist. For "no port" it is set before the window is built,
    // so the window finds no port to list. For "gone" it is set afterwards, so COM1 is listed but
    // cannot be opened.
    std::unique_ptr<ComEnvironment> noPorts;
    if (situation == u"no port")
        noPorts = std::make_unique<ComEnvironment>(
            std::map<int, QString>{{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    WindowDriver driver;
    // A second CommPort on the same line; in the "held" row it opens COM1 first, so the window's
    // own open must fail.
    CommPort otherProgram;
    if (situation == u"gone") {
        noPorts = std::make_unique<ComEnvironment>(
            std::map<int, QString>{{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    } else if (situation == u"parity") {
        driver.get<QComboBox>(QStringLiteral("Combo4"))->setCurrentText(QStringLiteral("e"));
    } else if (situation == u"held") {
        otherProgram.setCommPort(1);
        otherProgram.setSettings(QStringLiteral("115200,n,8,1"));
        QVERIFY(otherProgram.setPortOpen(true));
    }
    // Seeded after the setup so the comparison below shows that a refused Connect leaves the
    // history as it was.
    driver.get<QPlainTextEdit>(QStringLiteral("Text1"))->setPlainText(QStringLiteral("earlier"));

    QVERIFY(!driver.connectPort());
    QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
    QCOMPARE(driver.historyLines(), QStringList{"earlier"});
    QVERIFY2(driver.status().contains(u"stays closed"), qPrintable(driver.status()));
}

void ConnectionTest::vanishedDeviceLeavesTheWindowDisconnected() {
    WindowDriver driver;
    QVERIFY(driver.connectPort());
    auto& ui = driver.window.controls();
    ui.Timer1->start();
    ui.Command7->setText(QStringLiteral("Stop test"));
    driver.window.composer().Command3_Click();
    // Command3 sends one 8-byte frame; reading it shows the line was carrying traffic before the
    // peer closes.
    QCOMPARE(peer_->read(8).size(), 8);

    peer_->close();
    // Retries with the event loop running until the window notices the closed line.
    QTRY_VERIFY(!driver.portOpen());
    QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
    QVERIFY(!ui.Timer1->isActive());
    QCOMPARE(driver.caption(QStringLiteral("Command7")), QStringLiteral("Auto test"));
    QVERIFY2(driver.status().contains(u"went away"), qPrintable(driver.status()));
    // The traffic before the loss stays readable under the Disconnect line.
    const QStringList history = driver.historyLines();
    QCOMPARE(afterTimestamp(history.first()), QStringLiteral("Disconnect"));
    QVERIFY(history.last().endsWith(u"Connected"));

    // Processor time over a 300 ms wait must stay under 150 ms, so the window is not busy on the
    // lost device, and no further history lines may appear.
    const std::clock_t before = std::clock();
    QTest::qWait(300);
    QVERIFY(1000.0 * double(std::clock() - before) / CLOCKS_PER_SEC < 150);
    QCOMPARE(driver.historyLines().size(), history.size());
}

void ConnectionTest::buttonsOnAClosedPortSaySo_data() {
    QTest::addColumn<QString>("button");
    // Each row clicks one of these buttons on a window that was never connected.
    for (const char* button : {"Command54", "Command56", "Command57", "Command5", "Command6",
                               "Command26", "Command33", "Command35", "Command11", "Command21",
                               "Command19", "Command65", "Command7", "Command68", "Command83"})
        QTest::newRow(button) << QString::fromLatin1(button);
}

void ConnectionTest::buttonsOnAClosedPortSaySo() {
    QFETCH(QString, button);
    WindowDriver driver;
    driver.click(button);
    QCOMPARE(driver.status(),
             QStringLiteral("The port is closed: press Connect first; nothing was sent"));
    // Nothing reaches the peer within 20 ms, and the history stays a single empty line, which is
    // what splitting empty text gives.
    QCOMPARE(peer_->readFor(20), QByteArray());
    QCOMPARE(driver.historyLines(), QStringList{QString()});
}

void ConnectionTest::typingInThePortListRefillsIt() {
    WindowDriver driver;
    auto* list = driver.get<QComboBox>(QStringLiteral("Combo9"));
    // A second port is added after the window has filled its list; typing in the list's edit field
    // must refill it with both ports.
    PtyPeer second;
    ComEnvironment more({{1, peer_->path()}, {2, second.path()}});
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), QStringLiteral("COM2"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("COM2"));
    QVERIFY(driver.connectPort());
    QCOMPARE(driver.window.controls().MSComm1->commPort(), 2);
}

void ConnectionTest::typedDevicePath_data() {
    // @PTY is the pseudo-terminal's path, which no COMn names.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("status");
    // Only the start of the status is compared, so the "spaces" row checks that the surrounding
    // spaces are trimmed away before the path is shown.
    QTest::newRow("pseudo-terminal")
        << "@PTY" << true << "Connected to @PTY (@PTY) at 115200,n,8,1";
    QTest::newRow("spaces around it") << "  @PTY " << true << "Connected to @PTY (@PTY) at";
    QTest::newRow("no such device")
        << "/dev/tarvex-none" << false << "/dev/tarvex-none not opened: ";
    QTest::newRow("not a path") << "ttyUSB0" << false
                                << "Port: choose one of the listed COM ports, or type a device "
                                   "path such as /dev/ttyUSB0, tcp://HOST:PORT or "
                                   "modbus-tcp://HOST[:PORT]; the port stays closed";
}

void ConnectionTest::typedDevicePath() {
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    QFETCH(QString, status);
    typed.replace(QStringLiteral("@PTY"), peer_->path());
    status.replace(QStringLiteral("@PTY"), peer_->path());
    // With only a missing device listed, the port list is empty, so the typed text alone decides
    // which port opens.
    ComEnvironment nothingListed({{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    WindowDriver driver;
    auto* list = driver.get<QComboBox>(QStringLiteral("Combo9"));
    QCOMPARE(list->count(), 0);
    list->setEditText(typed);

    QCOMPARE(driver.connectPort(), opens);
    QVERIFY2(driver.status().startsWith(status), qPrintable(driver.status()));
    if (!opens) {
        QCOMPARE(driver.caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
        return;
    }
    // The port was opened by its device path, not by a COM number.
    QCOMPARE(driver.window.controls().MSComm1->portName(), peer_->path());
    // The line carries frames as a listed port's does.
    driver.window.composer().Command3_Click();
    QCOMPARE(peer_->read(8).size(), 8);
}

QTEST_MAIN(ConnectionTest)
#include "tst_connection.moc"
