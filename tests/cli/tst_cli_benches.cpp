#include "batch/batch_job.h"
#include "cli_process.h"
#include "devsim_process.h"
#include "postgres_server.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// Four benches as four tarvex-cli processes at once on one job of 200 rows, each programming
// simulated nodes one after another (a fresh simulated device for every node), on SQLite and on
// PostgreSQL; a fifth bench is killed in the middle of a node. Every row is programmed exactly
// once, no two nodes get one devEui, and job status and the export list exactly the ok rows.
class CliBenchesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fourBenchesOneJob_data();
    void fourBenchesOneJob();

private:
    std::unique_ptr<PostgresServer> postgres_;
};

namespace {

constexpr int kRows = 200;

QString devEuiOf(int row) {
    return QStringLiteral("0011223344") +
           QString::number(row, 16).rightJustified(6, u'0').toUpper();
}

QByteArray sheet() {
    QByteArray text = "dev_eui;join_eui;app_key;nwk_s_key;app_s_key;dev_addr;id\n";
    for (int row = 1; row <= kRows; ++row) {
        const QByteArray n = QByteArray::number(row, 16).rightJustified(6, '0').toUpper();
        text += devEuiOf(row).toLatin1() + ";70B3D57ED00006A2;00112233445566778899AABBCC" + n +
                ";000102030405060708090A0B0C" + n + ";A0112233445566778899AABBCC" + n + ";26" + n +
                ";N-" + QByteArray::number(row) + "\n";
    }
    return text;
}

// A bench: plugs in a fresh node, runs provision, takes the node out, again and again, until
// the job has nothing left for anybody.
class Bench : public QObject {
public:
    Bench(QString station, QStringList provision, std::function<bool()> allDone)
        : station_(std::move(station)), provision_(std::move(provision)),
          allDone_(std::move(allDone)) {
        connect(&cli_, &QProcess::finished, this, &Bench::nodeDone);
    }

    void start() { nextNode(); }
    bool finished() const { return finished_; }

    QStringList programmed; // the dev_eui of every node it programmed, verified
    QStringList failures;

private:
    void nextNode() {
        node_ = std::make_unique<DevsimProcess>();
        cli_.start(QStringLiteral(TARVEX_CLI_PATH),
                   QStringList{"--port", node_->path(), "--timeout", "2000"} + provision_ +
                       QStringList{"--station", station_});
    }

    void nodeDone(int exitCode, QProcess::ExitStatus status) {
        node_.reset();
        const QByteArray out = cli_.readAllStandardOutput();
        const QByteArray err = cli_.readAllStandardError();
        if (status == QProcess::NormalExit && exitCode == 0) {
            static const QRegularExpression kDevEui(QStringLiteral("^dev_eui: *([0-9A-F]{16})$"),
                                                    QRegularExpression::MultilineOption);
            programmed << kDevEui.match(QString::fromUtf8(out)).captured(1);
        } else if (status != QProcess::NormalExit || exitCode != 6) {
            failures << QStringLiteral("%1 exit %2: %3")
                            .arg(station_)
                            .arg(exitCode)
                            .arg(QString::fromUtf8(err));
        }
        // No row left to claim now: one held by a bench that stopped comes free when its claim
        // lapses.
        if (exitCode == 6 && allDone_()) {
            finished_ = true;
            return;
        }
        QTimer::singleShot(exitCode == 6 ? 300 : 0, this, &Bench::nextNode);
    }

    QString station_;
    QStringList provision_;
    std::function<bool()> allDone_;
    QProcess cli_;
    std::unique_ptr<DevsimProcess> node_;
    bool finished_ = false;
};

JobCounts countsOf(const QString& job) {
    auto opened = batch_job::openJob(job);
    if (auto* why = std::get_if<QString>(&opened))
        qFatal("%s", qPrintable(*why));
    const auto counts = std::get<std::unique_ptr<JobStore>>(opened)->counts();
    if (auto* why = std::get_if<QString>(&counts))
        qFatal("%s", qPrintable(*why));
    return std::get<JobCounts>(counts);
}

} // namespace

void CliBenchesTest::initTestCase() {
    postgres_ = std::make_unique<PostgresServer>();
    QVERIFY2(postgres_->ok(), qPrintable(postgres_->error()));
}

void CliBenchesTest::fourBenchesOneJob_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void CliBenchesTest::fourBenchesOneJob() {
    QFETCH(bool, postgres);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("nodes.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sheet());
    file.close();
    const QString job = postgres ? postgres_->createDatabase(QStringLiteral("benches"))
                                 : dir.filePath(QStringLiteral("nodes.job.sqlite"));
    QVERIFY(!job.isEmpty());
    const QStringList provision{"provision", "--csv", csv, "--job", job};

    // A bench that is killed in the middle of a node: the node answers slowly, and the bench's
    // claim lapses after two seconds.
    {
        DevsimProcess slowNode({"--delay", "300"});
        QProcess killed;
        killed.start(QStringLiteral(TARVEX_CLI_PATH),
                     QStringList{"--port", slowNode.path()} + provision +
                         QStringList{"--station", "killed", "--claim-lapse", "2"});
        QTRY_VERIFY_WITH_TIMEOUT(countsOf(job).claimed == 1, 20000);
        killed.kill();
        QVERIFY(killed.waitForFinished(5000));
    }
    const auto allDone = [&job] { return countsOf(job).ok == kRows; };
    std::vector<std::unique_ptr<Bench>> benches;
    for (int b = 1; b <= 4; ++b)
        benches.push_back(
            std::make_unique<Bench>(QStringLiteral("bench-%1").arg(b), provision, allDone));
    for (auto& bench : benches)
        bench->start();
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(benches.begin(), benches.end(),
                                         [](const auto& bench) { return bench->finished(); }),
                             400000);

    QStringList programmed;
    for (const auto& bench : benches) {
        QVERIFY2(bench->failures.isEmpty(), qPrintable(bench->failures.join(u'\n')));
        programmed += bench->programmed;
    }
    // Every row exactly once, and no devEui on two nodes.
    QCOMPARE(programmed.size(), kRows);
    QCOMPARE(QSet<QString>(programmed.begin(), programmed.end()).size(), kRows);
    QVERIFY(programmed.contains(devEuiOf(1))); // the row the killed bench held

    const CliRun status = runCli({"job", "status", "--job", job, "--json"});
    QCOMPARE(status.exitCode, 0);
    QVERIFY2(status.out.startsWith("{\"pending\": 0, \"claimed\": 0, \"ok\": 200, \"failed\": 0, "
                                   "\"stations\": {"),
             status.out.constData());
    QVERIFY2(status.out.contains("\"killed\": {\"ok\": 0, \"failed\": 0}"), status.out.constData());

    const QString exported = dir.filePath(QStringLiteral("export.csv"));
    QCOMPARE(runCli({"provision", "--csv", csv, "--job", job, "--export", exported}).exitCode, 0);
    QFile exportFile(exported);
    QVERIFY(exportFile.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = exportFile.readAll().trimmed().split('\n');
    QCOMPARE(lines.takeFirst(),
             QByteArray("dev_eui;join_eui;app_key;f_nwk_s_int_key;app_s_key;dev_addr;id"));
    QStringList exportedEuis;
    for (const QByteArray& line : lines)
        exportedEuis << QString::fromLatin1(line.split(';').first());
    std::sort(exportedEuis.begin(), exportedEuis.end());
    std::sort(programmed.begin(), programmed.end());
    QCOMPARE(exportedEuis, programmed);
}

QTEST_GUILESS_MAIN(CliBenchesTest)
#include "tst_cli_benches.moc"
