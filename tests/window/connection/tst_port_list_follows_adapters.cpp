/*
 * Drives the real window through WindowDriver while the test makes and removes symlinks to
 * pseudo-terminals (PtyPeer) or device simulators (DevsimProcess). It then checks the Port list,
 * the chosen item and whether the port is open. Each test sets up a ComEnvironment that names its
 * links before it builds the driver, so the window sees those COM names from its start. init and
 * cleanup give every test a fresh folder. The QTRY_ macros poll because the window learns of a
 * change only once its watch on the folder reports it.
 */
#include "devsim_process.h"
#include "link/comm_port.h"
#include "link/device_session.h"
#include "pty_peer.h"
#include "window_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

// The Port list and the open port follow adapters that come and go. An adapter here is a
// symlink in a folder of the test's own, made, removed and made again as udev does with
// /dev/serial/by-id; the window names the links in TARVEX_COM<n> and watches their folder.
class PortListFollowsAdaptersTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a new empty folder, so links from one test never appear in the next.
    void init();
    void cleanup();
    void listGainsAndLosesAdapters();
    void adapterComingWhileNoneIsChosenIsChosen();
    void reconnectsWhenTheSameAdapterReturns();
    void reconnectsToATypedDevicePath();
    void staysClosedWithoutTheCheckBox();
    void uncheckingStopsTheWait();
    void portWithoutPermissionIsListedAndSaysHowToGainIt();

private:
    QString link(const QString& name) const { return folder_->filePath(name); }
    static void plugIn(const QString& link, const QString& device);
    static void pullOut(const QString& link);
    QStringList listed();

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<WindowDriver> driver_;
};

void PortListFollowsAdaptersTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

// The window, which watches the folder, is destroyed first, before the folder and its links are
// deleted.
void PortListFollowsAdaptersTest::cleanup() {
    driver_.reset();
    folder_.reset();
}

// QFile::link makes link a symlink pointing at device, the way an adapter appears when it is
// plugged in.
void PortListFollowsAdaptersTest::plugIn(const QString& link, const QString& device) {
    QVERIFY(QFile::link(device, link));
}

void PortListFollowsAdaptersTest::pullOut(const QString& link) {
    QVERIFY(QFile::remove(link));
}

// Returns the Port list's item texts in order, for example {"COM1", "COM2"} when both links exist.
QStringList PortListFollowsAdaptersTest::listed() {
    auto* list = driver_->get<QComboBox>(QStringLiteral("Combo9"));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

void PortListFollowsAdaptersTest::listGainsAndLosesAdapters() {
    PtyPeer first, second;
    // Only ttyA exists when the window starts, so COM2 is named but not yet listed.
    ComEnvironment ports({{1, link("ttyA")}, {2, link("ttyB")}});
    plugIn(link("ttyA"), first.path());
    driver_ = std::make_unique<WindowDriver>();
    auto* list = driver_->get<QComboBox>(QStringLiteral("Combo9"));
    QCOMPARE(listed(), QStringList{"COM1"});

    plugIn(link("ttyB"), second.path());
    // Polled, because the list refreshes only when the folder change reaches the window.
    QTRY_COMPARE(listed(), (QStringList{"COM1", "COM2"}));
    QCOMPARE(list->currentText(), QStringLiteral("COM1")); // the choice stays
    // Each item's tooltip carries the path that its COM name stands for.
    QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), link("ttyB"));

    list->setCurrentIndex(1);
    // Removing ttyA moves COM2 from index 1 to index 0, so the choice has to follow the name
    // rather than the index.
    pullOut(link("ttyA"));
    QTRY_COMPARE(listed(), QStringList{"COM2"});
    QCOMPARE(list->currentText(), QStringLiteral("COM2"));

    // The chosen adapter goes and comes back: it is chosen again.
    pullOut(link("ttyB"));
    // With no adapter the list is empty, yet the choice of COM2 must survive until it comes back.
    QTRY_COMPARE(listed(), QStringList());
    plugIn(link("ttyB"), second.path());
    QTRY_COMPARE(listed(), QStringList{"COM2"});
    QCOMPARE(list->currentIndex(), 0);
    QVERIFY(driver_->connectPort());
}

