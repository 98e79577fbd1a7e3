#include "devsim_program.h"
#include "window_driver.h"

#include <QComboBox>
#include <QTest>

// A device that answers "Read Status" 1,100 ms late, after the 1,000 ms time-out, with "Get"
// clicked at once after it: the late status must not be taken for Get's answer. After a
// time-out the window waits for the line to fall quiet before it asks the same device again.
class LateReplyTest : public QObject {
    Q_OBJECT
private slots:
    void lateReplyAnswersNothing_data();
    void lateReplyAnswersNothing();
};

void LateReplyTest::lateReplyAnswersNothing_data() {
    QTest::addColumn<bool>("overTcp");
    QTest::newRow("serial line") << false;
    QTest::newRow("tcp:// gateway") << true;
}

void LateReplyTest::lateReplyAnswersNothing() {
    QFETCH(bool, overTcp);
    // Every reply takes 150 ms, the status 1,100 ms: asked at once after the time-out, Get's
    // answer would come after the late status, which would be taken for it (status 0000 names
    // no model).
    DevsimProgram device({"--delay", "150", "--late", "0003:1100", "--tcp", "0"});
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;
    if (overTcp)
        driver.get<QComboBox>(QStringLiteral("Combo9"))
            ->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(device.tcpPort()));
    driver.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.portOpen(), 3000);
    driver.setText(QStringLiteral("Text3"), QStringLiteral("-"));

    driver.click(QStringLiteral("Command56")); // Read Status, answered too late
    driver.click(QStringLiteral("Command54")); // Get, at once
    QTRY_VERIFY_WITH_TIMEOUT(driver.receivedLines() == 2, 5000);
    QCOMPARE(driver.text(QStringLiteral("Text54")),
             QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    QCOMPARE(driver.text(QStringLiteral("Text3")), QStringLiteral("-")); // nothing decoded there
    // The late status reply was logged, then Get's request went out, then its answer came.
    const QStringList lines = driver.historyLines();
    QVERIFY2(loggedHex(lines.value(0)).startsWith(u"0103020A05"), qPrintable(lines.join(u'\n')));
    QVERIFY2(loggedHex(lines.value(1)).startsWith(u"01030002"), qPrintable(lines.join(u'\n')));
    QVERIFY2(loggedHex(lines.value(2)).startsWith(u"01030200"), qPrintable(lines.join(u'\n')));
}

QTEST_MAIN(LateReplyTest)
#include "tst_late_reply.moc"
