/*
 * Tests the Registers page by driving a connected window over an in-memory line, with the test
 * reading each frame the page sends from the peer and writing back the device's reply. Helpers
 * choose the read on the page, answer one read, and flatten the table into "address=value" rows so
 * that a whole reply can be compared in one step. Data-driven slots cover decoding by type and
 * word order, refusals that must leave the line silent, writes from edited cells followed by a
 * read-back, polling, CSV logging, and the bridge rows' Try buttons. Each frame is checked byte
 * for byte by reading exactly the expected frame's size from the peer.
 */
#include "connected_window.h"
#include "modbus_bytes.h"
#include "window/pages/registers/registers_page.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A reply whose rows are "address=value", as the table shows them.
using Rows = QStringList;

// The boxes of each bridge row: device ID, function, address, length.
const QStringList kBridgeRowBoxes[] = {{"Text30", "Text31", "Text32", "Text33"},
                                       {"Text37", "Text36", "Text35", "Text34"},
                                       {"Text41", "Text40", "Text39", "Text38"},
                                       {"Text45", "Text44", "Text43", "Text42"}};

} // namespace

// The Registers page over the in-memory line, the test playing any Modbus device: the frames
// that its reads, writes and polls send, the table that the replies fill, what it refuses, the
// CSV log, and the bridge rows' "Try".
class RegistersPageTest : public ConnectedWindowTest {
    Q_OBJECT
private slots:
    void readsShowTheTable_data();
    void readsShowTheTable();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void closedPortSendsNothing();
    void editedValueIsWrittenAndReadBack_data();
    void editedValueIsWrittenAndReadBack();
    void badValueInTheTableSendsNothing_data();
    void badValueInTheTableSendsNothing();
    void refusedWriteSaysWhyAfterTheReadBack();
    void pollingUpdatesInPlaceAndStops();
    void samplesAreLoggedAsCsv_data();
    void samplesAreLoggedAsCsv();
    void tryReadsTheBridgeRowsCommand_data();
    void tryReadsTheBridgeRowsCommand();
    void tryRefusesWhatItCannotRead_data();
    void tryRefusesWhatItCannotRead();

private:
    void chooseRead(int function, const QString& address, const QString& count,
                    const QString& type = {}, const QString& order = QStringLiteral("abcd"));
    // Reads once, answering the request with `reply`, and waits for the table to take it.
    void readAnswered(const QByteArray& request, const QByteArray& reply);
    Rows tableRows();
    QTableWidget* table() { return driver_->get<QTableWidget>(QStringLiteral("registersTable")); }
    RegistersPage& page() { return driver_->window.registersPage(); }
};

// Selects the function by the combo's item data, not its text. The type is set only when one is
// given, so an empty type leaves the page's own choice. The word order is always set, and defaults
// to abcd.
void RegistersPageTest::chooseRead(int function, const QString& address, const QString& count,
                                   const QString& type, const QString& order) {
    auto* functions = driver_->get<QComboBox>(QStringLiteral("registersFunction"));
    // If no item carries that function, findData returns -1 and the combo is left with no
    // selection.
    functions->setCurrentIndex(functions->findData(function));
    driver_->setText(QStringLiteral("registersAddress"), address);
    driver_->setText(QStringLiteral("registersCount"), count);
    if (!type.isEmpty())
        driver_->set(QStringLiteral("registersType"), type);
    driver_->set(QStringLiteral("registersWordOrder"), order);
}

// The received-line count is taken before the click, so the wait needs one line more than before;
// without it, an earlier line could satisfy the wait before this reply is handled.
void RegistersPageTest::readAnswered(const QByteArray& request, const QByteArray& reply) {
    const int received = driver_->receivedLines();
    driver_->click(QStringLiteral("registersRead"));
    QCOMPARE(peer_->read(int(request.size())), request);
    peer_->write(reply);
    QVERIFY(driver_->waitForReceivedLines(received + 1));
}

// Column 0 holds the address and column 1 the value, so a row at address 100 showing 7 becomes
// "100=7". Both items must exist in every row.
Rows RegistersPageTest::tableRows() {
    Rows rows;
    for (int row = 0; row < table()->rowCount(); ++row)
        rows << table()->item(row, 0)->text() + u'=' + table()->item(row, 1)->text();
    return rows;
}

