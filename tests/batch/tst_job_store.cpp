/*
 * Tests the batch job store and its helpers on SQLite and on a PostgreSQL server started for this
 * run. Most tests take their backend from a data row added by backends, get a new job from
 * freshJob, and open it with a written sheet through openBatch. They then drive claims, finishes
 * and refusals and check the result through statesOf. Threads act as separate benches in the claim
 * race. Further tests cover taking over an earlier report, refusing a newer schema, file modes
 * under two umasks, the export file, and parsing of job URLs.
 */
#include "batch/batch_job.h"
#include "batch/job_store.h"
#include "batch/node_export.h"
#include "postgres_server.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <sys/stat.h>

// The provisioning job on SQLite and on a PostgreSQL server of the test's own: rows found by
// dev_eui whatever the sheet's order, claims that no two benches share, the already-programmed
// check across benches, an earlier report taken over once, and the export The Things Stack reads.
class JobStoreTest : public QObject {
    Q_OBJECT
private slots:
    // One server serves every test; a failure to start it stops the run here instead of failing
    // each postgresql row.
    void initTestCase();
    // Runs before every test function and every data row, so each gets a new temporary directory
    // for its sheets and SQLite job.
    void init();
    // Each `_data` that calls backends makes its test run once on SQLite and once on PostgreSQL.
    void rowsAreFoundByDevEui_data() { backends(); }
    void rowsAreFoundByDevEui();
    void otherCredentialsRefuseTheSheet_data() { backends(); }
    void otherCredentialsRefuseTheSheet();
    void claimsAreNeverShared_data() { backends(); }
    void claimsAreNeverShared();
    void claimLapsesAndFailureReturnsTheRow_data() { backends(); }
    void claimLapsesAndFailureReturnsTheRow();
    void refusedNodeLeavesTheRowPending_data() { backends(); }
    void refusedNodeLeavesTheRowPending();
    void readsSeeWhatAnotherBenchWrote_data();
    void readsSeeWhatAnotherBenchWrote();
    void countsPerStation_data() { backends(); }
    void countsPerStation();
    // These have no data rows: they run once, with an empty job location, which puts the job in
    // nodes.job.sqlite beside the sheet.
    void earlierReportIsTakenOnce();
    void earlierReportWithACutLineTakesNothing();
    void newerJobIsRefused_data() { backends(); }
    void newerJobIsRefused();
    void jobFileIsOwnerOnly_data();
    void jobFileIsOwnerOnly();
    void exportForTheThingsStack();
    void urls_data();
    void urls();

private:
    void backends();
    // A file in this test's temporary directory.
    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    // Writes `text` to the named file there and returns its path; a failed write stops the run
    // with qFatal.
    QString writeSheet(const QByteArray& text, const char* name = "nodes.csv") const;
    // A fresh job of the row's backend for this test.
    QString freshJob();
    // Any refusal stops the run, so tests that expect a refusal call batch_job::open themselves.
    OpenedBatch openBatch(const QByteArray& sheet, const QString& job);
    // Opens an existing job without a sheet, as another bench would.
    std::unique_ptr<JobStore> openJob(const QString& job);

    std::unique_ptr<PostgresServer> postgres_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Numbers the databases made on the server, so successive freshJob calls get job_1, job_2 and
    // so on.
    int databases_ = 0;
};

