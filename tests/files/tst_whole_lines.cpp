#include "files/whole_lines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// A line appended to a log is in the file whole or not at all: a write cut short by a file-size
// limit (as by a full disk) leaves the file as it was, and a file that ends in a cut line gets a
// line end before the next line, so that nothing read back is a line cut short.
class WholeLinesTest : public QObject {
    Q_OBJECT
private slots:
    void lineCutShortIsTakenBack();
    void cutLastLineIsEndedFirst();
};

void WholeLinesTest::lineCutShortIsTakenBack() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("report.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    QVERIFY(!whole_lines::append(file, "row;result\n"));
    const qint64 before = file.size();

    // Room for a few bytes more, not for the line: the write stops part way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
    const rlimit tight{rlim_t(before + 5), limit.rlim_max};
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    const auto failure = whole_lines::append(file, "1;ok, and more than five bytes\n");
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    std::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(failure);
    QVERIFY2(failure->contains(u"could not be written"), qPrintable(*failure));
    QCOMPARE(file.size(), before);
    QVERIFY(!whole_lines::append(file, "2;ok\n"));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("row;result\n2;ok\n"));
}

void WholeLinesTest::cutLastLineIsEndedFirst() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("report.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("row;result\n1;o");
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    QVERIFY(!whole_lines::endLastLine(file));
    QVERIFY(!whole_lines::endLastLine(file)); // once only
    QVERIFY(!whole_lines::append(file, "2;ok\n"));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("row;result\n1;o\n2;ok\n"));
}

QTEST_APPLESS_MAIN(WholeLinesTest)
#include "tst_whole_lines.moc"
