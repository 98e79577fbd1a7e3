/*
 * Checks the menu bar and the status bar on a fresh simulated device window per case. The menu
 * test finds each action by object name, then looks for a top-level menu with the expected title
 * that holds that very action. The other tests check four things: Ctrl+R stops a running
 * recording, and saving the traffic log keeps the lines a Disconnect cleared with keys still
 * masked. About is non-modal and shows the version, licence and Qt runtime version. The link
 * statistics label counts two exchanges, then resets through its context menu.
 */
#include "app_info.h"
#include "devsim_window.h"
#include "link/link_statistics.h"
#include "window/menu/traffic_recorder.h"
#include "window/menu/window_menu.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

// The menu bar and the status bar around the pages, on the simulated device: saving the traffic
// log keeps what the log box lost, About says what the program is, and the link's counters
// follow the traffic until they are reset.
class WindowMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOffersItsActions_data();
    void menuOffersItsActions();
    void recordKeyStopsTheRecording();
    void savedLogKeepsWhatDisconnectCleared();
    void aboutLeavesTheWindowUsable();
    void linkStatisticsFollowTheTrafficUntilReset();

private:
    std::unique_ptr<DevsimWindow> devsim_;
    // Points into devsim_ and is reassigned in every init, because cleanup destroys the window it
    // points at.
    WindowDriver* driver_ = nullptr;
};

void WindowMenuTest::init() {
    devsim_ = std::make_unique<DevsimWindow>();
    driver_ = &devsim_->driver;
    QVERIFY(driver_->portOpen());
}

void WindowMenuTest::cleanup() {
    devsim_.reset();
}

void WindowMenuTest::menuOffersItsActions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("save") << "actionSaveTrafficLog"
                          << "&File" << QKeySequence(QKeySequence::Save);
    // Record and Stop carry the same Ctrl+R; recordKeyStopsTheRecording checks that only the
    // enabled one reacts.
    QTest::newRow("record") << "actionRecordTraffic"
                            << "&File" << QKeySequence("Ctrl+R");
    QTest::newRow("stop") << "actionStopRecording"
                          << "&File" << QKeySequence("Ctrl+R");
    QTest::newRow("quit") << "actionQuit"
                          << "&File" << QKeySequence("Ctrl+Q");
    QTest::newRow("about") << "actionAbout"
                           << "&Help" << QKeySequence();
}

void WindowMenuTest::menuOffersItsActions() {
    QFETCH(QString, action);
    QFETCH(QString, menu);
    QFETCH(QKeySequence, shortcut);
    auto* found = driver_->get<QAction>(action);
    QCOMPARE(found->shortcut(), shortcut);
    const QList<QAction*> menus = driver_->window.menuBar()->actions();
    // Matches the menu title including its ampersand and requires this same action object in that
    // menu. An action elsewhere with the same text does not count.
    const auto holder = std::find_if(menus.begin(), menus.end(), [&](QAction* m) {
        return m->text() == menu && m->menu()->actions().contains(found);
    });
    QVERIFY(holder != menus.end());
}

void WindowMenuTest::recordKeyStopsTheRecording() {
    MainWindow& window = driver_->window;
    // The window must be shown and active, because shortcuts of a hidden or inactive window do not
    // fire.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTemporaryDir folder;
    QVERIFY(window.trafficRecorder().start(folder.filePath(QStringLiteral("recording.txt"))));
    // Record and Stop share the key; only the enabled one takes it.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    // Recording was on, so Stop was the enabled action and took the key.
    QVERIFY(!window.trafficRecorder().isRecording());
}

void WindowMenuTest::savedLogKeepsWhatDisconnectCleared() {
    driver_->click(QStringLiteral("Command25")); // appKey, hidden
    QVERIFY(driver_->waitForReceivedLines(1));
    driver_->click(QStringLiteral("Command56"));
    QVERIFY(driver_->waitForReceivedLines(2));
    // Reversed into oldest-first order, the order the saved file is expected to follow.
    QStringList shown = driver_->historyLines();
    std::reverse(shown.begin(), shown.end());
    driver_->click(QStringLiteral("Command1")); // Disconnect clears the box
    const QStringList afterDisconnect = driver_->historyLines();
    // Disconnect leaves a single line in the box, so any earlier line in the saved file proves the
    // save kept what the box lost.
    QCOMPARE(afterDisconnect.size(), 1);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    driver_->window.windowMenu().saveTrafficLog(path);
    QCOMPARE(driver_->status(), QStringLiteral("Traffic log saved to %1").arg(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString saved = QString::fromUtf8(file.readAll());
    // The saved file must hold the cleared lines followed by the line written after Disconnect, in
    // that order.
    QCOMPARE(saved.split(u'\n', Qt::SkipEmptyParts), shown + afterDisconnect);
    // The appKey reply was logged with keys hidden, so the file shows masked byte pairs and none
    // of the raw key's bytes.
    QVERIFY(saved.contains(u"** ** **"));
    QVERIFY(!saved.contains(u"2B 7E 15 16"));

    // A folder that does not exist makes the save fail. Only the prefix is compared because the
    // system's reason follows the colon.
    driver_->window.windowMenu().saveTrafficLog(QStringLiteral("/nonexistent-folder/log.txt"));
    QVERIFY2(
        driver_->status().startsWith(u"Traffic log not saved to /nonexistent-folder/log.txt: "),
        qPrintable(driver_->status()));
}

void WindowMenuTest::aboutLeavesTheWindowUsable() {
    driver_->get<QAction>(QStringLiteral("actionAbout"))->trigger();
    auto* about = driver_->get<QMessageBox>(QStringLiteral("aboutDialog"));
    QVERIFY(about->isVisible());
    // Non-modal, so the click below reaches the main window while the box is still open.
    QCOMPARE(about->windowModality(), Qt::NonModal);
    // Each part is passed as the failure message, so a failure names the missing piece.
    for (const char* part : {app_info::kVersion, app_info::kLicence, qVersion()})
        QVERIFY2(about->text().contains(QLatin1String(part)), part);
    // The window answers while it is open.
    driver_->click(QStringLiteral("Command56"));
    QVERIFY(driver_->waitForReceivedLines(1));
    about->close();
}

void WindowMenuTest::linkStatisticsFollowTheTrafficUntilReset() {
    auto* label = driver_->get<QLabel>(QStringLiteral("linkStatistics"));
    driver_->click(QStringLiteral("Command56"));
    QVERIFY(driver_->waitForReceivedLines(1));
    driver_->click(QStringLiteral("Command54"));
    QVERIFY(driver_->waitForReceivedLines(2));
    // Short in the bar, whole in the tooltip.
    QVERIFY2(label->text().startsWith(u"2 sent, 2 ok, ") && label->text().endsWith(u" ms"),
             qPrintable(label->text()));
    QVERIFY2(label->toolTip().startsWith(
                 u"Sent 2  Replies 2  No reply 0  Bad CRC 0  Exceptions 0  Round trip "),
             qPrintable(label->toolTip()));
    // The reset is reached through the label's own actions, shown as its context menu.
    QCOMPARE(label->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> menu = label->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first()->text(), QStringLiteral("Reset counters"));
    menu.first()->trigger();
    // With no traffic left to measure, the short text drops the time and the tooltip shows a dash
    // for the round trip.
    QCOMPARE(label->text(), QStringLiteral("0 sent, 0 ok"));
    QVERIFY(label->toolTip().startsWith(
        u"Sent 0  Replies 0  No reply 0  Bad CRC 0  Exceptions 0  Round trip -"));
}

QTEST_MAIN(WindowMenuTest)
#include "tst_window_menu.moc"