namespace {

// The semicolon-separated columns that every sheet from sheetOf starts with.
constexpr char kHeader[] =
    "dev_eui;join_eui;app_key;nwk_s_key;app_s_key;dev_addr;id;name;frequency_plan_id\n";

// Row n of a sheet: its dev_eui and keys end in n.
QByteArray sheetRow(int n, const char* appKeyEnd = nullptr) {
    // n as two uppercase hex digits: 2 gives "02", and 10 gives "a", then "0a", then "0A".
    const QByteArray end = QByteArray::number(n, 16).rightJustified(2, '0').toUpper();
    // Every credential column ends in the same two digits. appKeyEnd replaces only the app_key's
    // ending, which lets a test change one credential of an otherwise identical row.
    return "00112233445566" + end + ";70B3D57ED00006A2;00112233445566778899AABBCCDDEE" +
           (appKeyEnd ? QByteArray(appKeyEnd) : end) + ";000102030405060708090A0B0C0D0E" + end +
           ";A0112233445566778899AABBCCDDEE" + end + ";260000" + end + ";N-" +
           QByteArray::number(n) + ";Pump " + QByteArray::number(n) + ";EU_863_870\n";
}

// Rows follow the list's order, so tests can reorder, drop or add rows between openings.
QByteArray sheetOf(const QList<int>& rows) {
    QByteArray text = kHeader;
    for (int n : rows)
        text += sheetRow(n);
    return text;
}

// The dev_eui that sheetRow writes for n.
QString devEui(int n) {
    return QStringLiteral("00112233445566") +
           QString::number(n, 16).rightJustified(2, u'0').toUpper();
}

QStringList devEuis(const QList<JobRow>& rows) {
    QStringList euis;
    for (const JobRow& row : rows)
        euis << row.devEui;
    return euis;
}

// The rows, by dev_eui, with their states.
QStringList statesOf(JobStore& job) {
    const auto rows = job.rows();
    // A job that cannot be read stops the run, so the comparisons below always see rows.
    if (const auto* why = std::get_if<QString>(&rows))
        qFatal("the job could not be read: %s", qPrintable(*why));
    QStringList states;
    for (const JobRow& row : std::get<QList<JobRow>>(rows))
        states << row.devEui.right(2) + u' ' + row.stateText();
    return states;
}

// Any outcome other than a claim stops the run with its reason.
JobClaim claimed(const ClaimOutcome& outcome) {
    if (outcome.kind != ClaimOutcome::Kind::Claimed)
        qFatal("no claim: %s", qPrintable(outcome.why));
    return outcome.claim;
}

} // namespace

void JobStoreTest::initTestCase() {
    postgres_ = std::make_unique<PostgresServer>();
    QVERIFY2(postgres_->ok(), qPrintable(postgres_->error()));
}

void JobStoreTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
}

// A postgres column: false for the sqlite row and true for the postgresql row.
void JobStoreTest::backends() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

QString JobStoreTest::writeSheet(const QByteArray& text, const char* name) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("could not write %s", name);
    return file.fileName();
}

QString JobStoreTest::freshJob() {
    // QFETCH needs the current row's postgres column, so freshJob only works in tests whose
    // `_data` adds it.
    QFETCH(bool, postgres);
    if (!postgres)
        return path("nodes.job.sqlite");
    // The server outlives the tests, so each PostgreSQL job gets a database of its own.
    const QString url = postgres_->createDatabase(QStringLiteral("job_%1").arg(++databases_));
    if (url.isEmpty())
        qFatal("no database: %s", qPrintable(postgres_->error()));
    return url;
}

OpenedBatch JobStoreTest::openBatch(const QByteArray& sheet, const QString& job) {
    auto opened = batch_job::open({writeSheet(sheet), job, {}});
    if (const auto* why = std::get_if<QString>(&opened))
        qFatal("refused: %s", qPrintable(*why));
    return std::get<OpenedBatch>(std::move(opened));
}

std::unique_ptr<JobStore> JobStoreTest::openJob(const QString& job) {
    auto opened = batch_job::openJob(job);
    if (const auto* why = std::get_if<QString>(&opened))
        qFatal("refused: %s", qPrintable(*why));
    return std::get<std::unique_ptr<JobStore>>(std::move(opened));
}

