// Makes the README's pictures: opens the window on COM1 (the simulated device, as
// scripts/screenshots arranges), reads every page's values from the device, and saves one
// picture per page.
#include "batch/batch_job.h"
#include "window/main_window.h"
#include "window/pages/batch/batch_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

void click(MainWindow& window, const char* name) {
    if (auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name)))
        button->click();
    QTest::qWait(150); // the device's reply arrives and is decoded
}

constexpr int kIoPage = 3;
constexpr int kScanPage = 4;
constexpr int kBatchPage = 5;
constexpr int kRegistersPage = 6;
// Tall enough for the I/O page's controls and the chart below them.
constexpr int kIoPictureHeight = 1000;

// A short scan at 115200 8N1 over the first IDs, which finds the simulated device.
void scanTheFirstIds(MainWindow& window) {
    window.findChild<QLineEdit*>(QStringLiteral("scanToId"))->setText(QStringLiteral("03"));
    auto* bauds = window.findChild<QListWidget*>(QStringLiteral("scanBauds"));
    for (int i = 0; i < bauds->count(); ++i)
        bauds->item(i)->setCheckState(bauds->item(i)->text() == u"115200" ? Qt::Checked
                                                                          : Qt::Unchecked);
    click(window, "scanStart");
    QTest::qWait(1500);
}

// A sheet of three nodes, the first programmed on the simulated device, the second being
// programmed by another bench on the same job.
void programTheFirstNode(MainWindow& window, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("nodes.csv"));
    QFile sheet(path);
    if (!sheet.open(QIODevice::WriteOnly))
        return;
    sheet.write("dev_eui;join_eui;app_key;nwk_s_key;app_s_key;dev_addr;id;name\n");
    for (int n = 1; n <= 3; ++n)
        sheet.write(QStringLiteral("00112233445566%1;70B3D57ED00006A2;"
                                   "00112233445566778899AABBCCDDEE%1;"
                                   "000102030405060708090A0B0C0D0E%1;"
                                   "A0112233445566778899AABBCCDDEE%1;260000%1;N-%2;Pump %2\n")
                        .arg(n, 2, 10, QLatin1Char('0'))
                        .arg(n)
                        .toLatin1());
    sheet.close();
    BatchPage& page = window.batchPage();
    page.openSheet(path);
    click(window, "batchProgramNext");
    if (!QTest::qWaitFor([&page] { return !page.programming(); }, 10000))
        std::fprintf(stderr, "the node was not programmed in time\n");
    auto otherBench = batch_job::openJob(job_location::defaultPath(path));
    if (auto* job = std::get_if<std::unique_ptr<JobStore>>(&otherBench))
        (*job)->claimNext(QStringLiteral("bench-2"));
    page.followJob();
}

// The identity, status and first analog registers of the simulated device, as any Modbus
// master reads them.
void readTheFirstRegisters(MainWindow& window) {
    // The Batch page before it may have left the window's own connection closed.
    if (window.findChild<QAbstractButton*>(QStringLiteral("Command1"))->text() == u"Connect")
        click(window, "Command1");
    window.findChild<QLineEdit*>(QStringLiteral("registersAddress"))->setText(QStringLiteral("2"));
    window.findChild<QLineEdit*>(QStringLiteral("registersCount"))->setText(QStringLiteral("4"));
    click(window, "registersRead");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(folder);

    MainWindow window;
    window.resize(window.sizeHint());
    window.show();
    click(window, "Command1"); // Connect
    if (window.findChild<QAbstractButton*>(QStringLiteral("Command1"))->text() != u"Disconnect") {
        std::fprintf(stderr, "COM1 could not be opened; is the simulated device running?\n");
        return 1;
    }
    // What a technician would read first on each page.
    for (const char* button :
         {"Command54", "Command56", "Command6", "Command23", "Command31", "Command33", "Command35",
          "Command9", "Command82", "Command55", "Command19", "Command11", "Command12", "Command15",
          "Command78", "Command73"})
        click(window, button);
    // A few seconds of analog reads for the chart.
    for (int round = 0; round < 10; ++round) {
        for (const char* button : {"Command11", "Command12", "Command15", "Command78"})
            click(window, button);
    }

    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const char* const files[] = {"page-com.png",      "page-tarvex.png", "page-modbus-lorawan.png",
                                 "page-io.png",       "page-scan.png",   "page-batch.png",
                                 "page-registers.png"};
    const QTemporaryDir sheets;
    for (int page = 0; page < tabs->count() && page < int(std::size(files)); ++page) {
        tabs->setCurrentIndex(page);
        if (page == kScanPage)
            scanTheFirstIds(window);
        if (page == kBatchPage)
            programTheFirstNode(window, sheets);
        if (page == kRegistersPage)
            readTheFirstRegisters(window);
        window.resize(window.width(),
                      page == kIoPage ? kIoPictureHeight : window.sizeHint().height());
        if (page == kIoPage) {
            // The pages take the height; the log keeps its few lines.
            auto* splitter = window.findChild<QSplitter*>(QStringLiteral("pagesAndLog"));
            splitter->setSizes({kIoPictureHeight, splitter->widget(1)->sizeHint().height()});
        }
        QTest::qWait(100);
        const QString path = folder + u'/' + QLatin1String(files[page]);
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
