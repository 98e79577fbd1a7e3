// The Batch page on a job of 10,000 rows: opening the sheet (read, checked, taken into a fresh
// SQLite job, read back and laid out in the table), and showing a row that another bench has
// just programmed (followJob: the job's changes read, the changed rows rewritten in the table).
// The first follow right after opening is shown apart: rows just taken in are no change to
// follow, so it should cost no more than any other.
#include "bench_figures.h"
#include "bench_jobs.h"

#include "batch/batch_job.h"
#include "batch/job_location.h"
#include "window/pages/batch/batch_page.h"
#include "window/pages/batch/batch_table.h"
#include "window/views/traffic_log.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kOpens = 5;
constexpr int kChanges = 21;
constexpr int kStateColumn = 1;

// The page with what it needs around it.
struct Page {
    QPlainTextEdit history;
    QLineEdit entry;
    TrafficLog log{&history, &entry};
    QStatusBar statusBar;
    BatchPage page{log, &statusBar};
};

struct Opened {
    std::unique_ptr<Page> page;
    QString sheetPath;
    qint64 openNs = 0;
    qint64 paintNs = 0;
    qint64 firstFollowNs = 0;
};

// The sheet in a fresh folder, so that the job beside it is new.
QString freshCopy(const QString& sheet, const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("nodes.csv"));
    if (!QDir().mkpath(folder) || !QFile::copy(sheet, path))
        qFatal("could not copy the sheet to %s", qPrintable(folder));
    return path;
}

Opened openFresh(const QString& sheet, const QString& folder) {
    Opened opened;
    opened.sheetPath = freshCopy(sheet, folder);
    opened.page = std::make_unique<Page>();
    BatchPage& page = opened.page->page;
    page.resize(1280, 800);
    page.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    if (!page.openSheet(opened.sheetPath))
        qFatal("the sheet was not opened: %s", qPrintable(opened.page->statusBar.currentMessage()));
    opened.openNs = timer.nsecsElapsed();
    QCoreApplication::processEvents();
    opened.paintNs = timer.nsecsElapsed() - opened.openNs;
    timer.restart();
    page.followJob();
    opened.firstFollowNs = timer.nsecsElapsed();
    return opened;
}

// The steps that openSheet takes, one after another as it takes them, so that what dominates
// shows.
struct OpenSteps {
    std::vector<qint64> read;     // the sheet read and checked
    std::vector<qint64> takenIn;  // the job made and the sheet's rows added
    std::vector<qint64> readBack; // every row read back from the job
    std::vector<qint64> filled;   // the table filled and its columns sized
};

void timeOpenSteps(const QString& sheet, const QString& folder, OpenSteps& steps) {
    const QString path = freshCopy(sheet, folder);
    QElapsedTimer timer;
    timer.start();
    if (const auto sheetRead = node_sheet::load(path); std::holds_alternative<QString>(sheetRead))
        qFatal("the sheet was refused: %s", qPrintable(std::get<QString>(sheetRead)));
    steps.read.push_back(timer.nsecsElapsed());
    timer.restart();
    auto opened = batch_job::open({path, {}, {}}); // reads the sheet again first
    steps.takenIn.push_back(timer.nsecsElapsed() - steps.read.back());
    if (const auto* why = std::get_if<QString>(&opened))
        qFatal("the sheet was not taken in: %s", qPrintable(*why));
    timer.restart();
    const auto changes = std::get<OpenedBatch>(opened).job->changesSince(0);
    steps.readBack.push_back(timer.nsecsElapsed());
    if (const auto* why = std::get_if<QString>(&changes))
        qFatal("the job was not read: %s", qPrintable(*why));
    QTableWidget table; // as the page sets up its own
    table.verticalHeader()->hide();
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.resize(1280, 700);
    table.show();
    BatchTable rows(&table);
    timer.restart();
    rows.fill(std::get<JobChanges>(changes).rows);
    steps.filled.push_back(timer.nsecsElapsed());
}

