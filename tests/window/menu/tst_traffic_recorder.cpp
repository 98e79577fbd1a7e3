/*
 * Checks the traffic recorder against a simulated device window, one fresh window per test case,
 * so each case starts with an open port and no recording. The first test sends three requests and
 * stops the recording. It then matches each line of the file against the window's history: a
 * tab-separated time, direction, hex bytes and meaning, with key bytes masked exactly as the log
 * masks them. The second test checks the file's permissions under different umasks, and that a
 * line cut short by an earlier recording is not joined to the new one. The third makes start fail
 * on open, or fail on its first write, and checks the status bar, the indicator and the menu
 * actions.
 */
#include "device/device_requests.h"
#include "devsim_window.h"
#include "window/connection/transmitter.h"
#include "window/menu/traffic_recorder.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

// The traffic recorder on the simulated device: every frame sent and received goes into the file
// as it happens, with its time, direction, bytes and meaning, keys masked as the log masks them;
// a file that cannot be written stops the recording and says so.
class TrafficRecorderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordingHoldsEveryFrameAsTheLogShowsIt_data();
    void recordingHoldsEveryFrameAsTheLogShowsIt();
    void recordingIsTheOwnersAloneAndStartsAWholeLine_data();
    void recordingIsTheOwnersAloneAndStartsAWholeLine();
    void fileThatCannotBeWrittenStopsTheRecording_data();
    void fileThatCannotBeWrittenStopsTheRecording();

private:
    // True only when Record is enabled exactly when not recording and Stop is enabled exactly when
    // recording; any other mix returns false.
    bool recordActionsShow(bool recording);

    // Owns the whole simulated window; driver_ and recorder_ point into it and are reassigned in
    // every init, because cleanup destroys what they point at.
    std::unique_ptr<DevsimWindow> devsim_;
    WindowDriver* driver_ = nullptr;
    TrafficRecorder* recorder_ = nullptr;
};

void TrafficRecorderTest::init() {
    devsim_ = std::make_unique<DevsimWindow>();
    driver_ = &devsim_->driver;
    recorder_ = &driver_->window.trafficRecorder();
    // Every case relies on the port being open from the start; if it is not, the case fails here
    // before any traffic is checked.
    QVERIFY(driver_->portOpen());
}

void TrafficRecorderTest::cleanup() {
    devsim_.reset();
}

bool TrafficRecorderTest::recordActionsShow(bool recording) {
    return driver_->get<QAction>(QStringLiteral("actionRecordTraffic"))->isEnabled() ==
               !recording &&
           driver_->get<QAction>(QStringLiteral("actionStopRecording"))->isEnabled() == recording;
}

void TrafficRecorderTest::recordingHoldsEveryFrameAsTheLogShowsIt_data() {
    QTest::addColumn<bool>("keysShown");
    QTest::addColumn<QString>("appKey");
    // The masked row expects one asterisk per hex digit of the key shown in the other row, so 32
    // in all.
    QTest::newRow("keys hidden") << false << "appKey " + QString(32, u'*');
    QTest::newRow("keys shown") << true << "appKey 2B7E151628AED2A6ABF7158809CF4F3C";
}