// Each request holds the device, the function, the start address and the count in hex. For
// example, 01 03 0064 0002 reads two registers from address 100, and its reply 01 03 04 0007 0009
// has a byte count of 4, giving rows "100=7" and "101=9".
void RegistersPageTest::readsShowTheTable_data() {
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("holding uint16")
        << "01" << 3 << "100"
        << "2"
        << "uint16"
        << "abcd" << withCrc("010300640002") << withCrc("01030400070009") << Rows{"100=7", "101=9"};
    // The device ID typed into Text8 becomes the first byte of the frame. As an int16, FFFF reads
    // as -1.
    QTest::newRow("holding int16 of device 11")
        << "11" << 3 << "100"
        << "2"
        << "int16"
        << "abcd" << withCrc("110300640002") << withCrc("11030400 07FFFF")
        << Rows{"100=7", "101=-1"};
    // The address "0x20" is taken as hex and shown as 32. The hex type shows the register as four
    // digits, 0x0A0B.
    QTest::newRow("holding hex") << "01" << 3 << "0x20"
                                 << "1"
                                 << "hex"
                                 << "abcd" << withCrc("010300200001") << withCrc("0103020A0B")
                                 << Rows{"32=0x0A0B"};
    // With abcd order, registers 0001 and 0002 form 0x00010002 = 65538. The pair gives one row,
    // keyed by its first address.
    QTest::newRow("holding uint32 abcd")
        << "01" << 3 << "0"
        << "2"
        << "uint32"
        << "abcd" << withCrc("010300000002") << withCrc("01030400010002") << Rows{"0=65538"};
    // dcba reverses all four bytes: FE FF FF FF becomes 0xFFFFFFFE = -2, and 07 00 00 00 becomes
    // 7. Four registers give two rows, at addresses 0 and 2.
    QTest::newRow("holding int32 dcba") << "01" << 3 << "0"
                                        << "4"
                                        << "int32"
                                        << "dcba" << withCrc("010300000004")
                                        << withCrc("010308FEFFFFFF07000000") << Rows{"0=-2", "2=7"};
    // badc swaps the bytes inside each word: C03F 0000 becomes 3FC0 0000, which is 1.5 as an IEEE
    // float.
    QTest::newRow("holding float32 badc")
        << "01" << 3 << "60"
        << "2"
        << "float32"
        << "badc" << withCrc("0103003C0002") << withCrc("010304C03F0000") << Rows{"60=1.5"};
    // cdab swaps the two words: 0000 3FC0 becomes 3FC0 0000 = 1.5. The address 0x10 is shown as
    // 16.
    QTest::newRow("input float32 cdab")
        << "01" << 4 << "0x10"
        << "2"
        << "float32"
        << "cdab" << withCrc("010400100002") << withCrc("01040400003FC0") << Rows{"16=1.5"};
    // The bytes 41 42 43 00 show as "ABC": the trailing zero byte is not shown, and both registers
    // share one row.
    QTest::newRow("input ascii") << "01" << 4 << "7"
                                 << "2"
                                 << "ascii"
                                 << "abcd" << withCrc("010400070002") << withCrc("01040441424300")
                                 << Rows{"7=ABC"};
    // Ten coils are requested as count 000A, and the reply carries two bytes, 05 and 02, read low
    // bit first. 05 sets bits 0 and 2, and 02 sets bit 1 of the second byte, which is coil 9.
    QTest::newRow("coils") << "01" << 1 << "0"
                           << "10"
                           << "bits"
                           << "abcd" << withCrc("01010000000A") << withCrc("0101020502")
                           << Rows{"0=1", "1=0", "2=1", "3=0", "4=0",
                                   "5=0", "6=0", "7=0", "8=0", "9=1"};
    // Bits are numbered from the start address: 06 is binary 110, so 7=0, 8=1 and 9=1.
    QTest::newRow("discrete inputs")
        << "01" << 2 << "7"
        << "3"
        << "bits"
        << "abcd" << withCrc("010200070003") << withCrc("01020106") << Rows{"7=0", "8=1", "9=1"};
}

