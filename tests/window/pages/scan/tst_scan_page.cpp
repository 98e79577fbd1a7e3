/*
 * Drives the Scan page against a simulated device running as a separate process. Each test starts
 * a DevsimProcess, points port 1 of a ComEnvironment at its path, builds a WindowDriver, narrows
 * the scan with setRange and clicks "scanStart". Results are read from the "scanResults" table,
 * the status bar and the history log only after a QSignalSpy on the page's BusScan has seen
 * finished or progress. Every test declares the device, the environment and the driver in that
 * order, so they are destroyed in the reverse order when it returns.
 */
#include "devsim_process.h"
#include "window/pages/scan/scan_page.h"
#include "window_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

// The page "Scan" as a technician uses it: the window's connection is closed for the scan, the
// found device is listed, and "Use" connects to it with the settings it was found with.
class ScanPageTest : public QObject {
    Q_OBJECT
private slots:
    void foundDeviceIsUsedAndAnswers();
    void stopInTheMiddleLeavesThePortClosed();
    void typedDevicePathIsScannedAndUsed();
    void stopAtTheFirstDevice_data();
    void stopAtTheFirstDevice();
    void refusedFormatsAreListedAsSkipped();

private:
    static void setRange(WindowDriver& driver, const QString& from, const QString& to);
    static QStringList row(WindowDriver& driver, int r);
};

// Ticks 115200 alone in "scanBauds" and sets the device ID bounds as text. The formats list is
// left as the page has it, which in these tests gives one probe per ID, so 28..2C takes five
// probes.
void ScanPageTest::setRange(WindowDriver& driver, const QString& from, const QString& to) {
    // One baud rate keeps the scan short.
    auto* bauds = driver.get<QListWidget>(QStringLiteral("scanBauds"));
    for (int i = 0; i < bauds->count(); ++i) {
        const bool wanted = bauds->item(i)->text() == u"115200";
        bauds->item(i)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
    }
    // The bounds are hex text and both ends are scanned: "28" to "2c" covers 28, 29, 2A, 2B and
    // 2C, and lower case is accepted.
    driver.setText(QStringLiteral("scanFromId"), from);
    driver.setText(QStringLiteral("scanToId"), to);
    // Short, but long enough for a device process on a busy machine.
    driver.get<QSpinBox>(QStringLiteral("scanTimeout"))->setValue(100);
}

// Returns the texts of row r, one per column; every cell of that row must hold an item.
QStringList ScanPageTest::row(WindowDriver& driver, int r) {
    auto* results = driver.get<QTableWidget>(QStringLiteral("scanResults"));
    QStringList cells;
    for (int c = 0; c < results->columnCount(); ++c)
        cells << results->item(r, c)->text();
    return cells;
}

