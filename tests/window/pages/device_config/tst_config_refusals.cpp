/*
 * Checks that the device configuration controls refuse input a request cannot carry, before
 * anything is sent. It builds on ConnectedWindowTest, whose driver_ drives the window and whose
 * peer_ reads what the window sends and writes replies back. refusedInput is data-driven: each row
 * types one text into one field and clicks one button. The row then checks the start of the status
 * bar and a phrase in it, that peer_ receives nothing, that the history is unchanged, and that a
 * simulated automatic test keeps running. The bridge test first makes a reply leave the baud list
 * with no selection, checks that the write is refused, then sends it once a rate is chosen.
 */
#include "connected_window.h"
#include "fake_node.h"
#include "window/connection/transmitter.h"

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
    void bridgeWriteWithNoBaudRateIsRefused();
};

void ConfigRefusalsTest::refusedInput_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("named"); // how the status bar begins
    QTest::addColumn<QString>("says");  // what else it says: what the box accepts

    // Plain C strings keep the table a static aggregate; each field becomes a QString when its row
    // is added.
    struct Row {
        const char* tag;
        const char* field;
        const char* text;
        const char* button;
        const char* named;
        const char* says;
    };
    // Most rows sit one step outside a range. 00 and F8 are just outside 01..F7, and 2147483648 is
    // 2^31, one above the largest period. Bridge rows also prove the message quotes the refused
    // text, shown as "" when the field is empty.
    static const Row rows[] = {
        {"device ID above FF", "Text8", "1FF", "Command54", "Device ID",
         "enter a hex number 00..FF"},
        {"status empty", "Text4", "", "Command57", "Status", "enter 1 to 4 hex digits"},
        {"status not hex", "Text4", "G1", "Command57", "Status", "enter 1 to 4 hex digits"},
        {"status of five digits", "Text4", "12345", "Command57", "Status",
         "enter 1 to 4 hex digits"},
        {"new device ID 00", "Text14", "00", "Command5", "New device ID", "01..F7"},
        {"new device ID F8", "Text14", "F8", "Command5", "New device ID", "01..F7"},
        {"new device ID empty", "Text14", "", "Command5", "New device ID", "01..F7"},
        {"new device ID not hex", "Text14", "1X", "Command5", "New device ID", "01..F7"},
        {"period empty", "Text2", "", "Command34", "appTxDutyCycle", "0..2147483647"},
        {"period not a number", "Text2", "60s", "Command34", "appTxDutyCycle", "0..2147483647"},
        {"period negative", "Text2", "-1", "Command34", "appTxDutyCycle", "0..2147483647"},
        {"period above 2^31 - 1", "Text2", "2147483648", "Command34", "appTxDutyCycle",
         "0..2147483647"},
        {"appPort 256", "Text6", "256", "Command34", "appPort", "0..255"},
        {"appEui of 8 digits", "Text25", "38449139", "Command24", "appEui",
         "appEui refused: 8 hex digits; it needs exactly 16; nothing was sent"},
        {"appEui of 15 digits", "Text25", "384491398544156", "Command24", "appEui",
         "15 hex digits; it needs exactly 16"},
        {"appEui of 17 digits", "Text25", "38449139854415650", "Command24", "appEui",
         "17 hex digits; it needs exactly 16"},
        {"appEui empty", "Text25", "", "Command24", "appEui", "no hex digits; it needs exactly 16"},
        {"appEui not hex", "Text25", "38449139854415GG", "Command24", "appEui",
         "enter exactly 16 hex digits (0-9, A-F)"},
        {"appKey of 31 digits", "Text26", "5A78FC3FE2AB33C02D4A17D3AE05BBD", "Command26", "appKey",
         "31 hex digits; it needs exactly 32"},
        {"appKey of 40 digits", "Text26", "00112233445566778899aabbccddeeff00112233", "Command26",
         "appKey", "40 hex digits; it needs exactly 32"},
        {"appKey empty", "Text26", "", "Command26", "appKey", "no hex digits; it needs exactly 32"},
        {"nwkSKey of 16 digits", "Text27", "C4E81A2F6D3B907E", "Command28", "nwkSKey",
         "16 hex digits; it needs exactly 32"},
        {"appSKey empty", "Text28", "", "Command30", "appSKey",
         "no hex digits; it needs exactly 32"},
        {"bridge device ID above FF", "Text37", "100", "Command36",
         "Command2 device ID \"100\" refused", "enter a hex number 01..F7"},
        {"bridge device ID F8", "Text30", "F8", "Command36", "Command1 device ID \"F8\" refused",
         "enter a hex number 01..F7"},
        {"bridge device ID 00", "Text41", "00", "Command36", "Command3 device ID \"00\" refused",
         "enter a hex number 01..F7"},
        {"bridge device ID empty", "Text45", "", "Command36", "Command4 device ID \"\" refused",
         "enter a hex number 01..F7"},
        {"bridge device ID not hex", "Text37", "1G", "Command36",
         "Command2 device ID \"1G\" refused", "enter a hex number 01..F7"},
        {"bridge function above FF", "Text44", "1FF", "Command36",
         "Command4 function \"1FF\" refused", "enter a hex number 00..FF"},
        {"bridge function empty", "Text31", "", "Command36", "Command1 function \"\" refused",
         "enter a hex number 00..FF"},
        {"bridge address of five digits", "Text35", "12345", "Command36",
         "Command2 address \"12345\" refused", "enter 1 to 4 hex digits"},
        {"bridge address not hex", "Text32", "12G4", "Command36",
         "Command1 address \"12G4\" refused", "enter 1 to 4 hex digits"},
        {"bridge address empty", "Text39", "", "Command36", "Command3 address \"\" refused",
         "enter 1 to 4 hex digits"},
        {"bridge length/data of five digits", "Text42", "10000", "Command36",
         "Command4 length/data \"10000\" refused", "enter 1 to 4 hex digits"},
        {"bridge length/data with 0x", "Text33", "0x10", "Command36",
         "Command1 length/data \"0x10\" refused", "enter 1 to 4 hex digits"},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.tag) << QString::fromUtf8(r.field) << QString::fromUtf8(r.text)
                             << QString::fromUtf8(r.button) << QString::fromUtf8(r.named)
                             << QString::fromUtf8(r.says);
    }
    // Built outside the table because a 64-character key is made with QString(64, u'A') rather
    // than a string literal.
    QTest::newRow("appKey of 64 digits") << "Text26" << QString(64, u'A') << "Command26"
                                         << "appKey"
                                         << "64 hex digits; it needs exactly 32";
}