// The device box is set before chooseRead, since chooseRead does not touch it. The label showing
// the device is checked too, so the ID must reach both the frame and the display.
void RegistersPageTest::readsShowTheTable() {
    QFETCH(QString, deviceId);
    QFETCH(int, function);
    QFETCH(QString, address);
    QFETCH(QString, count);
    QFETCH(QString, type);
    QFETCH(QString, order);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(Rows, rows);
    driver_->setText(QStringLiteral("Text8"), deviceId);
    chooseRead(function, address, count, type, order);
    readAnswered(request, reply);
    QCOMPARE(tableRows(), rows);
    QVERIFY(driver_->shown(QStringLiteral("registersShownDevice")).contains(deviceId));
    // The request and its reply are in the traffic log, newest first.
    const QStringList history = driver_->historyLines();
    // Both history entries are compared as upper-case hex of the exact bytes sent and received.
    QCOMPARE(loggedHex(history[0]), QString::fromLatin1(reply.toHex().toUpper()));
    QCOMPARE(loggedHex(history[1]), QString::fromLatin1(request.toHex().toUpper()));
}

// Each expected refusal is a prefix of the status, since the test checks startsWith. The limits
// are 125 registers and 2000 bits per request.
void RegistersPageTest::refusalsSendNothing_data() {
    QTest::addColumn<QStringList>("typed"); // "control=text" set before "Read"
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("address beyond 65535")
        << QStringList{"registersAddress=65536"} << 3
        << "Registers: address \"65536\" refused: enter a protocol address 0 to 65535";
    QTest::newRow("address not a number")
        << QStringList{"registersAddress=4x1"} << 3 << "Registers: address \"4x1\" refused";
    QTest::newRow("count not a number")
        << QStringList{"registersCount=ten"} << 3 << "Registers: count \"ten\" refused";
    QTest::newRow("no registers") << QStringList{"registersCount=0"} << 3
                                  << "Registers: 0 registers refused: function 3 takes 1 to 125 "
                                     "registers in one request";
    QTest::newRow("registers beyond the limit")
        << QStringList{"registersCount=126"} << 4
        << "Registers: 126 registers refused: function 4 takes 1 to 125 registers";
    QTest::newRow("bits beyond the limit")
        << QStringList{"registersCount=2001"} << 1
        << "Registers: 2001 bits refused: function 1 takes 1 to 2000 bits";
    // Two registers from 65535 would end at 65535 + 2 - 1 = 65536, which is past the last address.
    QTest::newRow("past the last address")
        << QStringList{"registersAddress=65535", "registersCount=2"} << 3
        << "Registers: 2 registers from address 65535 refused: the last would be past 65535";
    QTest::newRow("odd count of a 32-bit type")
        << QStringList{"registersCount=3", "registersType=float32"} << 3
        << "Registers: count 3 refused: a float32 value takes two registers, give an even count";
    QTest::newRow("bits of registers") << QStringList{"registersType=bits"} << 3
                                       << "Registers: type bits refused: function 3 reads "
                                          "registers";
    QTest::newRow("registers of coils") << QStringList{"registersType=int16"} << 1
                                        << "Registers: type int16 refused: function 1 reads bits";
    // This refusal comes from the device ID box itself, so its text has no "Registers:" prefix.
    QTest::newRow("device ID not hex")
        << QStringList{"Text8=G1"} << 3 << "Device ID \"G1\" refused: enter a hex number 00..FF";
    // ID 00 is the Modbus broadcast address, which no device answers.
    QTest::newRow("broadcast device ID")
        << QStringList{"Text8=00"} << 3 << "Registers: device ID 00 refused: no device answers it";
}

void RegistersPageTest::refusalsSendNothing() {
    QFETCH(QStringList, typed);
    QFETCH(int, function);
    QFETCH(QString, refusal);
    chooseRead(function, QStringLiteral("100"), QStringLiteral("2"));
    driver_->set(typed);
    driver_->click(QStringLiteral("registersRead"));
    QVERIFY2(driver_->status().startsWith(refusal), qPrintable(driver_->status()));
    QVERIFY(driver_->status().endsWith(u"nothing was sent"));
    QVERIFY(peer_->readFor(50).isEmpty());
    // Nor does "Poll" start on what "Read" refuses.
    driver_->click(QStringLiteral("registersPoll"));
    QVERIFY(!page().polling());
    QVERIFY(!driver_->get<QPushButton>(QStringLiteral("registersPoll"))->isChecked());
    QVERIFY(peer_->readFor(50).isEmpty());
}

