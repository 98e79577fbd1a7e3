/*
 * Checks the Batch page, which programs nodes listed in a semicolon-separated sheet and keeps
 * their state in a job database beside it that other benches can share; it also writes a report
 * next to the sheet. Tests that program a node start a DevsimProcess and map port 1 to it before
 * building the WindowDriver. The page's programStarting and programFinished signals bracket one
 * node's run, and the window's own port is closed between them and open again after. The remaining
 * tests need no device: refusals of bad input, dialogs that open in the sheet's folder, table
 * updates from another bench, and the aborted state a window leaves when it is destroyed mid-run.
 */
#include "batch/batch_job.h"
#include "devsim_process.h"
#include "window/pages/batch/batch_page.h"
#include "window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The page "Batch" on the simulated device: a sheet opened, "Program next" programs the next
// row on the COM page's port (the window's connection gives way and comes back), and the table,
// the progress and the report follow.
class BatchPageTest : public QObject {
    Q_OBJECT
private slots:
    void programNextThenTheSameNodeAgain();
    void programNextKeepsTheFocusForTheScanner();
    void badProfileIdIsRefusedBeforeTheDialog();
    void dialogsOpenInTheSheetsFolder_data();
    void dialogsOpenInTheSheetsFolder();
    void badSheetIsRefusedInTheStatusBar();
    void followsOtherBenches();
    void closingWhileProgrammingRecordsAborted();
};

namespace {

// A header and two rows that differ in every key and identifier. The final newline ends the last
// row.
constexpr char kSheet[] =
    "dev_eui;join_eui;app_key;nwk_s_key;app_s_key;dev_addr;id;name\n"
    "0011223344556601;70B3D57ED00006A2;00112233445566778899AABBCCDDEE01;"
    "000102030405060708090A0B0C0D0E01;A0112233445566778899AABBCCDDEE01;26000001;N-1;Pump 1\n"
    "0011223344556602;70B3D57ED00006A2;00112233445566778899AABBCCDDEE02;"
    "000102030405060708090A0B0C0D0E02;A0112233445566778899AABBCCDDEE02;26000002;N-2;Pump 2\n";

// Always named nodes.csv, so the tests find the job and report files as nodes.job.sqlite and
// nodes.report.csv in the same folder. A failed write aborts the whole test program through
// qFatal.
QString writeSheet(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("nodes.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("could not write %s", qPrintable(path));
    return path;
}

// Finds the column by its header text, so the tests do not depend on column order. An unknown
// header aborts through qFatal, which does not return.
QString cell(QTableWidget* table, int row, const QString& header) {
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->horizontalHeaderItem(c)->text() == header)
            return table->item(row, c)->text();
    }
    qFatal("no column %s", qPrintable(header));
}

} // namespace

