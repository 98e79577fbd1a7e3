#include "devsim_process.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The programs' memory holds LoRaWAN keys: neither the window nor tarvex-cli may leave it in a
// core dump. Both turn core dumps off as they start.
class NoCoreDumpsTest : public QObject {
    Q_OBJECT
private slots:
    void programsWriteNoCoreDump_data();
    void programsWriteNoCoreDump();
};

namespace {

// "Max core file size  0  0  bytes" of /proc/PID/limits: the soft and hard limits.
QString coreLimitOf(qint64 pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression kCore(QStringLiteral("^Max core file size\\s+(\\S+)\\s+(\\S+)"),
                                          QRegularExpression::MultilineOption);
    const auto match = kCore.match(QString::fromLatin1(limits.readAll()));
    return match.hasMatch() ? match.captured(1) + u' ' + match.captured(2) : QString();
}

} // namespace

void NoCoreDumpsTest::programsWriteNoCoreDump_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("window");
    QTest::newRow("tarvex-cli") << QStringLiteral(TARVEX_CLI_PATH) << false;
    QTest::newRow("tarvex") << QStringLiteral(TARVEX_WINDOW_PATH) << true;
}

void NoCoreDumpsTest::programsWriteNoCoreDump() {
    QFETCH(QString, program);
    QFETCH(bool, window);
    // A node that never answers keeps tarvex-cli waiting while it is looked at.
    DevsimProcess node({"--silent"});
    QProcess running;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TARVEX_COM1"), node.path());
    running.setProcessEnvironment(environment);
    running.start(program,
                  window ? QStringList{}
                         : QStringList{"--port", node.path(), "--timeout", "20000", "identify"});
    QVERIFY(running.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(coreLimitOf(running.processId()), QStringLiteral("0 0"), 10000);
    running.kill();
    running.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(NoCoreDumpsTest)
#include "tst_no_core_dumps.moc"
