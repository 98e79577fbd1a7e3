/*
 * Checks that port_permission::isDenied reports a refusal only when a device file exists and the
 * user lacks the right to open it, and not when no path is given, the path is missing or the file
 * opens. Each data row names its device file after its own row tag inside a temporary folder. The
 * locked row clears every permission bit. deniedText is checked for the port, the path, the group
 * and the command that grants access.
 */
#include "link/port_permission.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// A port that the user may not open says how to gain the right, in the window and in tarvex-cli
// alike; a port missing or held elsewhere is no matter of permission.
class PortPermissionTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheDevicesOwnRefusalIsDenied_data();
    void onlyTheDevicesOwnRefusalIsDenied();
    void messageSaysHowToGainIt();

private:
    // Holds each row's device file; the folder and its files are deleted when the test object
    // goes.
    QTemporaryDir folder_;
};

namespace {

// What stands at the device's path.
enum class Device { NotNamed, Missing, Opens, Locked };

} // namespace

Q_DECLARE_METATYPE(Device)

void PortPermissionTest::onlyTheDevicesOwnRefusalIsDenied_data() {
    QTest::addColumn<Device>("device");
    QTest::addColumn<bool>("denied");
    QTest::newRow("no device named") << Device::NotNamed << false;
    QTest::newRow("no such device") << Device::Missing << false;
    QTest::newRow("a device that opens") << Device::Opens << false;
#ifdef Q_OS_LINUX
    // Only Linux has a row that expects a refusal; elsewhere every row expects false.
    QTest::newRow("a device the user may not open") << Device::Locked << true;
#endif
}

void PortPermissionTest::onlyTheDevicesOwnRefusalIsDenied() {
    QFETCH(Device, device);
    QFETCH(bool, denied);
    // Named after the row tag, so "no such device" names a file that is never created.
    const QString path = device == Device::NotNamed
                             ? QString()
                             : folder_.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (device == Device::Opens || device == Device::Locked) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    }
    if (device == Device::Locked) {
#ifdef Q_OS_UNIX
        // Root ignores permission bits, so the cleared file would still open and the row would
        // fail.
        if (::geteuid() == 0)
            QSKIP("root opens any device: run as another user to see the refusal");
#endif
        // An empty flag set clears read, write and execute for owner, group and others.
        QVERIFY(QFile::setPermissions(path, {}));
    }
    QCOMPARE(port_permission::isDenied(path), denied);
}

void PortPermissionTest::messageSaysHowToGainIt() {
    const QString message =
        port_permission::deniedText(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    // The first argument leads the text, and the second argument, the path, appears inside it.
    QVERIFY(message.startsWith(u"COM2 not opened"));
    QVERIFY(message.contains(u"/dev/ttyUSB0"));
    QVERIFY(message.contains(u"dialout"));
    QVERIFY(message.contains(u"sudo usermod -aG dialout $USER"));
    QVERIFY(message.contains(u"log out and in again"));
}

QTEST_GUILESS_MAIN(PortPermissionTest)
#include "tst_port_permission.moc"