void BatchPageTest::programNextThenTheSameNodeAgain() {
    DevsimProcess device;
    // Declared after the device and before the driver, so it is in place when the window is built
    // and is destroyed only after the window.
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    QVERIFY(driver.connectPort());
    QTemporaryDir dir;
    BatchPage& page = driver.window.batchPage();
    QVERIFY(page.openSheet(writeSheet(dir, kSheet)));

    auto* table = driver.get<QTableWidget>(QStringLiteral("batchTable"));
    auto* progress = driver.get<QProgressBar>(QStringLiteral("batchProgress"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(table, 0, QStringLiteral("State")), QStringLiteral("pending"));
    // Keys are masked in the table by default: one asterisk per digit of the 32-digit key.
    QCOMPARE(cell(table, 0, QStringLiteral("app_key")), QString(32, u'*'));
    QCOMPARE(progress->text(), QStringLiteral("0 of 2 programmed"));

    QSignalSpy starting(&page, &BatchPage::programStarting);
    QSignalSpy finished(&page, &BatchPage::programFinished);
    bool portClosedMeanwhile = false;
    // Runs at the moment programStarting is emitted, and records whether the window's port had
    // already been given up by then.
    connect(&page, &BatchPage::programStarting, this,
            [&] { portClosedMeanwhile = !driver.portOpen(); });
    driver.click(QStringLiteral("batchProgramNext"));
    // The signal has fired by the time the click returns, while the node's programming goes on
    // afterwards.
    QCOMPARE(starting.count(), 1);
    QVERIFY(portClosedMeanwhile);
    // The window is not held while the node is programmed.
    QCOMPARE(cell(table, 0, QStringLiteral("State")),
             QStringLiteral("claimed by ") + QSysInfo::machineHostName());
    QVERIFY(finished.wait(10000));
    QVERIFY2(driver.status().contains(u"row 1 (0011223344556601) programmed and verified"),
             qPrintable(driver.status()));
    QVERIFY(driver.portOpen()); // the window came back
    QCOMPARE(cell(table, 0, QStringLiteral("State")), QStringLiteral("ok"));
    QCOMPARE(cell(table, 1, QStringLiteral("State")), QStringLiteral("pending"));
    QCOMPARE(progress->text(), QStringLiteral("1 of 2 programmed"));

    // The node is still plugged in: it must not take row 2.
    driver.click(QStringLiteral("batchProgramNext"));
    QVERIFY(finished.wait(10000));
    QVERIFY2(driver.status().contains(u"refused: this node was already programmed as row 1"),
             qPrintable(driver.status()));
    // The node is at fault, not row 2: it stays for the next node.
    QCOMPARE(cell(table, 1, QStringLiteral("State")), QStringLiteral("pending"));
    // The refusal changes neither row 2 nor the count.
    QCOMPARE(progress->text(), QStringLiteral("1 of 2 programmed"));

    // Revealing keys affects only the table; the report checked below must still lack the key.
    driver.get<QCheckBox>(QStringLiteral("batchShowKeys"))->setChecked(true);
    QCOMPARE(cell(table, 0, QStringLiteral("app_key")),
             QStringLiteral("00112233445566778899AABBCCDDEE01"));

    QFile report(dir.filePath(QStringLiteral("nodes.report.csv")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    // trimmed drops the final newline before splitting, so the file must have exactly three lines.
    // The second line is row 1's.
    const QList<QByteArray> lines = report.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith("1;0011223344556601;N-1;Pump 1;ok;ESP32-Brelin"));
    QVERIFY(!lines.join().contains("00112233445566778899AABBCCDDEE01"));
}

void BatchPageTest::programNextKeepsTheFocusForTheScanner() {
    DevsimProcess device;
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    QVERIFY(driver.connectPort());
    QTemporaryDir dir;
    BatchPage& page = driver.window.batchPage();
    QVERIFY(page.openSheet(writeSheet(dir, kSheet)));
    // Shown on the Batch tab and active, so focus and key clicks go to real widgets.
    driver.window.show();
    driver.get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentWidget(&page);
    QVERIFY(QTest::qWaitForWindowActive(&driver.window));
    auto* programNext = driver.get<QPushButton>(QStringLiteral("batchProgramNext"));
    QSignalSpy starting(&page, &BatchPage::programStarting);
    QSignalSpy finished(&page, &BatchPage::programFinished);

    QTest::mouseClick(programNext, Qt::LeftButton);
    QCOMPARE(starting.count(), 1);
    // Focus stays on the button after the click, so a scanner's Return presses it again.
    QCOMPARE(QApplication::focusWidget(), programNext);
    // A Return meanwhile is refused, where it lands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(driver.status().contains(u"a node is being programmed; wait for it"),
             qPrintable(driver.status()));
    // Still one start: the Return during the run was refused, not queued.
    QCOMPARE(starting.count(), 1);
    QVERIFY(finished.wait(10000));
    QVERIFY2(driver.status().contains(u"row 1 (0011223344556601) programmed and verified"),
             qPrintable(driver.status()));
    QCOMPARE(QApplication::focusWidget(), programNext);

    // The scanner's Return for the next node programs it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The second Return started row 2, and focus stays on the button during and after that run
    // too.
    QCOMPARE(starting.count(), 2);
    QCOMPARE(QApplication::focusWidget(), programNext);
    QVERIFY(finished.wait(10000));
    QCOMPARE(QApplication::focusWidget(), programNext);
}

void BatchPageTest::badProfileIdIsRefusedBeforeTheDialog() {
    WindowDriver driver;
    QTemporaryDir dir;
    QVERIFY(driver.window.batchPage().openSheet(writeSheet(dir, kSheet)));
    // Eight characters, but the G makes it not eight hex digits.
    driver.setText(QStringLiteral("batchProfileId"), QStringLiteral("0000ABCG"));
    driver.click(QStringLiteral("batchLabels"));
    QVERIFY2(driver.status().contains(u"Profile ID \"0000ABCG\" refused: 8 hex digits"),
             qPrintable(driver.status()));
    // Refused before any file dialog is created or any modal widget is shown.
    QVERIFY(driver.window.findChildren<QFileDialog*>().isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void BatchPageTest::dialogsOpenInTheSheetsFolder_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // chosen is what gets selected in the dialog, and written is the file expected afterwards.
    // Export writes the chosen file itself. Labels takes a folder and writes one PNG inside it,
    // named after the programmed row's dev_eui.
    QTest::newRow("Export…") << "batchExport"
                             << "for-server.csv"
                             << "for-server.csv";
    QTest::newRow("Labels…") << "batchLabels"
                             << "labels"
                             << "labels/0011223344556601.png";
}

void BatchPageTest::dialogsOpenInTheSheetsFolder() {
    QFETCH(QString, button);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    WindowDriver driver;
    QTemporaryDir dir;
    // The folder must differ from the working directory, so a dialog that opened in the working
    // directory fails the check below.
    QVERIFY(dir.path() != QDir::currentPath());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("labels")));
    QVERIFY(driver.window.batchPage().openSheet(writeSheet(dir, kSheet)));
    // Row 1 programmed by another bench.
    auto opened = batch_job::openJob(dir.filePath(QStringLiteral("nodes.job.sqlite")));
    QVERIFY(std::holds_alternative<std::unique_ptr<JobStore>>(opened));
    JobStore& other = *std::get<std::unique_ptr<JobStore>>(opened);
    const ClaimOutcome claim = other.claimNext(QStringLiteral("bench-7"));
    QCOMPARE(claim.kind, ClaimOutcome::Kind::Claimed);
    // finish is expected to return an empty or false value when it succeeds.
    QVERIFY(!other.finish(claim.claim, QStringLiteral("ok"), QStringLiteral("M")));
    // 600 dpi should reach the PNG as round(600 / 0.0254), which is 23622 dots per metre.
    driver.get<QSpinBox>(QStringLiteral("batchLabelDpi"))->setValue(600);

    driver.click(button);
    // The click returns while the dialog is still shown, so the page must open it without a
    // blocking exec.
    auto* dialog = driver.window.findChild<QFileDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    dialog->selectFile(dir.filePath(chosen));
    // As its Save or Choose button does (QFileDialog's own accept() is protected).
    static_cast<QDialog*>(dialog)->accept();
    QVERIFY2(QFile::exists(dir.filePath(written)), qPrintable(driver.status()));
    if (written.endsWith(u".png")) {
        const QImage label(dir.filePath(written));
        QCOMPARE(label.dotsPerMeterX(), qRound(600 / 0.0254));
        return;
    }
    QFile exported(dir.filePath(written));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    // The export carries row 1's dev_eui and join_eui exactly as the sheet has them.
    QVERIFY(exported.readAll().contains("0011223344556601;70B3D57ED00006A2"));
}

