/*
 * Checks that the three key boxes (Text26, Text27, Text28) are filled from the file named by
 * TARVEX_KEYS_FILE, start masked while the identifier boxes do not, and show masked bytes in the
 * history lines unless Check8 has shown them. The key-file tests point the variable at a file just
 * before building WindowDriver and restore it straight after, so the boxes must be filled while
 * the window is built. The log test runs once hidden and once shown against a FakeNode on a
 * loopback port. In each run it writes the key and reads it back.
 */
#include "connected_window.h"
#include "fake_node.h"
#include "window_driver.h"

#include <QTemporaryFile>
#include <QTest>
#include <memory>

// The appKey, nwkSKey and appSKey are secrets: they start from a key file, show masked until the
// technician asks to see them, and stay out of the traffic log while hidden.
class KeySecretsTest : public QObject {
    Q_OBJECT
private slots:
    void keysComeFromTheKeyFile();
    void withoutAKeyFileTheKeyBoxesStartEmpty();
    void keyBoxesAreMaskedUntilShown();
    void hiddenKeysAreMaskedInTheLog_data();
    void hiddenKeysAreMaskedInTheLog();

private:
    // No port of this machine is listed, and none is opened.
    ComEnvironment environment_{{{1, QStringLiteral("/nonexistent/tarvex-key-secrets")}}};
};

void KeySecretsTest::keysComeFromTheKeyFile() {
    // The variable is saved and put back once the driver exists, so later tests in this run see
    // the value they started with.
    const QByteArray shipped = qgetenv("TARVEX_KEYS_FILE");
    QTemporaryFile file;
    QVERIFY(file.open());
    // Only appKey and nwkSKey are given, so the appSKey box Text28 stays empty and its counter
    // Label47 reads 0.
    file.write("[keys]\nappKey=00112233\nnwkSKey=44556677\n");
    file.close();
    qputenv("TARVEX_KEYS_FILE", file.fileName().toLocal8Bit());
    WindowDriver driver;
    qputenv("TARVEX_KEYS_FILE", shipped);
    QCOMPARE(driver.text(QStringLiteral("Text26")), QStringLiteral("00112233"));
    // Label45 counts the characters of Text26: "00112233" has 8.
    QCOMPARE(driver.text(QStringLiteral("Label45")), QStringLiteral("8"));
    QCOMPARE(driver.text(QStringLiteral("Text27")), QStringLiteral("44556677"));
    QCOMPARE(driver.text(QStringLiteral("Text28")), QString());
    QCOMPARE(driver.text(QStringLiteral("Label47")), QStringLiteral("0"));
    // The identifiers are not secrets and stay in the program.
    QCOMPARE(driver.text(QStringLiteral("Text24")), QStringLiteral("71097332FD489259"));
}

void KeySecretsTest::withoutAKeyFileTheKeyBoxesStartEmpty() {
    const QByteArray shipped = qgetenv("TARVEX_KEYS_FILE");
    // With a path that does not exist, all three boxes stay empty, their counters read 0, and the
    // status bar says "No key file".
    qputenv("TARVEX_KEYS_FILE", "/nonexistent/tarvex-keys.ini");
    WindowDriver driver;
    qputenv("TARVEX_KEYS_FILE", shipped);
    for (const char* box : {"Text26", "Text27", "Text28"})
        QCOMPARE(driver.text(QString::fromLatin1(box)), QString());
    for (const char* counter : {"Label45", "Label46", "Label47"})
        QCOMPARE(driver.text(QString::fromLatin1(counter)), QStringLiteral("0"));
    QVERIFY2(driver.status().contains(u"No key file"), qPrintable(driver.status()));
}