// The status is cleared before each click, so each comparison proves that this button wrote the
// message, not an earlier one. No " send " line may appear in the traffic history.
void RegistersPageTest::closedPortSendsNothing() {
    driver_->click(QStringLiteral("Command1")); // Disconnect
    QVERIFY(!driver_->portOpen());
    for (const char* button : {"registersRead", "registersPoll", "bridgeTry1"}) {
        driver_->window.statusBar()->clearMessage();
        driver_->click(QString::fromLatin1(button));
        QCOMPARE(driver_->status(),
                 QStringLiteral("The port is closed: press Connect first; nothing was sent"));
    }
    QVERIFY(!page().polling());
    QVERIFY(!driver_->historyLines().join(u'\n').contains(u" send "));
}

// The row index counts table rows, not registers: for float32 the second row is address 102. Each
// case sends a write, gets its echo, then sends the same read again and takes the read-back.
void RegistersPageTest::editedValueIsWrittenAndReadBack_data() {
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("firstReply");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("echo");
    QTest::addColumn<QByteArray>("readBackReply");
    QTest::addColumn<Rows>("rows");

    // Row 1 is address 101 = 0x65, and -2 is written as FFFE with function 6, whose reply echoes
    // the request.
    QTest::newRow("int16 with function 6")
        << 3 << "2"
        << "int16" << withCrc("010300640002") << withCrc("01030400070009") << 1 << "-2"
        << withCrc("01060065FFFE") << withCrc("01060065FFFE") << withCrc("0103040007FFFE")
        << Rows{"100=7", "101=-2"};
    QTest::newRow("hex with function 6")
        << 3 << "1"
        << "hex" << withCrc("010300640001") << withCrc("0103020000") << 0 << "BEEF"
        << withCrc("01060064BEEF") << withCrc("01060064BEEF") << withCrc("010302BEEF")
        << Rows{"100=0xBEEF"};
    // Row 1 is address 102 = 0x66. Function 16 writes two registers with byte count 04 and data
    // 3FC00000 = 1.5, and its reply echoes only the address and the quantity.
    QTest::newRow("float32 with function 16")
        << 3 << "4"
        << "float32" << withCrc("010300640004") << withCrc("0103080000000000000000") << 1 << "1.5"
        << withCrc("0110006600020 43FC00000") << withCrc("011000660002")
        << withCrc("01030800000000 3FC00000") << Rows{"100=0", "102=1.5"};
    QTest::newRow("uint32 with function 16")
        << 3 << "2"
        << "uint32" << withCrc("010300640002") << withCrc("01030400000000") << 0 << "65538"
        << withCrc("01100064000204 00010002") << withCrc("011000640002")
        << withCrc("01030400010002") << Rows{"100=65538"};
    // "XYZ" is padded with zero bytes to fill all three registers that were read, six bytes in
    // all.
    QTest::newRow("ascii with function 16, padded")
        << 3 << "3"
        << "ascii" << withCrc("010300640003") << withCrc("010306414243444546") << 0 << "XYZ"
        << withCrc("0110006400030658595A000000") << withCrc("011000640003")
        << withCrc("01030658595A000000") << Rows{"100=XYZ"};
    // Coil 102 = 0x66 is set with function 5, where FF00 means on. The read-back byte 04 sets bit
    // 2, which is the third row.
    QTest::newRow("coil with function 5")
        << 1 << "4"
        << "bits" << withCrc("010100640004") << withCrc("01010100") << 2 << "1"
        << withCrc("01050066FF00") << withCrc("01050066FF00") << withCrc("01010104")
        << Rows{"100=0", "101=0", "102=1", "103=0"};
}