void BatchPageTest::badSheetIsRefusedInTheStatusBar() {
    WindowDriver driver;
    QTemporaryDir dir;
    // A 4-digit app_key on the first data row makes openSheet return false.
    QVERIFY(!driver.window.batchPage().openSheet(
        writeSheet(dir, "dev_eui;app_key\n0011223344556601;0011\n")));
    QVERIFY2(driver.status().contains(u"line 2, column app_key"), qPrintable(driver.status()));
    // After a refused sheet none is open, so Program next refuses and sends nothing.
    driver.click(QStringLiteral("batchProgramNext"));
    QVERIFY2(driver.status().contains(u"open a CSV first; nothing was sent"),
             qPrintable(driver.status()));
}

void BatchPageTest::followsOtherBenches() {
    WindowDriver driver;
    QTemporaryDir dir;
    const QString sheet = writeSheet(dir, kSheet);
    BatchPage& page = driver.window.batchPage();
    driver.window.show();
    auto* tabs = driver.get<QTabWidget>(QStringLiteral("SSTab1"));
    // The tab is found by its text rather than a fixed index.
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == u"Batch")
            tabs->setCurrentIndex(tab);
    }
    QVERIFY(page.openSheet(sheet));
    auto* table = driver.get<QTableWidget>(QStringLiteral("batchTable"));
    auto* progress = driver.get<QProgressBar>(QStringLiteral("batchProgress"));

    // Another bench on the same job, as tarvex-cli on the bench beside it.
    auto opened = batch_job::openJob(dir.filePath(QStringLiteral("nodes.job.sqlite")));
    QVERIFY(std::holds_alternative<std::unique_ptr<JobStore>>(opened));
    JobStore& other = *std::get<std::unique_ptr<JobStore>>(opened);
    const ClaimOutcome claim = other.claimNext(QStringLiteral("bench-7"));
    QCOMPARE(claim.kind, ClaimOutcome::Kind::Claimed);
    // QTRY polls for up to 2000 ms, because the page picks up another bench's changes by itself
    // and there is no signal the test could wait on.
    QTRY_COMPARE_WITH_TIMEOUT(cell(table, 0, QStringLiteral("State")),
                              QStringLiteral("claimed by bench-7"), 2000);
    QVERIFY(!other.finish(claim.claim, QStringLiteral("ok"), QStringLiteral("M")));
    QTRY_COMPARE_WITH_TIMEOUT(cell(table, 0, QStringLiteral("State")), QStringLiteral("ok"), 2000);
    QCOMPARE(progress->text(), QStringLiteral("1 of 2 programmed"));

    // The window's own "Program next" takes the row that is left.
    DevsimProcess device;
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver second;
    QVERIFY(second.window.batchPage().openSheet(sheet));
    QSignalSpy finished(&second.window.batchPage(), &BatchPage::programFinished);
    second.click(QStringLiteral("batchProgramNext"));
    QVERIFY(finished.wait(10000));
    QVERIFY2(second.status().contains(u"row 2 (0011223344556602) programmed and verified"),
             qPrintable(second.status()));
}

