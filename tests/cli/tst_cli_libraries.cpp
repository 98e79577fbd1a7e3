#include <QProcess>
#include <QTest>

// tarvex-cli runs where no display is: it links the core, and QtGui only for drawing labels
// (offscreen), never the widgets.
class CliLibrariesTest : public QObject {
    Q_OBJECT
private slots:
    void linksNoWidgets();
};

void CliLibrariesTest::linksNoWidgets() {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TARVEX_CLI_PATH)});
    QVERIFY(ldd.waitForFinished(30000));
    QCOMPARE(ldd.exitCode(), 0);
    const QByteArray libraries = ldd.readAllStandardOutput();
    QVERIFY2(libraries.contains("libQt6Core"), libraries.constData()); // ldd listed something
    QVERIFY2(!libraries.contains("libQt6Widgets"), libraries.constData());
}

QTEST_APPLESS_MAIN(CliLibrariesTest)
#include "tst_cli_libraries.moc"
