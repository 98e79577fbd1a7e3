/*
 * Starts the window, connects with the chosen settings and lets it close, then starts it again
 * with the store kept (Start::AsLeft) and compares what the controls show. Only a successful
 * connect writes to the store, and it writes the values the port opened with. A typed device path
 * comes back only while that path still exists.
 */
#include "pty_peer.h"
#include "window_driver.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// What the window remembers between runs lives in the user's settings store (each test has its
// own folder for it); the names are those the program sets at start.
class RememberedConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartShowsTheDefaults();
    void secondStartShowsWhatTheFirstConnectedWith_data();
    void secondStartShowsWhatTheFirstConnectedWith();
    void nothingIsRememberedWithoutAConnect();
    void typedDevicePathIsRememberedWhileItIsThere();
};

// The same organisation and application names as the program, so the window and a bare QSettings()
// here reach the same store.
void RememberedConnectionTest::initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("tarvex"));
    QCoreApplication::setApplicationName(QStringLiteral("tarvex"));
}

void RememberedConnectionTest::firstStartShowsTheDefaults() {
    PtyPeer first, second;
    ComEnvironment ports({{1, first.path()}, {2, second.path()}});
    WindowDriver driver; // an empty store
    // mismatches is given name=value pairs, and an empty result is the pass. Here the pairs are
    // the defaults an empty store must produce.
    QVERIFY(driver
                .mismatches({"Combo9=COM1", "Combo2=115200", "Combo3=8", "Combo4=n", "Combo5=1",
                             "Text8=01"})
                .isEmpty());
}

void RememberedConnectionTest::secondStartShowsWhatTheFirstConnectedWith_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("second port, 9600, ID 2A")
        << QStringList{"Combo9=COM2", "Combo2=9600", "Combo4=n", "Combo5=1", "Text8=2A"};
    QTest::newRow("first port, 19200, two stop bits, ID F7")
        << QStringList{"Combo9=COM1", "Combo2=19200", "Combo4=n", "Combo5=2", "Text8=F7"};
}

void RememberedConnectionTest::secondStartShowsWhatTheFirstConnectedWith() {
    QFETCH(QStringList, settings);
    PtyPeer first, second;
    ComEnvironment ports({{1, first.path()}, {2, second.path()}});
    {
        WindowDriver driver;
        // Every control in the row is set before the connect, so the connect opens with exactly
        // those values.
        driver.set(settings);
        QVERIFY(driver.connectPort());
        // Changed after the connect: not what the connect opened with.
        driver.set(QStringLiteral("Text8"), QStringLiteral("33"));
    }
    // The store written by the block above is kept. For the first row it must bring back COM2,
    // 9600 and ID 2A, not the 33 typed after the connect.
    WindowDriver again(Start::AsLeft); // a second start
    QCOMPARE(again.mismatches(settings), QStringList());
}

void RememberedConnectionTest::nothingIsRememberedWithoutAConnect() {
    ComEnvironment ports({{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    {
        WindowDriver driver;
        driver.set({"Combo2=2400", "Text8=05"});
        // The connect fails because COM1's path does not exist.
        QVERIFY(!driver.connectPort());
    }
    // A failed connect leaves no key in the store at all, not even the baud rate or ID set before
    // it.
    QCOMPARE(QSettings().allKeys(), QStringList());
}

void RememberedConnectionTest::typedDevicePathIsRememberedWhileItIsThere() {
    // A link of the test's own to the pseudo-terminal, as /dev/serial/by-id holds them.
    PtyPeer peer;
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("ttyTyped"));
    QVERIFY(QFile::link(peer.path(), typed));
    // COM1 leads nowhere, so the connect can only succeed through the typed link.
    ComEnvironment ports({{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    {
        WindowDriver driver;
        driver.get<QComboBox>(QStringLiteral("Combo9"))->setEditText(typed);
        QVERIFY(driver.connectPort());
    }
    {
        WindowDriver again(Start::AsLeft);
        QCOMPARE(again.get<QComboBox>(QStringLiteral("Combo9"))->currentText(), typed);
        // On the second start the remembered path is shown and still opens.
        QVERIFY(again.connectPort());
    }
    QVERIFY(QFile::remove(typed));
    WindowDriver later(Start::AsLeft);
    // With the link gone, the third start shows no port rather than a dead path.
    QCOMPARE(later.get<QComboBox>(QStringLiteral("Combo9"))->currentText(), QString());
}

QTEST_MAIN(RememberedConnectionTest)
#include "tst_remembered_connection.moc"