void BatchPageTest::closingWhileProgrammingRecordsAborted() {
    // A node that answers slowly: the window is closed in the middle of it.
    DevsimProcess device({"--delay", "200"});
    ComEnvironment environment{{{1, device.path()}}};
    QTemporaryDir dir;
    const QString sheet = writeSheet(dir, kSheet);
    {
        // Held in a unique_ptr so the window can be destroyed at a chosen moment while programming
        // is still running.
        auto driver = std::make_unique<WindowDriver>();
        BatchPage& page = driver->window.batchPage();
        QVERIFY(page.openSheet(sheet));
        QSignalSpy starting(&page, &BatchPage::programStarting);
        driver->click(QStringLiteral("batchProgramNext"));
        QCOMPARE(starting.count(), 1);
        QTest::qWait(300); // a request or two into the node
        QVERIFY(page.programming());
        // Destroying the window mid-run must record row 1 as failed with the reason aborted, and
        // release its claim.
        driver.reset();
    }
    auto opened = batch_job::openJob(dir.filePath(QStringLiteral("nodes.job.sqlite")));
    QVERIFY(std::holds_alternative<std::unique_ptr<JobStore>>(opened));
    JobStore& job = *std::get<std::unique_ptr<JobStore>>(opened);
    // std::get expects rows() to hold the list here; if it holds the other alternative, std::get
    // throws.
    const auto rows = std::get<QList<JobRow>>(job.rows());
    QCOMPARE(rows.first().stateText(), QStringLiteral("failed: aborted"));
    // The row is free at once for the next bench, not held until its claim lapses.
    QCOMPARE(job.claimNext(QStringLiteral("next")).claim.row.devEui,
             QStringLiteral("0011223344556601"));
    QFile report(dir.filePath(QStringLiteral("nodes.report.csv")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    // The report also records the abort, as its own field.
    QVERIFY(report.readAll().contains(";aborted;"));
}

QTEST_MAIN(BatchPageTest)
#include "tst_batch_page.moc"