void TrafficRecorderTest::recordingHoldsEveryFrameAsTheLogShowsIt() {
    QFETCH(bool, keysShown);
    QFETCH(QString, appKey);
    // The recorder must follow the same key-display setting as the log, so this box is set before
    // recording starts.
    driver_->get<QCheckBox>(QStringLiteral("Check8"))->setChecked(keysShown);
    // The folder and the recording in it are removed when the function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("recording.txt"));
    QVERIFY(recorder_->start(path));
    QVERIFY(recordActionsShow(true));

    driver_->click(QStringLiteral("Command56")); // Read Status
    // The counts 1, 2 and 3 are cumulative, so each request waits for its own reply before the
    // next goes out. This keeps the file in strict send/receive alternation, which the loop below
    // checks by index.
    QVERIFY(driver_->waitForReceivedLines(1));
    driver_->click(QStringLiteral("Command25")); // Read appKey
    QVERIFY(driver_->waitForReceivedLines(2));
    // Sent through the transmitter rather than a button, so the device answers with an exception
    // and the third exchange covers an error reply.
    driver_->window.transmitter().send(device_requests::read(0x01, 0x0099)); // no such register
    QVERIFY(driver_->waitForReceivedLines(3));
    QCOMPARE(driver_->status(), QStringLiteral("Device 01 answered Function 03 at 0099 with "
                                               "exception 02 (illegal data address)"));
    // The file is read only after stop, and stopping must re-enable Record and report in the
    // status bar.
    recorder_->stop();
    QVERIFY(recordActionsShow(false));
    QVERIFY(driver_->status().startsWith(u"Recording stopped"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString recording = QString::fromUtf8(file.readAll());
    // SkipEmptyParts drops the empty piece after the final newline, so the count equals the number
    // of recorded frames.
    const QStringList lines = recording.split(u'\n', Qt::SkipEmptyParts);
    QStringList logged = driver_->historyLines();
    // The history is reversed into oldest-first order; its first entry is then the connection line
    // written before recording began, which has no match in the file.
    std::reverse(logged.begin(), logged.end());
    logged.removeFirst(); // Connected
    QCOMPARE(lines.size(), logged.size());

    // One meaning per file line, in order: request, then reply, for each of the three exchanges.
    // The appKey reply's meaning comes from the data row, so it is masked or not as that row says.
    const QStringList meanings = {QStringLiteral("Read Status"),
                                  QStringLiteral("status 0"),
                                  QStringLiteral("Read appKey"),
                                  appKey,
                                  QStringLiteral("Function 03 at 0099"),
                                  QStringLiteral("exception 02 (illegal data address)")};
    // A timestamp as year/month/day, then hours:minutes:seconds with three digits of milliseconds,
    // and nothing else in the field.
    const QRegularExpression time(QStringLiteral(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}$)"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        QCOMPARE(fields.size(), 4);
        QVERIFY2(time.match(fields[0]).hasMatch(), qPrintable(fields[0]));
        // Even indices are sends and odd indices are replies, because every request got its reply
        // before the next was sent.
        QCOMPARE(fields[1], i % 2 ? QStringLiteral("receive") : QStringLiteral("send"));
        // Spaces are stripped from the file's hex before comparing it with the hex of the matching
        // log line, so masked bytes must be masked in the same places.
        QCOMPARE(QString(fields[2]).remove(u' '), loggedHex(logged[i])); // masked as in the log
        QCOMPARE(fields[3], meanings[i]);
    }
    // The raw key's leading bytes may appear anywhere in the file only when keys are shown.
    QCOMPARE(recording.contains(u"2B 7E 15 16"), keysShown);
}

void TrafficRecorderTest::recordingIsTheOwnersAloneAndStartsAWholeLine_data() {
    // The umask applied while start creates or opens the file. Whatever it is, the result must be
    // readable and writable by the owner only.
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("before"); // what the file held; none: no file
    QTest::newRow("umask 000, a new file") << 0 << QByteArray();
    QTest::newRow("umask 022, a new file") << 022 << QByteArray();
    // A file with no trailing newline that others may read, as an interrupted recording would
    // leave it.
    QTest::newRow("an earlier recording cut short, readable by all")
        << 0 << QByteArray("2025/02/01 09:05:03.127\tsend\t01 03 00 03");
}

void TrafficRecorderTest::recordingIsTheOwnersAloneAndStartsAWholeLine() {
    QFETCH(int, mask);
    QFETCH(QByteArray, before);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("recording.txt"));
    if (!before.isEmpty()) {
        QFile earlier(path);
        // Written without a final newline, so the file ends in the middle of a line.
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write(before) == before.size());
        earlier.close();
        // Giving others read access lets the test see that start also narrows the mode of a file
        // that already exists.
        QVERIFY(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadOther));
    }
    // The umask is process-wide. It is restored before checking the result, because a failing
    // QVERIFY returns at once and would otherwise leave the changed mask for later cases.
    const mode_t umaskBefore = umask(mode_t(mask));
    const bool started = recorder_->start(path);
    umask(umaskBefore);
    QVERIFY(started);
    driver_->click(QStringLiteral("Command56")); // Read Status
    QVERIFY(driver_->waitForReceivedLines(1));
    recorder_->stop();

    // The user bits are cleared before comparing because Qt reports them for whoever runs the
    // test; what remains must be exactly owner read and write.
    QCOMPARE(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Counts the earlier line if one was written, the send and receive lines for Read Status, and
    // the empty piece after the final newline. With an earlier line that is 1 + 2 + 1 = 4; without
    // one it is 3.
    QCOMPARE(lines.size(), (before.isEmpty() ? 0 : 1) + 2 + 1);
    if (!before.isEmpty())
        QCOMPARE(lines.first(), before); // the cut line stays a line of its own
    // Counting back from the end, the last piece is empty and the one before is the reply, so the
    // third from the end is the request.
    QVERIFY(lines[lines.size() - 3].endsWith("\tRead Status"));
    // The recording must end with a newline.
    QVERIFY(lines.last().isEmpty());
}