void KeySecretsTest::keyBoxesAreMaskedUntilShown() {
    WindowDriver driver;
    for (const char* box : {"Text26", "Text27", "Text28"})
        QCOMPARE(driver.get<QLineEdit>(QString::fromLatin1(box))->echoMode(), QLineEdit::Password);
    for (const char* box : {"Text24", "Text25", "Text29"})
        QCOMPARE(driver.get<QLineEdit>(QString::fromLatin1(box))->echoMode(), QLineEdit::Normal);
    // The counter follows typed text as well, masked or not: "ABC" gives 3.
    driver.setText(QStringLiteral("Text26"), QStringLiteral("ABC"));
    QCOMPARE(driver.text(QStringLiteral("Label45")), QStringLiteral("3"));

    // One click of Check8 unmasks all three key boxes; a second click masks them again, checked
    // here on Text27.
    driver.click(QStringLiteral("Check8"));
    for (const char* box : {"Text26", "Text27", "Text28"})
        QCOMPARE(driver.get<QLineEdit>(QString::fromLatin1(box))->echoMode(), QLineEdit::Normal);
    driver.click(QStringLiteral("Check8"));
    QCOMPARE(driver.get<QLineEdit>(QStringLiteral("Text27"))->echoMode(), QLineEdit::Password);
}

void KeySecretsTest::hiddenKeysAreMaskedInTheLog_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("keys hidden") << false;
    QTest::newRow("keys shown") << true;
}

void KeySecretsTest::hiddenKeysAreMaskedInTheLog() {
    QFETCH(bool, shown);
    LoopbackWindow window;
    WindowDriver& driver = window.driver;
    QVERIFY(driver.portOpen());
    if (shown)
        driver.click(QStringLiteral("Check8"));
    FakeNode node(window.peer);
    // A history line carries its bytes after the first double space, one space-separated group per
    // byte, so groups can be counted and sliced by byte position.
    auto groups = [](const QString& line) {
        return line.mid(line.indexOf(QStringLiteral("  ")) + 2).split(u' ');
    };
    // The 16-byte key, 32 hex digits, that the write sends and the read brings back from the node.
    const QString key = QStringLiteral("5A1C3E7790B24D6F8E0A13C5B7D92F46");

    // A key write: the header shows, the sixteen key bytes do not.
    driver.click(QStringLiteral("Command26"));
    // Before the node answers, Text5 holds the outgoing frame: shown, it contains the key's last
    // byte "46"; hidden, that byte reads "**".
    QVERIFY(
        driver.text(QStringLiteral("Text5")).contains(shown ? key.right(2) : QStringLiteral("**")));
    node.serveOne();
    QVERIFY(driver.waitForReceivedLines(1));
    // Index 1 is the sent write, because the node's answer came in after it and sits at index 0.
    const QStringList write = groups(driver.historyLines()[1]);
    // The 24 groups are six checked header groups, two more, and sixteen key bytes from group 8
    // on; when hidden, each key byte becomes "**", which gives 32 asterisks in all.
    QCOMPARE(write.size(), 24);
    QCOMPARE(write.mid(0, 6).join(QString()), QStringLiteral("010602100010"));
    const QString payload = write.mid(8).join(QString());
    QCOMPARE(payload, shown ? key : QString(32, u'*'));

    // A key read: the node's data bytes do not show, the reply's header and CRC do.
    driver.click(QStringLiteral("Command25"));
    node.serveOne();
    QVERIFY(driver.waitForReceivedLines(2));
    // Index 0 is now the read's reply, whose two CRC groups stay readable even when its data
    // groups are masked.
    const QStringList read = groups(driver.historyLines()[0]);
    QCOMPARE(read.size(), 25); // 7 header bytes, 16 data bytes, 2 CRC bytes
    QCOMPARE(read.mid(0, 7).join(QString()), QStringLiteral("01031402100010"));
    QCOMPARE(read.mid(7, 16).join(QString()), shown ? key : QString(32, u'*'));
    QVERIFY(read[23] != QStringLiteral("**") && read[24] != QStringLiteral("**"));
    // Masking touches only the log: the decoded key reaches Text26 in both rows.
    QTRY_COMPARE(driver.text(QStringLiteral("Text26")), key);
    // Text1 holds no key digits while the keys are hidden, and no mask while they are shown.
    QVERIFY(
        !driver.text(QStringLiteral("Text1")).contains(shown ? QStringLiteral("**") : key.left(8)));
}

QTEST_MAIN(KeySecretsTest)
#include "tst_key_secrets.moc"