// Setting the cell's text is enough to send the write, as the peer's next read shows. The replies
// are handled asynchronously, so the final rows are compared with QTRY_COMPARE.
void RegistersPageTest::editedValueIsWrittenAndReadBack() {
    QFETCH(int, function);
    QFETCH(QString, count);
    QFETCH(QString, type);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, firstReply);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, echo);
    QFETCH(QByteArray, readBackReply);
    QFETCH(Rows, rows);
    chooseRead(function, QStringLiteral("100"), count, type);
    readAnswered(read, firstReply);
    QVERIFY(table()->item(row, 1)->flags() & Qt::ItemIsEditable);

    table()->item(row, 1)->setText(typed);
    QCOMPARE(peer_->read(int(write.size())), write);
    peer_->write(echo);
    // Then what the device holds now, read back into the table.
    QCOMPARE(peer_->read(int(read.size())), read);
    peer_->write(readBackReply);
    QTRY_COMPARE(tableRows(), rows);
}

// Every case first reads two registers from address 100, so that the table has a cell to edit.
void RegistersPageTest::badValueInTheTableSendsNothing_data() {
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    const QByteArray holding = withCrc("010300640002");
    const QByteArray twoRegisters = withCrc("01030400070009");
    QTest::newRow("int16 too big") << 3 << "int16" << holding << twoRegisters << "40000"
                                   << "Registers value at 100: \"40000\" refused: int16 takes a "
                                      "whole number -32768..32767; nothing was sent";
    QTest::newRow("uint16 negative") << 3 << "uint16" << holding << twoRegisters << "-1"
                                     << "Registers value at 100: \"-1\" refused: uint16 takes";
    QTest::newRow("float32 not a number") << 3 << "float32" << holding << twoRegisters << "1,5"
                                          << "Registers value at 100: \"1,5\" refused: float32 "
                                             "takes a number";
    // "ABCDE" is five bytes, which needs three registers, but only two were read.
    QTest::newRow("ascii longer than read")
        << 3 << "ascii" << holding << twoRegisters << "ABCDE"
        << "Registers value at 100: \"ABCDE\" refused: it takes 3 registers, the table shows 2";
    QTest::newRow("coil neither 0 nor 1")
        << 1 << "bits" << withCrc("010100640002") << withCrc("01010101") << "2"
        << "Registers value at 100: \"2\" refused: a coil takes 0 or 1";
    QTest::newRow("input registers")
        << 4 << "uint16" << withCrc("010400640002") << withCrc("01040400070009") << "5"
        << "Registers value at 100: function 4 reads what cannot be written";
}

// The rows are recorded before the edit: after a refusal, the cell must show the read value again,
// not the typed text.
void RegistersPageTest::badValueInTheTableSendsNothing() {
    QFETCH(int, function);
    QFETCH(QString, type);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, reply);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    chooseRead(function, QStringLiteral("100"), QStringLiteral("2"), type);
    readAnswered(read, reply);
    const Rows before = tableRows();

    QTableWidgetItem* value = table()->item(0, 1);
    // A technician cannot type into input registers; the page refuses it all the same.
    QCOMPARE(bool(value->flags() & Qt::ItemIsEditable), function != 4);
    value->setText(typed);
    QVERIFY2(driver_->status().startsWith(refusal), qPrintable(driver_->status()));
    QVERIFY(driver_->status().endsWith(u"nothing was sent"));
    QVERIFY(peer_->readFor(50).isEmpty());
    QCOMPARE(tableRows(), before);
}

// The write of 8 to address 100 gets an exception reply, function 0x86 (0x80 plus 6) with code 02.
// The page still reads the register back, so the table shows the device's 7. The exception must be
// named in the status after that read.
void RegistersPageTest::refusedWriteSaysWhyAfterTheReadBack() {
    chooseRead(3, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("uint16"));
    readAnswered(withCrc("010300640001"), withCrc("0103020007"));
    table()->item(0, 1)->setText(QStringLiteral("8"));
    QCOMPARE(peer_->read(8), withCrc("010600640008"));
    peer_->write(withCrc("018602"));
    QCOMPARE(peer_->read(8), withCrc("010300640001"));
    peer_->write(withCrc("0103020007"));
    QTRY_COMPARE(tableRows(), Rows{"100=7"});
    QVERIFY2(driver_->status().contains(u"exception 02 (illegal data address)"),
             qPrintable(driver_->status()));
}

