#include "devsim_process.h"
#include "window/pages/scan/scan_page.h"
#include "window_driver.h"

#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

// The page "Scan" as a technician uses it: the window's connection is closed for the scan, the
// found device is listed, and "Use" connects to it with the settings it was found with.
class ScanPageTest : public QObject {
    Q_OBJECT
private slots:
    void foundDeviceIsUsedAndAnswers();
    void stopInTheMiddleLeavesThePortClosed();

private:
    static void setRange(WindowDriver& driver, const QString& from, const QString& to);
};

void ScanPageTest::setRange(WindowDriver& driver, const QString& from, const QString& to) {
    // One baud rate keeps the scan short.
    auto* bauds = driver.get<QListWidget>(QStringLiteral("scanBauds"));
    for (int i = 0; i < bauds->count(); ++i) {
        const bool wanted = bauds->item(i)->text() == u"115200";
        bauds->item(i)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
    }
    driver.setText(QStringLiteral("scanFromId"), from);
    driver.setText(QStringLiteral("scanToId"), to);
    // Short, but long enough for a device process on a busy machine.
    driver.get<QSpinBox>(QStringLiteral("scanTimeout"))->setValue(100);
}

void ScanPageTest::foundDeviceIsUsedAndAnswers() {
    DevsimProcess device({"--id", "2A"});
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    QVERIFY(driver.connectPort());
    setRange(driver, QStringLiteral("28"), QStringLiteral("2c"));
    QSignalSpy finished(&driver.window.scanPage().scan(), &BusScan::finished);
    driver.click(QStringLiteral("scanStart"));
    QVERIFY(!driver.portOpen()); // the window's own connection gave way to the scan
    QVERIFY(finished.wait(5000));

    auto* results = driver.get<QTableWidget>(QStringLiteral("scanResults"));
    QCOMPARE(results->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < results->columnCount(); ++c)
        row << results->item(0, c)->text();
    QCOMPARE(row, (QStringList{"2A", "115200", "8N1", "ESP32-Brelin_8DI_8DO_8AI_300V"}));
    const QStringList history = driver.historyLines();
    QVERIFY2(history.first().contains(u"Scan done: 1 device(s) found"),
             qPrintable(history.first()));
    QVERIFY(history.at(1).contains(u"Scan found device 2A at 115200 8N1"));
    QCOMPARE(driver.get<QProgressBar>(QStringLiteral("scanProgress"))->value(), 5);

    driver.click(QStringLiteral("scanUse"));
    QVERIFY(driver.portOpen());
    QCOMPARE(driver.text(QStringLiteral("Text8")), QStringLiteral("2A"));
    driver.click(QStringLiteral("Command54")); // Get
    QVERIFY(driver.waitForReceivedLines(1));
    QCOMPARE(driver.text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
}

void ScanPageTest::stopInTheMiddleLeavesThePortClosed() {
    DevsimProcess device({"--silent"});
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    setRange(driver, QStringLiteral("01"), QStringLiteral("F7"));
    QSignalSpy progress(&driver.window.scanPage().scan(), &BusScan::progress);
    driver.click(QStringLiteral("scanStart"));
    QVERIFY(progress.wait(2000));
    QVERIFY(!driver.get<QWidget>(QStringLiteral("scanStart"))->isEnabled());
    driver.click(QStringLiteral("scanStop"));
    QVERIFY(!driver.window.scanPage().scan().running());
    QVERIFY(driver.get<QWidget>(QStringLiteral("scanStart"))->isEnabled());
    QVERIFY2(driver.status().contains(u"Scan stopped"), qPrintable(driver.status()));
    // The window connects as usual afterwards.
    QVERIFY(driver.connectPort());
}

QTEST_MAIN(ScanPageTest)
#include "tst_scan_page.moc"