void JobStoreTest::rowsAreFoundByDevEui() {
    const QString job = freshJob();
    {
        OpenedBatch batch = openBatch(sheetOf({1, 2, 3}), job);
        QVERIFY(batch.job->isNew());
        const JobClaim claim = claimed(batch.job->claimNext(QStringLiteral("bench-1")));
        QCOMPARE(claim.row.devEui, devEui(1));
        // finish returns a reason only when it fails, so each QVERIFY(!...finish(...)) checks that
        // it succeeded.
        QVERIFY(!batch.job->finish(claim, QStringLiteral("ok"), QStringLiteral("M")));
    }
    // The sheet again with row 1 deleted, the others swapped, and a new row in between: the
    // job's rows keep what they were.
    OpenedBatch batch = openBatch(sheetOf({3, 4, 2}), job);
    QVERIFY(!batch.job->isNew());
    // Row 1, gone from the new sheet, stays in the job with its result, and row 4 is added as
    // pending.
    QCOMPARE(statesOf(*batch.job),
             (QStringList{"01 ok", "02 pending", "04 pending", "03 pending"}));
    // Row 1 is done, so the next claim goes to row 2.
    QCOMPARE(claimed(batch.job->claimNext(QStringLiteral("bench-1"))).row.devEui, devEui(2));
    const auto programmedAs = batch.job->rowProgrammedAs(devEui(1));
    // A programmed row gives its row number; row 3, not programmed, gives nullopt.
    QCOMPARE(std::get<std::optional<int>>(programmedAs), std::optional<int>(1));
    QCOMPARE(std::get<std::optional<int>>(batch.job->rowProgrammedAs(devEui(3))), std::nullopt);
}

void JobStoreTest::otherCredentialsRefuseTheSheet() {
    const QString job = freshJob();
    openBatch(sheetOf({1, 2}), job);
    QByteArray changed = kHeader;
    // Row 2 comes back with an app_key ending in FF instead of 02, after a new row 5.
    changed += sheetRow(5) + sheetRow(2, "FF") + sheetRow(1);
    auto refused = batch_job::open({writeSheet(changed), job, {}});
    QVERIFY(std::holds_alternative<QString>(refused));
    const QString why = std::get<QString>(refused);
    QVERIFY2(why.contains(QStringLiteral("dev_eui %1 (row 2) is in the job with other "
                                         "credentials (app_key differs)")
                              .arg(devEui(2))),
             qPrintable(why));
    QVERIFY2(!why.contains(u"AABBCCDDEE"), qPrintable(why)); // no key in the message
    // Nothing of that sheet was taken: row 5 is not in the job.
    QCOMPARE(statesOf(*openJob(job)), (QStringList{"01 pending", "02 pending"}));
}

namespace {

// A bench on a thread of its own: claims rows until none is left, recording each.
class ClaimingBench : public QThread {
public:
    // The job is opened inside run, not here, so each store is made and used on the bench's own
    // thread.
    ClaimingBench(QString job, QString station)
        : job_(std::move(job)), station_(std::move(station)) {}
    // The test reads these only after wait has returned.
    QStringList claimed;
    QString error;

protected:
    void run() override {
        auto opened = batch_job::openJob(job_);
        if (auto* why = std::get_if<QString>(&opened)) {
            error = *why;
            return;
        }
        JobStore& job = *std::get<std::unique_ptr<JobStore>>(opened);
        // Runs until NoneLeft. Any other failed claim, or a finish that gives a reason, ends the
        // bench with that reason in error.
        for (;;) {
            const ClaimOutcome outcome = job.claimNext(station_);
            if (outcome.kind == ClaimOutcome::Kind::NoneLeft)
                return;
            if (outcome.kind != ClaimOutcome::Kind::Claimed) {
                error = outcome.why;
                return;
            }
            claimed << outcome.claim.row.devEui;
            if (const auto why = job.finish(outcome.claim, QStringLiteral("ok"), {})) {
                error = *why;
                return;
            }
        }
    }

private:
    QString job_;
    QString station_;
};

} // namespace