// With the interval at 0, a new sample would be sent as soon as the previous one is answered,
// which makes any overlap show up at once.
void RegistersPageTest::pollingUpdatesInPlaceAndStops() {
    chooseRead(3, QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("uint16"));
    driver_->get<QSpinBox>(QStringLiteral("registersPollMs"))->setValue(0);
    const QByteArray request = withCrc("010300640002");
    driver_->click(QStringLiteral("registersPoll"));
    QVERIFY(page().polling());
    QTableWidgetItem* firstValue = nullptr;
    for (int sample = 1; sample <= 3; ++sample) {
        // One sample at a time: the next goes only once this one is answered.
        QCOMPARE(peer_->read(int(request.size())), request);
        QVERIFY(peer_->readFor(30).isEmpty());
        // Sample 1 builds 01 03 04 0001 0009, putting the sample number in register 100; the
        // construction only works for single-digit samples.
        peer_->write(withCrc(("010304000" + QByteArray::number(sample) + "0009").constData()));
        QTRY_COMPARE(tableRows(), (Rows{QStringLiteral("100=%1").arg(sample), "101=9"}));
        if (!firstValue)
            firstValue = table()->item(0, 1);
        QCOMPARE(table()->item(0, 1), firstValue); // the same cell, changed in place
    }
    // Stopped with a sample on its way: that one is shown, and no other follows.
    QCOMPARE(peer_->read(int(request.size())), request);
    driver_->click(QStringLiteral("registersPoll"));
    QVERIFY(!page().polling());
    peer_->write(withCrc("01030400040009"));
    QTRY_COMPARE(tableRows(), (Rows{"100=4", "101=9"}));
    QVERIFY(peer_->readFor(100).isEmpty());
}

// The header count is 1 in every row: a new or empty file gets a fresh header, and a file with
// samples keeps its own header and gets no second one.
void RegistersPageTest::samplesAreLoggedAsCsv_data() {
    QTest::addColumn<QByteArray>("before"); // what the file held
    QTest::addColumn<int>("headers");       // header lines after the samples
    QTest::newRow("new file") << QByteArray() << 1;
    QTest::newRow("empty file") << QByteArray("") << 1;
    QTest::newRow("file with samples")
        << QByteArray("time;100;101\n2026-12-13T15:04:05.123;1;2\n") << 1;
}

// The temporary folder is removed when the test ends. The "new file" row creates no file, so logTo
// must create one.
void RegistersPageTest::samplesAreLoggedAsCsv() {
    QFETCH(QByteArray, before);
    QFETCH(int, headers);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("samples.csv"));
    if (QTest::currentDataTag() != QByteArrayView("new file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // logTo must succeed and check the Log button. Only the two reads before stopLogging are
    // logged, and the third is not.
    QVERIFY(page().logTo(path));
    QVERIFY(driver_->get<QPushButton>(QStringLiteral("registersLog"))->isChecked());
    chooseRead(3, QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("int16"));
    readAnswered(withCrc("010300640002"), withCrc("0103040007FFFF"));
    readAnswered(withCrc("010300640002"), withCrc("01030400080009"));
    page().stopLogging();
    readAnswered(withCrc("010300640002"), withCrc("01030400090009")); // not logged

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // New lines are appended after the file's earlier bytes, which stay unchanged.
    QVERIFY(all.startsWith(before));
    const QStringList lines = QString::fromUtf8(all.mid(before.size())).split(u'\n');
    // Each sample starts with a timestamp to the millisecond and a semicolon, then the values in
    // address order.
    const QRegularExpression time(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3};)"));
    const QStringList header =
        before.isEmpty() ? QStringList{QStringLiteral("time;100;101")} : QStringList{};
    QCOMPARE(lines.mid(0, header.size()), header);
    const QStringList samples = lines.mid(header.size());
    QCOMPARE(samples.size(), 3); // two lines and the empty text after the last newline
    QVERIFY2(time.match(samples[0]).hasMatch(), qPrintable(samples[0]));
    // 0007 FFFF read as int16 gives "7;-1".
    QCOMPARE(samples[0].section(u';', 1), QStringLiteral("7;-1"));
    QCOMPARE(samples[1].section(u';', 1), QStringLiteral("8;9"));
    QCOMPARE(samples[2], QString());
    QCOMPARE(QString::fromUtf8(all).count(QStringLiteral("time;")), headers);
}

