#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

// Each program's manual page, as the package installs it: it renders without a warning, states
// the version, and describes every option that the program's own --help names, so that an
// option added to one is not left out of the other.
class ManualPagesTest : public QObject {
    Q_OBJECT
private slots:
    void pageMatchesTheProgram_data();
    void pageMatchesTheProgram();
};

namespace {

// The long options that a text names, "--new-id" from "--new-id HEX".
QSet<QString> longOptions(const QString& text) {
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*"));
    QSet<QString> names;
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        names.insert(match.captured());
    return names;
}

// The page's source as a reader sees its words: roff's escaped hyphens plain, its font changes
// gone.
QString plainSource(QByteArray source) {
    source.replace("\\-", "-");
    static const QRegularExpression fontChange(QStringLiteral("\\\\f[BIRP]"));
    return QString::fromUtf8(source).remove(fontChange);
}

} // namespace

void ManualPagesTest::pageMatchesTheProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::newRow("window") << QStringLiteral(TARVEX_WINDOW_PATH)
                            << QStringLiteral(TARVEX_MANUAL_DIR "/tarvex.1");
    QTest::newRow("command line") << QStringLiteral(TARVEX_CLI_PATH)
                                  << QStringLiteral(TARVEX_MANUAL_DIR "/tarvex-cli.1");
#ifdef TARVEX_DEVSIM_PATH
    QTest::newRow("simulated device") << QStringLiteral(TARVEX_DEVSIM_PATH)
                                      << QStringLiteral(TARVEX_MANUAL_DIR "/tarvex-devsim.1");
#endif
}

void ManualPagesTest::pageMatchesTheProgram() {
    QFETCH(QString, program);
    QFETCH(QString, page);
    QFile file(page);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
    const QString source = plainSource(file.readAll());
    QVERIFY2(source.contains(QStringLiteral("\"Tarvex_002 " TARVEX_PROJECT_VERSION "\"")),
             "the page's title line states the version");

    QProcess help;
    help.start(program, {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(30000));
    QCOMPARE(help.exitCode(), 0);
    const QSet<QString> options = longOptions(QString::fromUtf8(help.readAllStandardOutput()));
    QVERIFY(options.contains(QStringLiteral("--version")));
    QStringList missing = (options - longOptions(source)).values();
    missing.sort();
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not in the page: ") + missing.join(u", ")));

    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        QSKIP("groff (groff-base) renders the pages and is not installed");
    QProcess render;
    render.start(groff,
                 {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), page});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    QCOMPARE(render.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(ManualPagesTest)
#include "tst_manual_pages.moc"