void JobStoreTest::claimsAreNeverShared() {
    const QString job = freshJob();
    QList<int> rows;
    for (int n = 1; n <= 200; ++n)
        rows << n;
    openBatch(sheetOf(rows), job);
    std::vector<std::unique_ptr<ClaimingBench>> benches;
    for (int b = 1; b <= 4; ++b)
        benches.push_back(std::make_unique<ClaimingBench>(job, QStringLiteral("bench-%1").arg(b)));
    for (auto& bench : benches)
        bench->start();
    QStringList all;
    for (auto& bench : benches) {
        // Each bench gets up to a minute.
        QVERIFY(bench->wait(60000));
        QVERIFY2(bench->error.isEmpty(), qPrintable(bench->error));
        all += bench->claimed;
    }
    // A row that no bench claimed would lower the first count; a row claimed twice would lower the
    // second.
    QCOMPARE(all.size(), 200);
    all.removeDuplicates();
    QCOMPARE(all.size(), 200);
    const auto counts = openJob(job)->counts();
    // The job itself records all 200 rows as ok.
    QCOMPARE(std::get<JobCounts>(counts).ok, 200);
}

void JobStoreTest::claimLapsesAndFailureReturnsTheRow() {
    const QString job = freshJob();
    openBatch(sheetOf({1, 2}), job);
    auto bench1 = openJob(job);
    auto bench2 = openJob(job);
    // bench-1 stops in the middle of row 1; its claim holds for a second.
    const JobClaim stale = claimed(bench1->claimNext(QStringLiteral("bench-1"), 1));
    QCOMPARE(stale.row.devEui, devEui(1));
    // bench-2's store sees the claim made through bench-1's store.
    QCOMPARE(statesOf(*bench2), (QStringList{"01 claimed by bench-1", "02 pending"}));
    const JobClaim second = claimed(bench2->claimNext(QStringLiteral("bench-2")));
    QCOMPARE(second.row.devEui, devEui(2));
    // While bench-1's claim holds, bench-2 finds nothing to claim, though row 1 is not done.
    QCOMPARE(bench2->claimNext(QStringLiteral("bench-2")).kind, ClaimOutcome::Kind::NoneLeft);
    // A failed attempt returns the row; a row asked for by name while another holds it is not
    // taken.
    QVERIFY(!bench2->finish(second, QStringLiteral("no reply"), {}));
    QCOMPARE(bench2->claim(devEui(1), QStringLiteral("bench-2")).kind, ClaimOutcome::Kind::Refused);
    // 1.2 seconds outlasts the one-second claim, so bench-1's claim on row 1 has lapsed.
    QTest::qWait(1200);
    // The lapsed row is offered before row 2, which failed.
    const JobClaim taken = claimed(bench2->claimNext(QStringLiteral("bench-2")));
    QCOMPARE(taken.row.devEui, devEui(1));
    QVERIFY(!bench2->finish(taken, QStringLiteral("ok"), QStringLiteral("M")));
    // bench-1 comes back late: its attempt is recorded, the row stays programmed.
    QVERIFY(!bench1->finish(stale, QStringLiteral("aborted"), {}));
    // bench-1's late "aborted" does not undo the row's ok, and row 2 keeps its failure reason.
    QCOMPARE(statesOf(*bench1), (QStringList{"01 ok", "02 failed: no reply"}));
    // A programmed row is refused even to a claim by name.
    QCOMPARE(bench1->claim(devEui(1), QStringLiteral("bench-1")).kind, ClaimOutcome::Kind::Refused);
}

void JobStoreTest::refusedNodeLeavesTheRowPending() {
    const QString job = freshJob();
    OpenedBatch batch = openBatch(sheetOf({1, 2}), job);
    JobStore& store = *batch.job;
    QVERIFY(!store.finish(claimed(store.claimNext(QStringLiteral("bench-1"))), QStringLiteral("ok"),
                          QStringLiteral("M")));
    // Node 1 is plugged in again: it is refused, and row 2, claimed for it, is free at once.
    const QString refusal = QStringLiteral("refused: this node was already programmed as row 1");
    const JobClaim offered = claimed(store.claimNext(QStringLiteral("bench-1")));
    QVERIFY(!store.refuseNode(offered, refusal, QStringLiteral("M")));
    // refuseNode puts row 2 back to pending instead of failed, and the counts agree.
    QCOMPARE(statesOf(store), (QStringList{"01 ok", "02 pending"}));
    const JobCounts counts = std::get<JobCounts>(store.counts());
    QCOMPARE(counts.pending, 1);
    QCOMPARE(counts.failed, 0);
    const JobClaim next = claimed(store.claimNext(QStringLiteral("bench-2")));
    QCOMPARE(next.row.devEui, devEui(2));
    // A row that failed before keeps its last result.
    QVERIFY(!store.finish(next, QStringLiteral("no reply"), {}));
    // Row 2 is refused after it had failed: its "no reply" stays.
    QVERIFY(!store.refuseNode(claimed(store.claimNext(QStringLiteral("bench-1"))), refusal, {}));
    QCOMPARE(statesOf(store), (QStringList{"01 ok", "02 failed: no reply"}));
}