void PortListFollowsAdaptersTest::adapterComingWhileNoneIsChosenIsChosen() {
    PtyPeer peer;
    ComEnvironment ports({{1, link("ttyA")}});
    driver_ = std::make_unique<WindowDriver>();
    auto* list = driver_->get<QComboBox>(QStringLiteral("Combo9"));
    // Nothing is plugged in, so both the list and its current text start empty.
    QCOMPARE(listed(), QStringList());
    QCOMPARE(list->currentText(), QString());

    plugIn(link("ttyA"), peer.path());
    QTRY_COMPARE(listed(), QStringList{"COM1"});
    // An adapter that arrives while nothing is chosen becomes the choice without a click.
    QCOMPARE(list->currentText(), QStringLiteral("COM1"));
    QVERIFY(driver_->connectPort());
}

void PortListFollowsAdaptersTest::reconnectsWhenTheSameAdapterReturns() {
    auto device = std::make_unique<DevsimProcess>();
    ComEnvironment ports({{1, link("ttyV0")}});
    plugIn(link("ttyV0"), device->path());
    driver_ = std::make_unique<WindowDriver>();
    // Reconnecting is off by default, so each test that needs it turns it on.
    QVERIFY(!driver_->get<QCheckBox>(QStringLiteral("autoReconnect"))->isChecked());
    driver_->set(QStringLiteral("autoReconnect"), QStringLiteral("1"));
    QVERIFY(driver_->connectPort());
    QVERIFY2(driver_->status().startsWith(QStringLiteral("Connected to COM1 (") + link("ttyV0")),
             qPrintable(driver_->status()));
    // The settings are taken while connected, so the reopened port can be checked for the same
    // ones.
    const QString settings = driver_->window.controls().MSComm1->settings();
    driver_->click(QStringLiteral("Command83")); // AI Auto read runs when the cable goes

    // Killing the simulator and removing its link together act like a pulled cable.
    device->kill();
    pullOut(link("ttyV0"));
    QTRY_VERIFY(!driver_->portOpen());
    QVERIFY2(driver_->status().contains(u"waiting"), qPrintable(driver_->status()));

    // Another device behind the same path: the same adapter as far as anyone can tell.
    device = std::make_unique<DevsimProcess>();
    plugIn(link("ttyV0"), device->path());
    // Given 10 s, longer than QTRY's default, because a newly started simulator stands behind the
    // link.
    QTRY_VERIFY_WITH_TIMEOUT(driver_->portOpen(), 10000);
    QVERIFY2(driver_->status().contains(u"reconnected to COM1"), qPrintable(driver_->status()));
    QCOMPARE(driver_->window.controls().MSComm1->settings(), settings);
    QCOMPARE(driver_->caption(QStringLiteral("Command1")), QStringLiteral("Disconnect"));
    // The auto read that was running at the loss does not resume after the reconnect: its button
    // reads as idle and Timer3 is stopped.
    QCOMPARE(driver_->caption(QStringLiteral("Command83")), QStringLiteral("AI Auto read"));
    QVERIFY(!driver_->window.controls().Timer3->isActive());

    // The line works again.
    driver_->click(QStringLiteral("Command56"));
    // Command56's request was answered, so the reopened line carries traffic both ways.
    QTRY_VERIFY(!driver_->window.session().waiting());
    QVERIFY2(driver_->status().contains(u"answered"), qPrintable(driver_->status()));
}

