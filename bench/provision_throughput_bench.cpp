// Four benches on one job against one: tarvex-cli provision run as a process per node, each node
// a fresh simulated device that answers every request after 20 ms, as a real line and node take,
// so that a node takes a few hundred ms and most of it is waiting. One bench programs its nodes
// one after another; four program four times as many at once, each with its own station name and
// report, until the job has no row left. Only runs that exit 0 count; a bench stops at exit 6.
// The job is of a batch's size, 1,000 rows, as late in the batch: every run takes the whole
// sheet in again before it claims, so the job's size is part of each node's cost. Its other rows
// are programmed before the clock starts, and each store gets one untimed node first, so that no
// figure holds the first start of the programs.
#include "bench_figures.h"
#include "bench_jobs.h"
#include "link_waits.h"
#include "postgres_server.h"
#include "provision_station.h"

#include "batch/batch_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kJobRows = 1000;
constexpr int kNodesPerBench = 16;
constexpr int kReplyDelayMs = 20;
constexpr int kMostSeconds = 120;

struct Throughput {
    int nodes = 0;
    double seconds = 0;
    int otherRuns = 0;

    double perSecond() const { return nodes / seconds; }
};

// Where a run's sheet and reports go, and its job.
struct RunPlace {
    QString folder;
    QString jobText;
};

// Programs the job's rows, in order, until `left` are left.
void programAllBut(JobStore& job, int left) {
    for (int n = 0; n < kJobRows - left; ++n) {
        const ClaimOutcome outcome = job.claimNext(QStringLiteral("earlier"));
        if (outcome.kind != ClaimOutcome::Kind::Claimed)
            qFatal("could not claim an earlier row: %s", qPrintable(outcome.why));
        if (const auto why = job.finish(outcome.claim, QStringLiteral("ok"), {}))
            qFatal("could not finish an earlier row: %s", qPrintable(*why));
    }
}

Throughput runBenches(int benches, int nodesPerBench, const RunPlace& place) {
    const QDir folder(place.folder);
    const int nodes = benches * nodesPerBench;
    const QString csv =
        bench_jobs::writeSheet(folder.filePath(QStringLiteral("nodes.csv")), kJobRows);
    auto opened = batch_job::open(
        {csv, place.jobText, folder.filePath(QStringLiteral("earlier.report.csv"))});
    if (const auto* why = std::get_if<QString>(&opened))
        qFatal("could not make the job: %s", qPrintable(*why));
    JobStore& job = *std::get<OpenedBatch>(opened).job;
    programAllBut(job, nodes);

    std::vector<std::unique_ptr<ProvisionStation>> stations;
    for (int b = 1; b <= benches; ++b) {
        const QString station = QStringLiteral("bench-%1").arg(b);
        stations.push_back(std::make_unique<ProvisionStation>(StationPlan{
            QStringLiteral(TARVEX_CLI_PATH),
            QStringLiteral(TARVEX_DEVSIM_PATH),
            {QStringLiteral("--delay"), QString::number(kReplyDelayMs)},
            {QStringLiteral("--csv"), csv, QStringLiteral("--job"), place.jobText,
             QStringLiteral("--report"), folder.filePath(station + QStringLiteral(".report.csv")),
             QStringLiteral("--station"), station}}));
    }
    QElapsedTimer clock;
    clock.start();
    for (const auto& station : stations)
        station->start();
    const bool finished = link_waits::until(
        [&] {
            return std::all_of(stations.begin(), stations.end(),
                               [](const auto& station) { return station->done(); });
        },
        kMostSeconds * 1000);
    Throughput throughput;
    throughput.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!finished)
        qFatal("%d bench(es) did not finish %d nodes within %d s", benches, nodes, kMostSeconds);
    for (const auto& station : stations) {
        throughput.nodes += station->programmed();
        throughput.otherRuns += station->otherRuns();
        if (station->gaveUp())
            qFatal("a bench gave up: %s", qPrintable(station->lastFailure()));
        if (!station->lastFailure().isEmpty())
            std::fprintf(stderr, "a bench's last failed run: %s\n",
                         qPrintable(station->lastFailure()));
    }
    // Every row programmed once: anything else would make the figures meaningless.
    const auto counts = job.counts();
    const int ok = std::holds_alternative<JobCounts>(counts) ? std::get<JobCounts>(counts).ok : -1;
    if (throughput.nodes != nodes || ok != kJobRows)
        qFatal("%d bench(es): %d runs exited 0 of %d, and the job lists %d rows programmed of %d",
               benches, throughput.nodes, nodes, ok, kJobRows);
    std::fprintf(stderr, "%d bench(es): %d nodes in %.2f s, %d other runs\n", benches,
                 throughput.nodes, throughput.seconds, throughput.otherRuns);
    return throughput;
}

void printThroughput(const QString& store, const std::function<RunPlace(const QString&)>& placeOf) {
    runBenches(1, 1, placeOf(QStringLiteral("warm_up")));
    const Throughput one = runBenches(1, kNodesPerBench, placeOf(QStringLiteral("one_bench")));
    const Throughput four = runBenches(4, kNodesPerBench, placeOf(QStringLiteral("four_benches")));
    const QString figure =
        QStringLiteral("provision throughput, %1, job of %2 rows, %3 ms per reply, ")
            .arg(store, QLocale(QLocale::English).toString(kJobRows))
            .arg(kReplyDelayMs);
    printFigure(figure +
                    QStringLiteral("1 bench, %1 nodes one after another (nodes/s)").arg(one.nodes),
                QString::number(one.perSecond(), 'f', 2));
    printFigure(figure +
                    QStringLiteral("4 benches in parallel, %1 nodes (nodes/s)").arg(four.nodes),
                QString::number(four.perSecond(), 'f', 2));
    printFigure(figure + QStringLiteral("ratio 4 benches / 1"),
                ratioText(four.perSecond() / one.perSecond()), QStringLiteral(">= 3.5"));
    if (one.otherRuns + four.otherRuns > 0)
        printFigure(figure + QStringLiteral("runs that exited neither 0 nor 6"),
                    QString::number(one.otherRuns + four.otherRuns));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "provision throughput: %d nodes per bench, %d ms per reply\n",
                 kNodesPerBench, kReplyDelayMs);
    QTemporaryDir dir;
    const auto folderOf = [&dir](const QString& name) {
        const QString folder = dir.filePath(name);
        if (!QDir().mkpath(folder))
            qFatal("could not make %s", qPrintable(folder));
        return folder;
    };
    printThroughput(QStringLiteral("SQLite"), [&](const QString& name) {
        const QString folder = folderOf(QStringLiteral("sqlite-") + name);
        return RunPlace{folder, QDir(folder).filePath(QStringLiteral("nodes.job.sqlite"))};
    });

    PostgresServer server;
    if (!server.ok())
        qFatal("no PostgreSQL server: %s", qPrintable(server.error()));
    printThroughput(QStringLiteral("PostgreSQL"), [&](const QString& name) {
        const QString url = server.createDatabase(name);
        if (url.isEmpty())
            qFatal("no database %s: %s", qPrintable(name), qPrintable(server.error()));
        return RunPlace{folderOf(QStringLiteral("postgres-") + name), url};
    });
    return 0;
}
