#include <QProcess>
#include <QTest>

// Every program states the one version set in CMake, without a display or a device: the window
// answers before it would need one.
class ProgramVersionsTest : public QObject {
    Q_OBJECT
private slots:
    void eachProgramStatesTheVersion_data();
    void eachProgramStatesTheVersion();
};

void ProgramVersionsTest::eachProgramStatesTheVersion_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("window") << QStringLiteral(TARVEX_WINDOW_PATH)
                            << QByteArray("tarvex " TARVEX_PROJECT_VERSION);
    QTest::newRow("command line") << QStringLiteral(TARVEX_CLI_PATH)
                                  << QByteArray("tarvex-cli " TARVEX_PROJECT_VERSION);
#ifdef TARVEX_DEVSIM_PATH
    QTest::newRow("simulated device") << QStringLiteral(TARVEX_DEVSIM_PATH)
                                      << QByteArray("tarvex-devsim " TARVEX_PROJECT_VERSION);
#endif
}

void ProgramVersionsTest::eachProgramStatesTheVersion() {
    QFETCH(QString, program);
    QFETCH(QByteArray, said);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(display));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(program, {QStringLiteral("--version")});
    QVERIFY2(run.waitForFinished(30000), qPrintable(run.errorString()));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput().trimmed(), said);
    QCOMPARE(run.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(ProgramVersionsTest)
#include "tst_program_versions.moc"