// The boxes hold hex: Command4's address 1000 is 4096, and its device F7 is 247.
void RegistersPageTest::tryReadsTheBridgeRowsCommand_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("boxes"); // device ID, function, address, length
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("Command1") << 1 << QStringList{"11", "03", "0064", "0002"}
                              << withCrc("110300640002") << withCrc("11030400070009")
                              << Rows{"100=7", "101=9"};
    QTest::newRow("Command2") << 2 << QStringList{"22", "04", "0010", "0001"}
                              << withCrc("220400100001") << withCrc("2204020005") << Rows{"16=5"};
    QTest::newRow("Command3") << 3 << QStringList{"03", "01", "000A", "0003"}
                              << withCrc("0301000A0003") << withCrc("03010105")
                              << Rows{"10=1", "11=0", "12=1"};
    QTest::newRow("Command4") << 4 << QStringList{"F7", "02", "1000", "0002"}
                              << withCrc("F70210000002") << withCrc("F7020102")
                              << Rows{"4096=0", "4097=1"};
}

// The data rows number the bridge rows from 1, hence row - 1 as the index. After Try, the page
// must be on the Registers tab with the row's hex function, address and length shown in decimal.
void RegistersPageTest::tryReadsTheBridgeRowsCommand() {
    QFETCH(int, row);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(Rows, rows);
    for (int box = 0; box < 4; ++box)
        driver_->setText(kBridgeRowBoxes[row - 1][box], boxes[box]);
    driver_->click(QStringLiteral("bridgeTry%1").arg(row));
    QCOMPARE(peer_->read(int(request.size())), request);
    peer_->write(reply);
    QTRY_COMPARE(tableRows(), rows);

    auto* tabs = driver_->get<QTabWidget>(QStringLiteral("SSTab1"));
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Registers"));
    QCOMPARE(driver_->get<QComboBox>(QStringLiteral("registersFunction"))->currentData().toInt(),
             boxes[1].toInt(nullptr, 16));
    QCOMPARE(driver_->text(QStringLiteral("registersAddress")).toInt(),
             boxes[2].toInt(nullptr, 16));
    QCOMPARE(driver_->text(QStringLiteral("registersCount")).toInt(), boxes[3].toInt(nullptr, 16));
    // The node's own ID stays the window's device.
    QCOMPARE(driver_->text(QStringLiteral("Text8")), QStringLiteral("01"));
}

// Try reads only, through functions 01 to 04, and takes device IDs up to F7. Counts go through the
// Registers checks, so those refusals carry the "Registers:" prefix; 007E is 126.
void RegistersPageTest::tryRefusesWhatItCannotRead_data() {
    QTest::addColumn<QStringList>("boxes"); // device ID, function, address, length of Command2
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a write") << QStringList{"11", "06", "0064", "0001"}
                             << "Command2 function \"06\" refused: Try reads, and only functions "
                                "01 to 04 read; nothing was sent";
    QTest::newRow("device ID beyond F7")
        << QStringList{"F8", "03", "0064", "0001"} << "Command2 device ID \"F8\" refused";
    QTest::newRow("address not hex")
        << QStringList{"11", "03", "00G4", "0001"} << "Command2 address \"00G4\" refused";
    QTest::newRow("no registers") << QStringList{"11", "03", "0064", "0000"}
                                  << "Registers: 0 registers refused: function 3 takes 1 to 125";
    QTest::newRow("registers beyond the limit")
        << QStringList{"11", "04", "0064", "007E"}
        << "Registers: 126 registers refused: function 4 takes 1 to 125";
}

// Every case fills the second bridge row, at index 1, and presses its Try.
void RegistersPageTest::tryRefusesWhatItCannotRead() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, refusal);
    for (int box = 0; box < 4; ++box)
        driver_->setText(kBridgeRowBoxes[1][box], boxes[box]);
    driver_->click(QStringLiteral("bridgeTry2"));
    QVERIFY2(driver_->status().startsWith(refusal), qPrintable(driver_->status()));
    QVERIFY(driver_->status().endsWith(u"nothing was sent"));
    QVERIFY(peer_->readFor(50).isEmpty());
}

// QTEST_MAIN runs each private slot in turn, and each _data slot supplies the rows for the test of
// the same name.
QTEST_MAIN(RegistersPageTest)
#include "tst_registers_page.moc"