QString mediansText(const std::vector<std::vector<qint64>>& samples) {
    QStringList medians;
    for (const auto& times : samples)
        medians << durationText(double(percentile(times, 0.5)));
    return medians.join(QStringLiteral(" / "));
}

// Another bench programs the next row; the page's look at the job must show it as ok.
std::vector<qint64> followChanges(Opened& opened) {
    auto otherBench = bench_jobs::open(job_location::defaultPath(opened.sheetPath));
    auto* table = opened.page->page.findChild<QTableWidget*>(QStringLiteral("batchTable"));
    std::vector<qint64> times;
    for (int n = 0; n < kChanges; ++n) {
        const ClaimOutcome outcome = otherBench->claimNext(QStringLiteral("bench-2"));
        if (outcome.kind != ClaimOutcome::Kind::Claimed)
            qFatal("no row claimed: %s", qPrintable(outcome.why));
        if (const auto why =
                otherBench->finish(outcome.claim, QStringLiteral("ok"), QStringLiteral("bench")))
            qFatal("the row was not finished: %s", qPrintable(*why));
        QElapsedTimer timer;
        timer.start();
        opened.page->page.followJob();
        times.push_back(timer.nsecsElapsed());
        const QTableWidgetItem* state = table->item(outcome.claim.row.row - 1, kStateColumn);
        if (!state || state->text() != u"ok")
            qFatal("row %d is not shown as programmed", outcome.claim.row.row);
        QCoreApplication::processEvents();
    }
    return times;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "batch page: %d opens of %d rows, then %d changes\n", kOpens, kRows,
                 kChanges);
    QTemporaryDir dir;
    const QString sheet = bench_jobs::writeSheet(dir.filePath(QStringLiteral("nodes.csv")), kRows);
    std::vector<qint64> opens;
    std::vector<qint64> paints;
    std::vector<qint64> firstFollows;
    Opened last;
    for (int n = 0; n < kOpens; ++n) {
        last = openFresh(sheet, dir.filePath(QStringLiteral("open-%1").arg(n)));
        opens.push_back(last.openNs);
        paints.push_back(last.paintNs);
        firstFollows.push_back(last.firstFollowNs);
    }
    const std::vector<qint64> changes = followChanges(last);
    OpenSteps steps;
    for (int n = 0; n < kOpens; ++n)
        timeOpenSteps(sheet, dir.filePath(QStringLiteral("steps-%1").arg(n)), steps);

    const QString rows = QLocale(QLocale::English).toString(kRows) + QStringLiteral(" rows");
    printFigure(QStringLiteral("Batch page, openSheet of %1 into a fresh SQLite job (median of %2)")
                    .arg(rows)
                    .arg(kOpens),
                durationText(double(percentile(opens, 0.5))), QStringLiteral("< 1 s"));
    printFigure(QStringLiteral("Batch page, openSheet of %1, its steps: sheet read / taken into "
                               "the job / read back / table filled (medians of %2)")
                    .arg(rows)
                    .arg(kOpens),
                mediansText({steps.read, steps.takenIn, steps.readBack, steps.filled}));
    printFigure(QStringLiteral("Batch page, %1, first paint after opening (median of %2)")
                    .arg(rows)
                    .arg(kOpens),
                durationText(double(percentile(paints, 0.5))));
    printFigure(QStringLiteral("Batch page, %1, the first followJob right after opening "
                               "(median of %2)")
                    .arg(rows)
                    .arg(kOpens),
                durationText(double(percentile(firstFollows, 0.5))));
    printFigure(QStringLiteral("Batch page, %1, followJob showing a row another bench programmed "
                               "(median of %2)")
                    .arg(rows)
                    .arg(kChanges),
                durationText(double(percentile(changes, 0.5))), QStringLiteral("< 20 ms"));
    return 0;
}
