/*
 * Drives TrafficHistory only through its public calls: append, with or without a position and a
 * key span; saveTo, which returns an error text that is empty on success; and droppedLines. Each
 * test fills a history, saves it into a QTemporaryDir, and checks either the exact bytes or the
 * mode of the saved file, reading files back through saved(). TMPDIR and the umask are
 * process-wide, so each is set just around the steps that need it and then restored.
 */
#include "window/views/traffic_history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The window's whole traffic history: it waits in a temporary file that never has a name, keeps
// the newest lines within its bound (and says what it dropped), shows key bytes only when saved
// while the keys are shown, and is saved to a file that is its owner's alone from the start.
class TrafficHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void spoolHasNoName();
    void keysAreMaskedAtSaving_data();
    void keysAreMaskedAtSaving();
    void oldestLinesGoBeyondTheBound();
    void savedLogIsTheOwnersAlone_data();
    void savedLogIsTheOwnersAlone();
};

namespace {

// A key reply's line: "<time> receive  01 03 14 02 10 00 10 <16 key bytes> 98 DD".
const QString kHead = QStringLiteral("2025/02/01 09:05:03 receive ");
// The hex bytes start at kHead.size() + 1, after the doubled space, and 7 bytes come before the 16
// key bytes; the append calls pass exactly that position and the {7, 16} span.
const QString kKeyLine =
    kHead + QStringLiteral(" 01 03 14 02 10 00 10 2B 7E 15 16 28 AE D2 A6 AB F7 15 88 09 CF 4F 3C "
                           "98 DD");

// Returns the exact bytes written, so a failed save or an unreadable file stops the whole test run
// through qFatal rather than letting a later comparison fail with less to go on.
QByteArray saved(TrafficHistory& history, const QString& path, bool showKeys) {
    const QString why = history.saveTo(path, showKeys);
    if (!why.isEmpty())
        qFatal("not saved: %s", qPrintable(why));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("not readable");
    return file.readAll();
}

// Keeps only the permission bits, so 0600 can be compared directly. A failed stat gives 0, which
// fails the comparison instead of reading an unset mode.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return stat(qPrintable(path), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

void TrafficHistoryTest::spoolHasNoName() {
    QTemporaryDir temporary;
    const QByteArray before = qgetenv("TMPDIR");
    // Points TMPDIR at an empty directory of its own, so any named file that the history puts in
    // the temporary location shows up in the listing below.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    {
        TrafficHistory history;
        history.append(kKeyLine, kHead.size() + 1, {7, 16});
        // The saved log goes to another directory, so that the file saved on purpose does not
        // count as a name left behind.
        QTemporaryDir elsewhere;
        saved(history, elsewhere.filePath(QStringLiteral("log.txt")), false);
        // Neither logging nor saving left a name behind where a crash would leave the file.
        QCOMPARE(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // Restores the caller's TMPDIR only after the history in the block above has been destroyed.
    qputenv("TMPDIR", before);
}

void TrafficHistoryTest::keysAreMaskedAtSaving_data() {
    QTest::addColumn<bool>("showKeys");
    QTest::addColumn<QString>("keyBytes");
    QTest::newRow("saved while the keys are hidden")
        << false << QString(QStringLiteral("** ").repeated(16)).trimmed();
    QTest::newRow("saved while the keys are shown")
        << true << QStringLiteral("2B 7E 15 16 28 AE D2 A6 AB F7 15 88 09 CF 4F 3C");
}

void TrafficHistoryTest::keysAreMaskedAtSaving() {
    QFETCH(bool, showKeys);
    QFETCH(QString, keyBytes);
    TrafficHistory history;
    // A line appended without a key span must come out unchanged in both rows.
    history.append(kHead + QStringLiteral(" 01 03 00 02 00 01 25 CA"));
    history.append(kKeyLine, kHead.size() + 1, {7, 16});
    QTemporaryDir dir;
    const QByteArray text = saved(history, dir.filePath(QStringLiteral("log.txt")), showKeys);
    // Each saved line ends in a newline, and the comparison covers the whole file, including the
    // plain line before the key line.
    QCOMPARE(text,
             (kHead + QStringLiteral(" 01 03 00 02 00 01 25 CA\n") + kHead +
              QStringLiteral(" 01 03 14 02 10 00 10 ") + keyBytes + QStringLiteral(" 98 DD\n"))
                 .toUtf8());
}

void TrafficHistoryTest::oldestLinesGoBeyondTheBound() {
    constexpr qint64 kBound = 64 * 1024;
    TrafficHistory history(kBound);
    const int lines = 4000; // about 200 KB
    for (int n = 0; n < lines; ++n)
        history.append(QStringLiteral("line %1 ").arg(n, 6, 10, QLatin1Char('0')) +
                       QString(40, u'x'));
    QVERIFY(history.droppedLines() > 0);
    QTemporaryDir dir;
    const QByteArray text = saved(history, dir.filePath(QStringLiteral("log.txt")), false);
    // The extra 1024 bytes leave room for the notice line at the top.
    QVERIFY(text.size() <= kBound + 1024);
    QVERIFY2(text.startsWith(QStringLiteral("(the %1 oldest lines are not in this file")
                                 .arg(history.droppedLines())
                                 .toUtf8()),
             text.left(120).constData());
    // The newest line, number 3999, must be the last one kept.
    QVERIFY(
        text.endsWith(QStringLiteral("line %1 ").arg(lines - 1, 6, 10, QLatin1Char('0')).toUtf8() +
                      QByteArray(40, 'x') + '\n'));
}

void TrafficHistoryTest::savedLogIsTheOwnersAlone_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("existing");
    // With umask 000, a plain create would give 0666; the third row starts from a file already at
    // 0644.
    QTest::newRow("umask 000, a new file") << 0 << false;
    QTest::newRow("umask 022, a new file") << 022 << false;
    QTest::newRow("umask 000, a file readable by all before") << 0 << true;
}

void TrafficHistoryTest::savedLogIsTheOwnersAlone() {
    QFETCH(int, mask);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    if (existing) {
        QFile before(path);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("an older log\n");
        before.close();
        QVERIFY(before.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    TrafficHistory history;
    history.append(kKeyLine, kHead.size() + 1, {7, 16});
    // The umask is changed only for the save and restored at once, before any check can return
    // early.
    const mode_t before = umask(mode_t(mask));
    const QString why = history.saveTo(path, true);
    umask(before);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(modeOf(path), mode_t(0600));
}

QTEST_GUILESS_MAIN(TrafficHistoryTest)
#include "tst_traffic_history.moc"
