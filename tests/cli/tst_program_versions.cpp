#include <QProcess>
#include <QTest>

// Every program states the one version set in CMake, without a display or a device: the window
// answers before it would need one.
class ProgramVersionsTest : public QObject {
    Q_OBJECT
private slots:
    void eachProgramStatesTheVersion_data();
    void eachProgramStatesTheVersion();
    void windowTellsItsOptionsAndEnvironment();
};

namespace {

// The environment without a display, nor a platform that would stand in for one.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(display));
    return environment;
}

} // namespace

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
    QProcess run;
    run.setProcessEnvironment(withoutDisplay());
    run.start(program, {QStringLiteral("--version")});
    QVERIFY2(run.waitForFinished(30000), qPrintable(run.errorString()));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput().trimmed(), said);
    QCOMPARE(run.readAllStandardError(), QByteArray());
}

// The window's --help, like its --version, needs no display: it names the options and every
// variable that the program reads, the logging category among them.
void ProgramVersionsTest::windowTellsItsOptionsAndEnvironment() {
    QProcess run;
    run.setProcessEnvironment(withoutDisplay());
    run.start(QStringLiteral(TARVEX_WINDOW_PATH), {QStringLiteral("--help")});
    QVERIFY2(run.waitForFinished(30000), qPrintable(run.errorString()));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    const QByteArray help = run.readAllStandardOutput();
    QVERIFY2(help.startsWith("Usage: tarvex "), help.constData());
    for (const char* named : {"--help", "--version", "TARVEX_COM1 .. TARVEX_COM9",
                              "TARVEX_KEYS_FILE", "QT_LOGGING_RULES", "tarvex.serial.debug=true"})
        QVERIFY2(help.contains(named), named);
    QCOMPARE(run.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(ProgramVersionsTest)
#include "tst_program_versions.moc"