void PortListFollowsAdaptersTest::reconnectsToATypedDevicePath() {
    // No COMn names the link: the technician typed its path.
    auto device = std::make_unique<DevsimProcess>();
    // COM1 points to a path that does not exist, so only the typed text can reach the link.
    ComEnvironment ports({{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    const QString typed = link("ttyTyped");
    plugIn(typed, device->path());
    driver_ = std::make_unique<WindowDriver>();
    driver_->set(QStringLiteral("autoReconnect"), QStringLiteral("1"));
    // The path goes into the edit text rather than being picked from the list.
    driver_->get<QComboBox>(QStringLiteral("Combo9"))->setEditText(typed);
    QVERIFY(driver_->connectPort());

    device->kill();
    pullOut(typed);
    QTRY_VERIFY(!driver_->portOpen());
    QVERIFY2(driver_->status().contains(u"waiting"), qPrintable(driver_->status()));

    device = std::make_unique<DevsimProcess>();
    plugIn(typed, device->path());
    QTRY_VERIFY_WITH_TIMEOUT(driver_->portOpen(), 10000);
    QVERIFY2(driver_->status().contains(QStringLiteral("reconnected to ") + typed),
             qPrintable(driver_->status()));
    // The Port box still holds the typed path after the reconnect.
    QCOMPARE(driver_->get<QComboBox>(QStringLiteral("Combo9"))->currentText(), typed);
    driver_->click(QStringLiteral("Command56"));
    QTRY_VERIFY(!driver_->window.session().waiting());
    QVERIFY2(driver_->status().contains(u"answered"), qPrintable(driver_->status()));
}

void PortListFollowsAdaptersTest::staysClosedWithoutTheCheckBox() {
    auto device = std::make_unique<DevsimProcess>();
    ComEnvironment ports({{1, link("ttyV0")}});
    plugIn(link("ttyV0"), device->path());
    driver_ = std::make_unique<WindowDriver>();
    QVERIFY(driver_->connectPort());
    device->kill();
    pullOut(link("ttyV0"));
    QTRY_VERIFY(!driver_->portOpen());

    device = std::make_unique<DevsimProcess>();
    plugIn(link("ttyV0"), device->path());
    QTRY_COMPARE(listed(), QStringList{"COM1"}); // back in the list, not opened
    // Once the link is listed again, half a second gives the window time to open it if it were
    // going to.
    QTest::qWait(500);
    QVERIFY(!driver_->portOpen());
    QCOMPARE(driver_->caption(QStringLiteral("Command1")), QStringLiteral("Connect"));
}

void PortListFollowsAdaptersTest::uncheckingStopsTheWait() {
    PtyPeer peer;
    ComEnvironment ports({{1, link("ttyV0")}});
    plugIn(link("ttyV0"), peer.path());
    driver_ = std::make_unique<WindowDriver>();
    driver_->set(QStringLiteral("autoReconnect"), QStringLiteral("1"));
    QVERIFY(driver_->connectPort());
    // Closing the peer ends the line while the link stays in place, so the port closes from the
    // far side.
    peer.close();
    QTRY_VERIFY(!driver_->portOpen());
    QVERIFY2(driver_->status().contains(u"waiting up to 60 s"), qPrintable(driver_->status()));

    // Unchecked during the wait. The link then comes back pointing at a fresh pseudo-terminal, and
    // that port must stay closed.
    driver_->set(QStringLiteral("autoReconnect"), QStringLiteral("0"));
    pullOut(link("ttyV0"));
    PtyPeer again;
    plugIn(link("ttyV0"), again.path());
    QTRY_COMPARE(listed(), QStringList{"COM1"});
    QTest::qWait(500);
    QVERIFY(!driver_->portOpen());
}

void PortListFollowsAdaptersTest::portWithoutPermissionIsListedAndSaysHowToGainIt() {
    // Root can open a file that has no permissions, so the failure this test needs cannot happen.
    if (::geteuid() == 0)
        QSKIP("root opens any device; the message's text is tested in tst_port_permission");
    const QString locked = folder_->filePath(QStringLiteral("ttyLocked"));
    QFile file(locked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // With empty permissions, a user other than root cannot open the file, yet it must still be
    // listed.
    QVERIFY(file.setPermissions({}));
    ComEnvironment ports({{1, locked}});
    driver_ = std::make_unique<WindowDriver>();
    QCOMPARE(listed(), QStringList{"COM1"});
    // The connect fails, and the status tells the user how to join the dialout group.
    QVERIFY(!driver_->connectPort());
    QVERIFY2(driver_->status().contains(u"sudo usermod -aG dialout $USER"),
             qPrintable(driver_->status()));
}

QTEST_MAIN(PortListFollowsAdaptersTest)
#include "tst_port_list_follows_adapters.moc"
