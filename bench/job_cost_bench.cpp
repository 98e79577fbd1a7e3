// The job's own work for one node, without the node's transactions: the claim, the check that the
// node plugged in is not programmed already, and the finish, on a job of 1,000 rows, in SQLite
// and in PostgreSQL. Beside it, what each tarvex-cli run does before it claims: the whole sheet
// taken into the job again (every row already there). The PostgreSQL server is the tests' own,
// which runs with fsync off: its commits cost less here than on a server that keeps its data
// safe.
#include "bench_figures.h"
#include "bench_jobs.h"
#include "postgres_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRows = 1000;
constexpr int kWarmUp = 20;
constexpr int kMeasured = 500;
constexpr int kRetakes = 20;

struct NodeCosts {
    std::vector<qint64> total;
    std::vector<qint64> claim;
    std::vector<qint64> check;
    std::vector<qint64> finish;
    std::vector<qint64> retake;
};

NodeCosts measure(JobStore& job) {
    const NodeSheet sheet = bench_jobs::sheet(kRows);
    if (const auto why = job.addSheet(sheet))
        qFatal("could not fill the job: %s", qPrintable(*why));
    const QString station = QStringLiteral("bench-1");
    const QString freshNode = bench_jobs::freshDevEui();
    NodeCosts costs;
    for (int n = 0; n < kWarmUp + kMeasured; ++n) {
        QElapsedTimer timer;
        timer.start();
        const ClaimOutcome outcome = job.claimNext(station);
        const qint64 claimed = timer.nsecsElapsed();
        if (outcome.kind != ClaimOutcome::Kind::Claimed)
            qFatal("row %d not claimed: %s", n + 1, qPrintable(outcome.why));
        const auto programmedAs = job.rowProgrammedAs(freshNode);
        const qint64 checked = timer.nsecsElapsed();
        if (const auto* why = std::get_if<QString>(&programmedAs))
            qFatal("the check failed: %s", qPrintable(*why));
        if (const auto why =
                job.finish(outcome.claim, QStringLiteral("ok"), QStringLiteral("ESP32-Brelin")))
            qFatal("row %d not finished: %s", n + 1, qPrintable(*why));
        const qint64 finished = timer.nsecsElapsed();
        if (n < kWarmUp)
            continue;
        costs.total.push_back(finished);
        costs.claim.push_back(claimed);
        costs.check.push_back(checked - claimed);
        costs.finish.push_back(finished - checked);
    }
    for (int n = 0; n < kRetakes; ++n) {
        QElapsedTimer timer;
        timer.start();
        if (const auto why = job.addSheet(sheet))
            qFatal("the sheet was not taken in again: %s", qPrintable(*why));
        costs.retake.push_back(timer.nsecsElapsed());
    }
    return costs;
}

void printCosts(const QString& store, const NodeCosts& costs) {
    const QString figure =
        QStringLiteral("job cost per node, %1, %2 rows: claimNext + rowProgrammedAs + finish")
            .arg(store)
            .arg(QLocale(QLocale::English).toString(kRows));
    printFigure(QStringLiteral("%1 (median of %2)").arg(figure).arg(kMeasured),
                durationText(double(percentile(costs.total, 0.5))), QStringLiteral("<= 5 ms"));
    printFigure(QStringLiteral("%1 (95th percentile)").arg(figure),
                durationText(double(percentile(costs.total, 0.95))), QStringLiteral("<= 5 ms"));
    printFigure(
        QStringLiteral("job cost per node, %1: claim / check / finish (medians)").arg(store),
        QStringLiteral("%1 / %2 / %3")
            .arg(durationText(double(percentile(costs.claim, 0.5))),
                 durationText(double(percentile(costs.check, 0.5))),
                 durationText(double(percentile(costs.finish, 0.5)))));
    printFigure(QStringLiteral("job cost per tarvex-cli run, %1: the sheet of %2 rows taken in "
                               "again before the claim (median of %3)")
                    .arg(store)
                    .arg(QLocale(QLocale::English).toString(kRows))
                    .arg(kRetakes),
                durationText(double(percentile(costs.retake, 0.5))));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "job cost: %d rows, %d nodes measured per store\n", kRows, kMeasured);
    QTemporaryDir dir;
    printCosts(QStringLiteral("SQLite"),
               measure(*bench_jobs::open(dir.filePath(QStringLiteral("nodes.job.sqlite")))));

    PostgresServer server;
    const QString url = server.ok() ? server.createDatabase(QStringLiteral("job_cost")) : QString();
    if (url.isEmpty())
        qFatal("no PostgreSQL server: %s", qPrintable(server.error()));
    printCosts(QStringLiteral("PostgreSQL"), measure(*bench_jobs::open(url)));
    return 0;
}