void JobStoreTest::readsSeeWhatAnotherBenchWrote_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("firstRead");
    // Three kinds of first read for each backend: six rows.
    for (const bool postgres : {false, true}) {
        for (const char* read : {"changes", "counts", "programmed as"}) {
            QTest::addRow("%s, %s", postgres ? "postgresql" : "sqlite", read)
                << postgres << QString::fromLatin1(read);
        }
    }
}

void JobStoreTest::readsSeeWhatAnotherBenchWrote() {
    QFETCH(QString, firstRead);
    const QString job = freshJob();
    OpenedBatch batch = openBatch(sheetOf({1, 2, 3}), job);
    JobStore& window = *batch.job;
    // The window's poll, its counts, or the check of a node on its bench, before another bench
    // programs row 1.
    if (firstRead == u"changes")
        QVERIFY(std::holds_alternative<JobChanges>(window.changesSince(0)));
    else if (firstRead == u"counts")
        QVERIFY(std::holds_alternative<JobCounts>(window.counts()));
    else
        QVERIFY(std::holds_alternative<std::optional<int>>(window.rowProgrammedAs(devEui(2))));
    // A second store on the same job, acting as another bench.
    const std::unique_ptr<JobStore> other = openJob(job);
    QVERIFY(!other->finish(claimed(other->claimNext(QStringLiteral("bench-7"))),
                           QStringLiteral("ok"), QStringLiteral("M")));

    // The export and the labels take the row at once, and the next claim passes it by.
    QCOMPARE(devEuis(std::get<QList<JobRow>>(window.programmedRows())), QStringList{devEui(1)});
    QCOMPARE(std::get<std::optional<int>>(window.rowProgrammedAs(devEui(1))),
             std::optional<int>(1));
    QVERIFY(!other->finish(claimed(other->claimNext(QStringLiteral("bench-7"))),
                           QStringLiteral("ok"), QStringLiteral("M")));
    // The other bench has programmed rows 1 and 2, so the window's claim goes to row 3.
    QCOMPARE(claimed(window.claimNext(QStringLiteral("bench-1"))).row.devEui, devEui(3));
}

void JobStoreTest::countsPerStation() {
    const QString job = freshJob();
    OpenedBatch batch = openBatch(sheetOf({1, 2, 3, 4}), job);
    JobStore& store = *batch.job;
    const JobClaim first = claimed(store.claimNext(QStringLiteral("bench-1")));
    QVERIFY(!store.finish(first, QStringLiteral("garbled reply"), {}));
    const JobClaim again = claimed(store.claimNext(QStringLiteral("bench-2")));
    // Row 1 failed and is claimed again first, now by bench-2.
    QCOMPARE(again.row.devEui, first.row.devEui);
    QVERIFY(!store.finish(again, QStringLiteral("ok"), {}));
    const JobClaim second = claimed(store.claimNext(QStringLiteral("bench-1")));
    QVERIFY(!store.finish(second, QStringLiteral("mismatch app_key"), {}));
    // A failed row is the next to be tried; row 3 is taken by name and held.
    QCOMPARE(claimed(store.claim(devEui(3), QStringLiteral("bench-2"))).row.devEui, devEui(3));
    QCOMPARE(statesOf(store), (QStringList{"01 ok", "02 failed: mismatch app_key",
                                           "03 claimed by bench-2", "04 pending"}));
    const auto read = store.counts();
    QVERIFY(std::holds_alternative<JobCounts>(read));
    const JobCounts counts = std::get<JobCounts>(read);
    // A row that failed once and then went ok counts as ok.
    QCOMPARE(counts.ok, 1);
    QCOMPARE(counts.failed, 1);
    QCOMPARE(counts.claimed, 1);
    QCOMPARE(counts.pending, 1);
    // bench-1 failed rows 1 and 2, and bench-2 has the one ok; the held claim on row 3 counts in
    // neither.
    QCOMPARE(counts.stations.size(), 2);
    QCOMPARE(counts.stations[0].name, QStringLiteral("bench-1"));
    QCOMPARE(counts.stations[0].ok, 0);
    QCOMPARE(counts.stations[0].failed, 2);
    QCOMPARE(counts.stations[1].ok, 1);
    QCOMPARE(counts.stations[1].failed, 0);
}