void ScanPageTest::foundDeviceIsUsedAndAnswers() {
    // Only ID 2A answers, so the range 28..2C around it yields exactly one row.
    DevsimProcess device({"--id", "2A"});
    // Port 1 maps to the simulated device's path; the window lists such entries as numbered ports.
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    // The window connects first so that the check after "scanStart" shows the scan closed that
    // connection.
    QVERIFY(driver.connectPort());
    setRange(driver, QStringLiteral("28"), QStringLiteral("2c"));
    // The spy is made before the click so that no signal sent from the click onward is missed.
    QSignalSpy finished(&driver.window.scanPage().scan(), &BusScan::finished);
    driver.click(QStringLiteral("scanStart"));
    QVERIFY(!driver.portOpen()); // the window's own connection gave way to the scan
    // The scan goes on after the click returns; waiting up to 5000 ms for finished lets it
    // complete.
    QVERIFY(finished.wait(5000));

    auto* results = driver.get<QTableWidget>(QStringLiteral("scanResults"));
    QCOMPARE(results->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < results->columnCount(); ++c)
        row << results->item(0, c)->text();
    // The columns are, in order: device ID, baud rate, format, and the text the device gave, which
    // is the same text Get shows later.
    QCOMPARE(row, (QStringList{"2A", "115200", "8N1", "ESP32-Brelin_8DI_8DO_8AI_300V"}));
    // In the history, the summary line comes first and the line for the found device follows it.
    const QStringList history = driver.historyLines();
    QVERIFY2(history.first().contains(u"Scan done: 1 device(s) found"),
             qPrintable(history.first()));
    QVERIFY(history.at(1).contains(u"Scan found device 2A at 115200 8N1"));
    // Five probes were made, one per ID from 28 to 2C at the single ticked rate, so the bar stops
    // at 5.
    QCOMPARE(driver.get<QProgressBar>(QStringLiteral("scanProgress"))->value(), 5);

    // With the one found row, "Use" opens the window's connection at that row's settings and puts
    // its ID into the device ID field Text8.
    driver.click(QStringLiteral("scanUse"));
    QVERIFY(driver.portOpen());
    QCOMPARE(driver.text(QStringLiteral("Text8")), QStringLiteral("2A"));
    driver.click(QStringLiteral("Command54")); // Get
    // Get is answered by one received line, which fills Text54.
    QVERIFY(driver.waitForReceivedLines(1));
    QCOMPARE(driver.text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
}

void ScanPageTest::stopInTheMiddleLeavesThePortClosed() {
    // A silent device never answers, so each probe waits its whole time-out, and the scan of the
    // 247 IDs from 01 to F7 is still running when it is stopped.
    DevsimProcess device({"--silent"});
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    setRange(driver, QStringLiteral("01"), QStringLiteral("F7"));
    QSignalSpy progress(&driver.window.scanPage().scan(), &BusScan::progress);
    driver.click(QStringLiteral("scanStart"));
    // The first progress signal proves the scan is under way before it is stopped.
    QVERIFY(progress.wait(2000));
    QVERIFY(!driver.get<QWidget>(QStringLiteral("scanStart"))->isEnabled());
    driver.click(QStringLiteral("scanStop"));
    // Stopping takes effect within the click: running() is already false, without waiting for
    // finished.
    QVERIFY(!driver.window.scanPage().scan().running());
    QVERIFY(driver.get<QWidget>(QStringLiteral("scanStart"))->isEnabled());
    QVERIFY2(driver.status().contains(u"Scan stopped"), qPrintable(driver.status()));
    // The window connects as usual afterwards.
    QVERIFY(driver.connectPort());
}

void ScanPageTest::typedDevicePathIsScannedAndUsed() {
    DevsimProcess device({"--id", "2A"});
    // Port 1 names a path that does not exist, so the port list starts empty and the device is
    // reached only through the path typed into Combo9.
    ComEnvironment nothingListed{{{1, QStringLiteral("/dev/tarvex-no-such-device")}}};
    WindowDriver driver;
    driver.get<QComboBox>(QStringLiteral("Combo9"))->setEditText(device.path());
    // Three IDs, 29, 2A and 2B, with the device in the middle.
    setRange(driver, QStringLiteral("29"), QStringLiteral("2B"));
    QSignalSpy finished(&driver.window.scanPage().scan(), &BusScan::finished);
    driver.click(QStringLiteral("scanStart"));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(3).toString(), QString());
    QCOMPARE(driver.get<QTableWidget>(QStringLiteral("scanResults"))->rowCount(), 1);
    QCOMPARE(row(driver, 0).first(), QStringLiteral("2A"));

    driver.click(QStringLiteral("scanUse"));
    QVERIFY(driver.portOpen());
    // "Use" connects to the typed path itself, not to a numbered port.
    QCOMPARE(driver.window.controls().MSComm1->portName(), device.path());
    driver.click(QStringLiteral("Command54")); // Get
    QVERIFY(driver.waitForReceivedLines(1));
    QCOMPARE(driver.text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
}

// Each row gives the checkbox state and the probe count expected in the last progress signal.
void ScanPageTest::stopAtTheFirstDevice_data() {
    QTest::addColumn<bool>("stopAtFirst");
    QTest::addColumn<int>("probes");
    // The device is 2A, the third of 28..2C.
    QTest::newRow("ticked") << true << 3;
    // When the box is clear, the scan goes on past 2A through 2B and 2C: five probes, still one
    // found row.
    QTest::newRow("clear") << false << 5;
}

void ScanPageTest::stopAtTheFirstDevice() {
    QFETCH(bool, stopAtFirst);
    QFETCH(int, probes);
    DevsimProcess device({"--id", "2A"});
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    // The box must have this caption and start cleared before the row's state is set.
    auto* box = driver.get<QCheckBox>(QStringLiteral("scanStopAtFirst"));
    QCOMPARE(box->text(), QStringLiteral("stop at the first device"));
    QVERIFY(!box->isChecked());
    box->setChecked(stopAtFirst);
    setRange(driver, QStringLiteral("28"), QStringLiteral("2C"));
    QSignalSpy finished(&driver.window.scanPage().scan(), &BusScan::finished);
    QSignalSpy progress(&driver.window.scanPage().scan(), &BusScan::progress);
    driver.click(QStringLiteral("scanStart"));
    QVERIFY(finished.wait(5000));
    // The first argument of the last progress signal is the number of probes made.
    QCOMPARE(progress.last().at(0).toInt(), probes);
    QCOMPARE(driver.get<QTableWidget>(QStringLiteral("scanResults"))->rowCount(), 1);
    QVERIFY2(driver.status().startsWith(u"Scan done: 1 device(s) found"),
             qPrintable(driver.status()));
}

void ScanPageTest::refusedFormatsAreListedAsSkipped() {
    // A pseudo-terminal carries neither parity nor 7 data bits.
    DevsimProcess device({"--silent"});
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    // A single ID, so each format is tried for one device at the single ticked rate.
    setRange(driver, QStringLiteral("01"), QStringLiteral("01"));
    // The device is silent, so a shorter time-out keeps the scanned formats quick.
    driver.get<QSpinBox>(QStringLiteral("scanTimeout"))->setValue(20);
    // Ticks all twelve formats: the ten the port refuses become skipped rows, and 8N1 and 8N2 are
    // scanned.
    driver.click(QStringLiteral("scanAllFormats"));
    QSignalSpy finished(&driver.window.scanPage().scan(), &BusScan::finished);
    driver.click(QStringLiteral("scanStart"));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(3).toString(), QString()); // 8N1 and 8N2 were scanned

    auto* results = driver.get<QTableWidget>(QStringLiteral("scanResults"));
    QStringList skipped;
    // Each row here is a skipped format, not a device: the ID cell is empty and the rate cell
    // reads "every".
    for (int r = 0; r < results->rowCount(); ++r) {
        const QStringList cells = row(driver, r);
        QCOMPARE(cells.at(0), QString()); // no device: "Use" has nothing to take
        QCOMPARE(cells.at(1), QStringLiteral("every"));
        QVERIFY2(cells.at(3).startsWith(u"skipped: "), qPrintable(cells.at(3)));
        skipped << cells.at(2);
    }
    // The rows must list the refused formats in exactly this order, and no other row may appear.
    const QStringList refused = {"8E1", "8O1", "8E2", "8O2", "7E1",
                                 "7O1", "7N2", "7E2", "7O2", "7N1"};
    QCOMPARE(skipped, refused);
    const QStringList history = driver.historyLines();
    for (const QString& format : refused) {
        // Each skipped format has its own history line; the leading space is part of the matched
        // text.
        const QString line = QStringLiteral(" Scan skipped %1 at every baud rate: ").arg(format);
        QVERIFY2(std::any_of(history.begin(), history.end(),
                             [&line](const QString& l) { return l.contains(line); }),
                 qPrintable(format));
    }
    // Every format was asked: what is left to widen is the rates and the wait.
    QVERIFY2(history.first().endsWith(u"; to look further, tick every rate under \"Baud rates\" "
                                      u"and set \"Time-out per probe\" to 500 ms"),
             qPrintable(history.first()));

    // Choosing a skipped row and clicking "Use" must give a status hint and leave the port closed.
    results->selectRow(0);
    driver.click(QStringLiteral("scanUse"));
    QVERIFY(driver.status().startsWith(u"Use: choose a found device"));
    QVERIFY(!driver.portOpen());
}

// Creates the application, runs each private slot in declaration order, and returns the failure
// count as the exit code.
QTEST_MAIN(ScanPageTest)
#include "tst_scan_page.moc"