void ConfigRefusalsTest::refusedInput() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, named);
    QFETCH(QString, says);
    // Timer1 running and Command7 reading Stop test stand for an automatic test in progress; a
    // refusal must leave both as they are.
    auto& ui = driver_->window.controls();
    ui.Timer1->start();
    ui.Command7->setText(QStringLiteral("Stop test"));
    // Taken before the click, so any line the refusal added to the history would show up in the
    // comparison.
    const QStringList history = driver_->historyLines();

    driver_->setText(field, text);
    driver_->click(button);

    QVERIFY2(driver_->status().startsWith(named), qPrintable(driver_->status()));
    QVERIFY2(driver_->status().contains(says), qPrintable(driver_->status()));
    QVERIFY(driver_->status().contains(u"nothing was sent"));
    // peer_ must receive no bytes during the readFor(30) wait, so nothing went out on the
    // connection.
    QCOMPARE(peer_->readFor(30), QByteArray());
    QCOMPARE(driver_->historyLines(), history);
    // Nothing is stored: Text10 is expected to still read 0004.
    QCOMPARE(driver_->text(QStringLiteral("Text10")), QStringLiteral("0004"));
    QVERIFY(ui.Timer1->isActive());
    QCOMPARE(driver_->caption(QStringLiteral("Command7")), QStringLiteral("Stop test"));
}

void ConfigRefusalsTest::bridgeWriteWithNoBaudRateIsRefused() {
    // A bridge read that answers baud code 0 leaves the baud list without a selection.
    driver_->click(QStringLiteral("Command35"));
    // The whole 8-byte read request is consumed before replying, so the reply below answers that
    // request.
    QCOMPARE(peer_->read(8).size(), 8);
    peer_->write(FakeNode::longReadReply(0x248, QByteArray::fromHex("001c")));
    QVERIFY(driver_->waitForReceivedLines(1));
    // An empty shown text means the baud list has no selection.
    QCOMPARE(driver_->shown(QStringLiteral("Combo11")), QString());
    const QStringList history = driver_->historyLines();

    driver_->click(QStringLiteral("Command36"));
    QVERIFY2(driver_->status().startsWith(u"Baudrate refused"), qPrintable(driver_->status()));
    // The refusal names the range of rates the list accepts.
    QVERIFY(driver_->status().contains(u"2400..115200"));
    QVERIFY(driver_->status().contains(u"nothing was sent"));
    QCOMPARE(peer_->readFor(30), QByteArray());
    // As with refusedInput, a refused write leaves no bytes on the line and no new history line.
    QCOMPARE(driver_->historyLines(), history);

    // Once a rate is chosen, the write goes out with its code.
    driver_->set(QStringLiteral("Combo11"), QStringLiteral("9600"));
    driver_->click(QStringLiteral("Command36"));
    // With a rate chosen, the full 39-byte write frame arrives. The test expects 0x03 at index 8,
    // the code for the chosen rate.
    const QByteArray frame = peer_->read(39);
    QCOMPARE(frame.size(), 39);
    QCOMPARE(frame.at(8), char(0x03));
}

QTEST_MAIN(ConfigRefusalsTest)
#include "tst_config_refusals.moc"