void JobStoreTest::earlierReportIsTakenOnce() {
    // Written before the job existed; its row numbers no longer match the sheet.
    QFile report(path("nodes.report.csv"));
    QVERIFY(report.open(QIODevice::WriteOnly));
    // Row 7 carries dev_eui 2 as ok, row 1 carries dev_eui 1 as "no reply", and row 9 carries a
    // dev_eui that the sheet lacks.
    report.write("row;dev_eui;id;name;result;model;time\n"
                 "7;" +
                 devEui(2).toLatin1() +
                 ";N-2;Pump 2;ok;M;2024-03-05T09:07:02Z\n"
                 "1;" +
                 devEui(1).toLatin1() +
                 ";N-1;Pump 1;no reply;;2024-03-05T09:08:02Z\n"
                 "9;0011223344556699;N-9;Gone;ok;M;2024-03-05T09:09:02Z\n");
    report.close();
    // The report is looked up beside the sheet as nodes.report.csv, since no job location is
    // given.
    OpenedBatch batch = openBatch(sheetOf({1, 2, 3}), {});
    // Rows match by dev_eui, not by row number. A reported failure leaves its row pending, and the
    // report's unknown dev_eui is dropped.
    QCOMPARE(statesOf(*batch.job), (QStringList{"01 pending", "02 ok", "03 pending"}));
    const auto counts = std::get<JobCounts>(batch.job->counts());
    // Everything taken from the report counts under one station, kEarlierReportStation.
    QCOMPARE(counts.stations.size(), 1);
    QCOMPARE(counts.stations[0].name, QLatin1String(JobStore::kEarlierReportStation));

    // Only a job that is new takes a report over: one that exists keeps its own state.
    QTemporaryDir other;
    const QString sheet = other.filePath(QStringLiteral("nodes.csv"));
    // Only the sheet is copied to the other directory, so its first opening creates a job there
    // with no report beside it.
    QFile::copy(path("nodes.csv"), sheet);
    auto first = batch_job::open({sheet, {}, {}});
    QVERIFY(std::holds_alternative<OpenedBatch>(first));
    QFile::copy(path("nodes.report.csv"), other.filePath(QStringLiteral("nodes.report.csv")));
    // The report now lies beside the sheet, but the job already exists, so nothing is taken over.
    auto second = batch_job::open({sheet, {}, {}});
    QVERIFY(std::holds_alternative<OpenedBatch>(second));
    QCOMPARE(statesOf(*std::get<OpenedBatch>(second).job),
             (QStringList{"01 pending", "02 pending", "03 pending"}));
}

void JobStoreTest::earlierReportWithACutLineTakesNothing() {
    QFile report(path("nodes.report.csv"));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write("row;dev_eui;id;name;result;model;time\n"
                 "1;" +
                 devEui(1).toLatin1() +
                 ";N-1;Pump 1;ok;M;2024-03-05T09:07:02Z\n"
                 "2;" +
                 devEui(2).toLatin1() + ";N-2;Pump 2;ok;M;2024-03-05T09:0");
    report.close();
    auto refused = batch_job::open({writeSheet(sheetOf({1, 2})), {}, {}});
    QVERIFY(std::holds_alternative<QString>(refused));
    QVERIFY2(std::get<QString>(refused).contains(u"line 3 is cut short"),
             qPrintable(std::get<QString>(refused)));
    QVERIFY(std::get<QString>(refused).contains(u"nothing was taken into the job"));
    // The refusal creates no job file.
    QVERIFY(!QFile::exists(path("nodes.job.sqlite")));
}

