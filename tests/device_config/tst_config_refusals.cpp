/*
 * Drives the connected window through a table of bad field texts: for each row it types the text
 * into the named field, clicks the button that would send it, and checks the refusal. Before the
 * click the test makes the window look as if an automatic test were running (Timer1 active,
 * Command7 captioned "Stop test"). It also fills the transmitter's long frame with 0xAA and saves
 * the history lines. After the click it checks that no request was built or sent, that history is
 * unchanged and that the automatic test still runs.
 */
#include "connected_window.h"
#include "serial/transmitter.h"

#include <QTest>
#include <QTimer>
#include <memory>

// Input that a configuration request cannot carry is refused in the status bar, naming the field;
// nothing is sent, logged or stored, and a running automatic test keeps running.
class ConfigRefusalsTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void refusedInput_data();
    void refusedInput();
};

// Each row gives the edit box by object name, the text typed into it, the button clicked, and the
// words the status bar must begin with. Rows for one field share the field, button and name, so
// only the text tells them apart.
void ConfigRefusalsTest::refusedInput_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("named"); // what the status bar names

    // 1FF is 511, beyond the FF (255) that the row's name gives as the limit.
    QTest::newRow("device ID above FF") << "Text8"
                                        << "1FF"
                                        << "Command54"
                                        << "Device ID";
    QTest::newRow("status empty") << "Text4"
                                  << ""
                                  << "Command57"
                                  << "Status";
    QTest::newRow("status not hex") << "Text4"
                                    << "G1"
                                    << "Command57"
                                    << "Status";
    QTest::newRow("status of five digits") << "Text4"
                                           << "12345"
                                           << "Command57"
                                           << "Status";
    // 00 and F8 are each refused as a new device ID, although both fit in a byte, so the new ID
    // has limits that the plain device ID above does not.
    QTest::newRow("new device ID 00") << "Text14"
                                      << "00"
                                      << "Command5"
                                      << "New device ID";
    QTest::newRow("new device ID F8") << "Text14"
                                      << "F8"
                                      << "Command5"
                                      << "New device ID";
    QTest::newRow("new device ID empty") << "Text14"
                                         << ""
                                         << "Command5"
                                         << "New device ID";
    QTest::newRow("new device ID not hex") << "Text14"
                                           << "1X"
                                           << "Command5"
                                           << "New device ID";
    // The period rows are named in the status bar by the request field appTxDutyCycle rather than
    // by a caption.
    QTest::newRow("period empty") << "Text2"
                                  << ""
                                  << "Command34"
                                  << "appTxDutyCycle";
    QTest::newRow("period not a number") << "Text2"
                                         << "60s"
                                         << "Command34"
                                         << "appTxDutyCycle";
    QTest::newRow("period negative") << "Text2"
                                     << "-1"
                                     << "Command34"
                                     << "appTxDutyCycle";
    // 2147483648 is 2^31, one past the largest signed 32-bit value 2147483647; the row sits just
    // over that edge.
    QTest::newRow("period above 2^31 - 1") << "Text2"
                                           << "2147483648"
                                           << "Command34"
                                           << "appTxDutyCycle";
    // appPort is sent by the same Command34 as the period, so the status must name which of the
    // two was refused; 256 is one past a byte's 255.
    QTest::newRow("appPort 256") << "Text6"
                                 << "256"
                                 << "Command34"
                                 << "appPort";
    // 64 hex digits make 32 bytes, twice the 16 of a LoRaWAN key.
    QTest::newRow("appKey of 64 digits") << "Text26" << QString(64, u'A') << "Command26"
                                         << "appKey";
    // The length fits eight bytes; only the last two characters, GG, make the text fail.
    QTest::newRow("appEui not hex") << "Text25"
                                    << "38449139854415GG"
                                    << "Command24"
                                    << "appEui";
    // Bridge rows all click Command36, and the status names the button that owns the field as well
    // as the field, as in "Command2: Device ID".
    QTest::newRow("bridge device ID above FF") << "Text37"
                                               << "100"
                                               << "Command36"
                                               << "Command2: Device ID";
    QTest::newRow("bridge function above FF") << "Text44"
                                              << "1FF"
                                              << "Command36"
                                              << "Command4: Function";
}

void ConfigRefusalsTest::refusedInput() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, named);
    auto& ui = driver_->window.controls();
    // These two steps put the window in the state of a running automatic test; the last two checks
    // prove that a refusal leaves it running.
    ui.Timer1->start();
    ui.Command7->setText(QStringLiteral("Stop test"));
    Transmitter& tx = driver_->window.transmitter();
    // With 0xAA in every byte, any request put together in the frame would change it even if it
    // were never written to the line.
    tx.txLongFrame.fill(0xAA);
    // History is read before the click so that a refused request can be shown to have logged no
    // line.
    const QStringList history = driver_->historyLines();

    driver_->setText(field, text);
    driver_->click(button);

    QVERIFY2(driver_->status().startsWith(named), qPrintable(driver_->status()));
    QVERIFY(driver_->status().contains(u"nothing was sent"));
    // The peer must receive no byte at all during its short read.
    QCOMPARE(peer_->readFor(30), QByteArray());
    QCOMPARE(driver_->historyLines(), history);
    QVERIFY(std::all_of(tx.txLongFrame.begin(), tx.txLongFrame.end(),
                        [](quint8 b) { return b == 0xAA; }));
    QCOMPARE(driver_->text(QStringLiteral("Text10")), QStringLiteral("0004"));
    QVERIFY(ui.Timer1->isActive());
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Stop test"));
}

QTEST_MAIN(ConfigRefusalsTest)
#include "tst_config_refusals.moc"