void TrafficRecorderTest::fileThatCannotBeWrittenStopsTheRecording_data() {
    QTest::addColumn<QString>("path");
    // Whether start itself succeeds. The report column is the prefix the status bar must begin
    // with.
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("report");
    // The device that is always full takes the open but refuses the first line.
    QTest::newRow("disk full") << "/dev/full" << true
                               << "Recording stopped: /dev/full could not be written";
    // The report ends at the colon because the system's reason for the failure follows it, and
    // that text varies.
    QTest::newRow("no such folder") << "/nonexistent-folder/recording.txt" << false
                                    << "Traffic cannot be recorded to "
                                       "/nonexistent-folder/recording.txt: ";
}

void TrafficRecorderTest::fileThatCannotBeWrittenStopsTheRecording() {
    QFETCH(QString, path);
    QFETCH(bool, opens);
    QFETCH(QString, report);
    auto* indicator = driver_->get<QLabel>(QStringLiteral("recordingIndicator"));
    QCOMPARE(recorder_->start(path), opens);
    // The indicator is visible and reads Recording exactly when start succeeded.
    QCOMPARE(!indicator->isHidden() && indicator->text() == u"Recording", opens);
    if (opens)
        driver_->click(QStringLiteral("Command56")); // its line is the first that fails
    QVERIFY2(driver_->status().startsWith(report), qPrintable(driver_->status()));
    QVERIFY(!recorder_->isRecording());
    QVERIFY(recordActionsShow(false));
    // When start failed there is no recording to break, so the request is sent only to show that
    // traffic still works.
    if (!opens)
        driver_->click(QStringLiteral("Command56"));
    // The window goes on as before.
    QVERIFY(driver_->waitForReceivedLines(1));
    // The window still shows the Read Status reply's value, the same status 0 that the first test
    // records.
    QCOMPARE(driver_->text(QStringLiteral("Text3")), QStringLiteral("0"));
    QVERIFY(driver_->portOpen());
    // A stopped recording stays said after the next reply took the status bar.
    if (opens) {
        // The indicator keeps the stop and its reason in view after the reply has overwritten the
        // status bar. Text1 carries the same report as a note.
        QVERIFY(!indicator->isHidden());
        QCOMPARE(indicator->text(), QStringLiteral("Recording stopped"));
        QVERIFY(indicator->toolTip().startsWith(report));
        QVERIFY(
            driver_->text(QStringLiteral("Text1")).contains(QStringLiteral(" note: ") + report));
    }
}

QTEST_MAIN(TrafficRecorderTest)
#include "tst_traffic_recorder.moc"