void JobStoreTest::newerJobIsRefused() {
    const QString job = freshJob();
    {
        // Opening creates the job at the current schema; the block closes it before the raw edit.
        auto store = openJob(job);
        QVERIFY(store);
    }
    {
        // As a later version would leave it.
        const QString connection = QStringLiteral("raw");
        {
            QFETCH(bool, postgres);
            // A separately named connection edits the job directly. The inner block ends db before
            // removeDatabase, which needs the connection unused.
            QSqlDatabase db = QSqlDatabase::addDatabase(
                postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), connection);
            if (postgres) {
                // The PostgreSQL location comes from the URL that freshJob returned.
                const JobLocation where = std::get<JobLocation>(job_location::parse(job));
                db.setHostName(where.host);
                db.setPort(where.port);
                db.setUserName(where.user);
                db.setDatabaseName(where.database);
            } else {
                db.setDatabaseName(job);
            }
            QVERIFY(db.open());
            // Schema version 2, which openJob must refuse as newer than itself.
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("UPDATE tarvex_job SET value = '2' WHERE name = 'schema_version'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    auto refused = batch_job::openJob(job);
    QVERIFY(std::holds_alternative<QString>(refused));
    QVERIFY2(std::get<QString>(refused).contains(u"made by a newer tarvex (schema version 2"),
             qPrintable(std::get<QString>(refused)));
}

void JobStoreTest::jobFileIsOwnerOnly_data() {
    QTest::addColumn<int>("mask");
    // With umask 000, files keep whatever mode they ask for; with 022, the usual default. Both
    // must yield 0600.
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
}

void JobStoreTest::jobFileIsOwnerOnly() {
    QFETCH(int, mask);
    // umask returns the previous mask, which is put back before the mode checks.
    const mode_t before = umask(mode_t(mask));
    OpenedBatch batch = openBatch(sheetOf({1}), {});
    const JobClaim claim = claimed(batch.job->claimNext(QStringLiteral("b")));
    QVERIFY(!batch.job->finish(claim, QStringLiteral("ok"), {}));
    // The third member is false: an existing file is not written over, as exportForTheThingsStack
    // shows.
    const auto exported = node_export::write({path("export.csv"), batch.ownFiles, false},
                                             std::get<QList<JobRow>>(batch.job->programmedRows()));
    umask(before);
    // One programmed row was exported.
    QCOMPARE(std::get<int>(exported), 1);
    for (const char* name : {"nodes.job.sqlite", "nodes.job.sqlite-wal", "export.csv"}) {
        struct stat info {};
        // A file that is absent is skipped, not failed.
        if (stat(qPrintable(path(name)), &info) != 0)
            continue; // the journal goes when the job is closed
        // Only the permission bits are compared.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
}

void JobStoreTest::exportForTheThingsStack() {
    // The older names of two columns, and columns of the server's own carried through.
    QByteArray sheet = "id;dev_eui;app_eui;app_key;f_nwk_s_int_key;brand_id;name\n"
                       "N-1;0011223344556601;70B3D57ED00006A2;00112233445566778899AABBCCDDEE01;"
                       "000102030405060708090A0B0C0D0E01;acme;\"Pump; 1\"\n"
                       "N-2;0011223344556602;70B3D57ED00006A2;00112233445566778899AABBCCDDEE02;"
                       ";acme;Pump 2\n";
    // Only row N-1 is claimed and finished, so it is the one programmed row.
    OpenedBatch batch = openBatch(sheet, {});
    const JobClaim claim = claimed(batch.job->claimNext(QStringLiteral("b")));
    QVERIFY(!batch.job->finish(claim, QStringLiteral("ok"), {}));
    const auto rows = std::get<QList<JobRow>>(batch.job->programmedRows());
    QCOMPARE(devEuis(rows), QStringList{QStringLiteral("0011223344556601")});
    // The header's app_eui comes out as join_eui. brand_id and name carry through, and the name
    // holding a semicolon stays quoted.
    QCOMPARE(node_export::text(rows),
             QByteArray("id;dev_eui;join_eui;app_key;f_nwk_s_int_key;brand_id;name\n"
                        "N-1;0011223344556601;70B3D57ED00006A2;00112233445566778899AABBCCDDEE01;"
                        "000102030405060708090A0B0C0D0E01;acme;\"Pump; 1\"\n"));

    // Never over the batch's own files; over another only when asked.
    for (const QString& own : batch.ownFiles) {
        // Even when overwriting is allowed, each of the batch's own files is refused.
        const auto refused = node_export::write({own, batch.ownFiles, true}, rows);
        QVERIFY2(std::get<QString>(refused).contains(u"it is the batch's own file"),
                 qPrintable(std::get<QString>(refused)));
    }
    // An unrelated file that already exists.
    writeSheet("left from before", "old.csv");
    const auto kept = node_export::write({path("old.csv"), batch.ownFiles, false}, rows);
    QVERIFY(std::get<QString>(kept).contains(u"exists: not written over"));
    // With overwriting allowed it is written, and one row is reported.
    QCOMPARE(std::get<int>(node_export::write({path("old.csv"), batch.ownFiles, true}, rows)), 1);
}

void JobStoreTest::urls_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    // Host, port, user and database come from the URL.
    QTest::newRow("user, host and port") << "postgresql://tarvex@db.example:5433/batch"
                                         << ""
                                         << "db.example" << 5433 << "tarvex"
                                         << "batch";
    // Unset parts stay empty, and the port stays -1.
    QTest::newRow("user and host from libpq's places") << "postgresql:///batch"
                                                       << ""
                                                       << "" << -1 << ""
                                                       << "batch";
    // The host parameter gives a socket folder, and the postgres: scheme is read like postgresql:.
    QTest::newRow("Unix socket folder") << "postgres:///batch?host=/run/pg&port=5434"
                                        << ""
                                        << "/run/pg" << 5434 << ""
                                        << "batch";
    // A password is refused in the URL and as a parameter alike.
    QTest::newRow("password in the URL") << "postgresql://tarvex:secret@db/batch"
                                         << "never on the command line"
                                         << "" << -1 << ""
                                         << "";
    QTest::newRow("password as a parameter") << "postgresql:///batch?password=secret"
                                             << "never on the command line"
                                             << "" << -1 << ""
                                             << "";
    // A URL without a database is refused.
    QTest::newRow("no database") << "postgresql://db/"
                                 << "no database named"
                                 << "" << -1 << ""
                                 << "";
}

void JobStoreTest::urls() {
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const auto parsed = job_location::parse(text);
    if (!refusal.isEmpty()) {
        QVERIFY(std::holds_alternative<QString>(parsed));
        QVERIFY2(std::get<QString>(parsed).contains(refusal),
                 qPrintable(std::get<QString>(parsed)));
        // The refusal never repeats the password.
        QVERIFY(!std::get<QString>(parsed).contains(u"secret"));
        // Said back without its password.
        const auto opened = batch_job::openJob(text);
        QVERIFY(std::holds_alternative<QString>(opened));
        QVERIFY2(!std::get<QString>(opened).contains(u"secret"),
                 qPrintable(std::get<QString>(opened)));
        return;
    }
    QVERIFY(std::holds_alternative<JobLocation>(parsed));
    const JobLocation location = std::get<JobLocation>(parsed);
    // An accepted URL is always a PostgreSQL location here.
    QCOMPARE(location.kind, JobLocation::Kind::Postgres);
    QTEST(location.host, "host");
    QTEST(location.port, "port");
    QTEST(location.user, "user");
    QTEST(location.database, "database");
}

// A QCoreApplication is enough: no test needs a display.
QTEST_GUILESS_MAIN(JobStoreTest)
#include "tst_job_store.moc"
