/*
 * Checks which LoRaWAN key file findKeyFile picks from keyFileCandidates, and what a new window
 * loads and reports. init builds a temporary tree with one folder per place, clears
 * TARVEX_KEYS_FILE and points the XDG variables into it. cleanup undoes this, so each test starts
 * with nothing planted. Tests plant files at pathIn(place), then either call the lookup directly
 * or build a WindowDriver, which has already loaded the keys once it is constructed.
 */
#include "window/pages/device_config/key_defaults.h"
#include "window_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Where the window finds its LoRaWAN key file: the file TARVEX_KEYS_FILE names when it is set,
// else the user's configuration folder, the system's, and the program's folder, in that order.
// The configuration folders are temporary ones, named through XDG_CONFIG_HOME and XDG_CONFIG_DIRS.
class KeyFileLookupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theFirstPlaceHoldingAFileIsUsed_data();
    void theFirstPlaceHoldingAFileIsUsed();
    void theWindowSaysWhichFileItUsed();
    void theWindowSaysWhereItLookedWhenThereIsNone();

private:
    // The key file's path in each place: "environment", "user", "system", "program".
    QString pathIn(const QString& place) const;
    // The default content is a bare "[keys]" section, enough for the file to be found.
    void plant(const QString& place, const QByteArray& content = "[keys]\n");

    // Holds every place's folder and is removed in cleanup.
    std::unique_ptr<QTemporaryDir> root_;
    // Port 1 is set to a device path that does not exist.
    std::unique_ptr<ComEnvironment> ports_;
    // TARVEX_KEYS_FILE as it was before init, put back in cleanup.
    QByteArray shipped_;
};

void KeyFileLookupTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    // "site" stays empty, so a system file is found only if the lookup goes past the first
    // XDG_CONFIG_DIRS entry.
    for (const char* folder : {"environment", "home", "site", "etc-xdg", "program"})
        QVERIFY(QDir(root_->path()).mkpath(QString::fromLatin1(folder)));
    shipped_ = qgetenv("TARVEX_KEYS_FILE");
    // Unset so that only rows setting it see a named file.
    qunsetenv("TARVEX_KEYS_FILE");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_->filePath(QStringLiteral("home"))));
    // Every folder of the list is tried: the system's file sits in the second.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root_->filePath(QStringLiteral("site")) + u':' +
                                                 root_->filePath(QStringLiteral("etc-xdg"))));
    ports_ = std::make_unique<ComEnvironment>(
        std::map<int, QString>{{1, QStringLiteral("/dev/tarvex-no-such-device")}});
}

void KeyFileLookupTest::cleanup() {
    ports_.reset();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    qputenv("TARVEX_KEYS_FILE", shipped_);
    root_.reset();
}

// Any name other than the first three falls through to the program's folder.
QString KeyFileLookupTest::pathIn(const QString& place) const {
    if (place == u"environment")
        return root_->filePath(QStringLiteral("environment/chosen-keys.ini"));
    if (place == u"user")
        return root_->filePath(QStringLiteral("home/tarvex/tarvex-keys.ini"));
    if (place == u"system")
        return root_->filePath(QStringLiteral("etc-xdg/tarvex/tarvex-keys.ini"));
    return root_->filePath(QStringLiteral("program/tarvex-keys.ini"));
}

void KeyFileLookupTest::plant(const QString& place, const QByteArray& content) {
    const QString path = pathIn(place);
    // This creates the tarvex subfolder under home or etc-xdg before the file is written.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void KeyFileLookupTest::theFirstPlaceHoldingAFileIsUsed_data() {
    QTest::addColumn<QStringList>("planted");
    QTest::addColumn<bool>("environmentSet");
    QTest::addColumn<QString>("used"); // the place, or empty when no file is found

    const QStringList everywhere{"environment", "user", "system", "program"};
    QTest::newRow("named in the environment, over all others")
        << everywhere << true << "environment";
    // The named file is not planted, yet the result is empty although the other three exist.
    QTest::newRow("named in the environment but missing: no other is tried")
        << QStringList{"user", "system", "program"} << true << "";
    QTest::newRow("the user's, over the system's and the program's")
        << everywhere << false << "user";
    QTest::newRow("the system's, over the program's")
        << QStringList{"system", "program"} << false << "system";
    QTest::newRow("beside the program, last") << QStringList{"program"} << false << "program";
    QTest::newRow("none anywhere") << QStringList{} << false << "";
}

void KeyFileLookupTest::theFirstPlaceHoldingAFileIsUsed() {
    QFETCH(QStringList, planted);
    QFETCH(bool, environmentSet);
    QFETCH(QString, used);
    for (const QString& place : planted)
        plant(place);
    // The variable is set after planting and before the lookup, just as the window would see it.
    if (environmentSet)
        qputenv("TARVEX_KEYS_FILE", QFile::encodeName(pathIn(QStringLiteral("environment"))));

    // The program's folder is passed in as the last candidate place.
    const QString found =
        findKeyFile(keyFileCandidates(root_->filePath(QStringLiteral("program"))));
    QCOMPARE(found, used.isEmpty() ? QString() : pathIn(used));
}

void KeyFileLookupTest::theWindowSaysWhichFileItUsed() {
    // The two files hold different keys, so the key Text26 shows proves which one was used.
    plant(QStringLiteral("user"), "[keys]\nappKey=00112233445566778899AABBCCDDEEFF\n");
    plant(QStringLiteral("system"), "[keys]\nappKey=FFEEDDCCBBAA99887766554433221100\n");
    WindowDriver driver;
    QCOMPARE(driver.text(QStringLiteral("Text26")),
             QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    // The status shows the path with the platform's native separators.
    QCOMPARE(driver.status(), QStringLiteral("LoRaWAN keys from ") +
                                  QDir::toNativeSeparators(pathIn(QStringLiteral("user"))));
}

void KeyFileLookupTest::theWindowSaysWhereItLookedWhenThereIsNone() {
    WindowDriver driver;
    // With no file, Text26 stays empty and the status names the user and system places it tried.
    QCOMPARE(driver.text(QStringLiteral("Text26")), QString());
    const QString status = driver.status();
    QVERIFY2(status.startsWith(u"No key file at "), qPrintable(status));
    for (const QString& place : {QStringLiteral("user"), QStringLiteral("system")})
        QVERIFY2(status.contains(QDir::toNativeSeparators(pathIn(place))), qPrintable(status));
}

QTEST_MAIN(KeyFileLookupTest)
#include "tst_key_file_lookup.moc"
