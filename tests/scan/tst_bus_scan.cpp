/*
 * Checks BusScan, which probes a range of IDs at each line setting (baud rate and character
 * format) and reports through its found, progress, skipped and finished signals. Most cases run
 * against DevsimProcess, a simulated device on a pseudo-terminal started with an ID, line settings
 * or --silent; one runs against DevsimProgram over TCP. plan() builds a fast single-setting
 * ScanPlan, and each test widens it as needed. The tests read finished's first argument as the
 * number found, the third as whether stop ended the scan, and the fourth as a text that stays
 * empty on these runs.
 */
#include "devsim_process.h"
#include "devsim_program.h"
#include "scan/bus_scan.h"

#include <QSignalSpy>
#include <QTest>

// These let the QVariants that the spies record be read back with value<>().
Q_DECLARE_METATYPE(ScanHit)
Q_DECLARE_METATYPE(ScanLine)
Q_DECLARE_METATYPE(ScanSkip)

// The bus scan against the simulated device program on a pseudo-terminal: a device whose ID
// nobody remembers is found with its model, the likely line settings come first, and a scan can
// be stopped at any moment with the port left closed.
class BusScanTest : public QObject {
    Q_OBJECT
private slots:
    void likelyLineSettingsComeFirst();
    void defaultProbeTimeoutCoversTheWire_data();
    void defaultProbeTimeoutCoversTheWire();
    void deviceIsFoundWithItsModel();
    void deviceIsFoundAtItsLineSettings_data();
    void deviceIsFoundAtItsLineSettings();
    void scanOverTcpProbesIdsOnly();
    void silentLineFindsNothing();
    void refusedFormatIsSkippedAtEveryRate();
    void stopEndsAtOnce();

private:
    static ScanPlan plan(const QString& port, quint8 first, quint8 last);
};

ScanPlan BusScanTest::plan(const QString& port, quint8 first, quint8 last) {
    ScanPlan p;
    p.portName = port;
    p.firstId = first;
    p.lastId = last;
    // One rate and one format, so a range of N IDs takes N probes; 30 ms keeps silent scans short.
    p.bauds = {115200};
    // "8N1" parses, so the result is dereferenced without a check.
    p.formats = {*parseCharacterFormat(QStringLiteral("8N1"))};
    p.probeTimeoutMs = 30;
    return p;
}

void BusScanTest::likelyLineSettingsComeFirst() {
    QList<CharacterFormat> formats;
    for (const QString& f : kScanFormats)
        formats.append(*parseCharacterFormat(f));
    // Every baud rate paired with every format, in the order they are probed.
    const QList<ScanLine> lines = BusScan::orderedLines(kScanBauds, formats);
    QCOMPARE(lines.size(), kScanBauds.size() * kScanFormats.size());
    QStringList first;
    for (qsizetype i = 0; i < 5; ++i)
        first << lines[i].text();
    // 8N1 leads at the most likely rates before any other format is tried.
    QCOMPARE(first, (QStringList{"115200 8N1", "9600 8N1", "19200 8N1", "38400 8N1", "14400 8N1"}));
    QCOMPARE(lines.last().text(), QStringLiteral("2400 7N1"));
}

void BusScanTest::defaultProbeTimeoutCoversTheWire_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("timeoutMs");
    // 8 request bytes and 7 reply bytes of 11 bits each, rounded up, beside the 100 ms.
    QTest::newRow("115200") << 115200 << 100 + 1 + 1;
    // At 9600, 88 request bits take 9.2 ms, rounded up to 10, and 77 reply bits take 8.02 ms,
    // rounded up to 9; at 2400 these come to 37 and 33.
    QTest::newRow("9600") << 9600 << 100 + 10 + 9;
    QTest::newRow("2400") << 2400 << 100 + 37 + 33;
}

void BusScanTest::defaultProbeTimeoutCoversTheWire() {
    QFETCH(int, baud);
    QFETCH(int, timeoutMs);
    QCOMPARE(BusScan::defaultProbeTimeoutMs(baud), timeoutMs);
}

void BusScanTest::deviceIsFoundWithItsModel() {
    // ID 0x2A lies inside the 0x28..0x2C range scanned below.
    DevsimProcess device({"--id", "2A"});
    BusScan scan;
    QSignalSpy found(&scan, &BusScan::found);
    QSignalSpy finished(&scan, &BusScan::finished);
    QVERIFY(scan.start(plan(device.path(), 0x28, 0x2C)));
    QVERIFY(finished.wait(5000));
    QCOMPARE(found.size(), 1);
    const auto hit = found.first().first().value<ScanHit>();
    QCOMPARE(hit.id, quint8(0x2A));
    QCOMPARE(hit.line.text(), QStringLiteral("115200 8N1"));
    QCOMPARE(hit.model, QStringLiteral("ESP32-Brelin_8DI_8DO_8AI_300V"));
    // One device found, and the scan was not stopped.
    QCOMPARE(finished.first().at(0).toInt(), 1);
    QCOMPARE(finished.first().at(2).toBool(), false);
}

void BusScanTest::deviceIsFoundAtItsLineSettings_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("first");
    // A pseudo-terminal carries rates and stop bits; it cannot carry even parity, and Qt's "no
    // parity" leaves the odd flag as it finds it, so parity is told apart on real lines only.
    QTest::newRow("factory state") << "01"
                                   << "115200"
                                   << "8N1" << false;
    QTest::newRow("19200 8N2") << "2A"
                               << "19200"
                               << "8N2" << false;
    // 0xF7 is the top of the clamp below, so its range is 0xF6..0xF7.
    QTest::newRow("2400 8N1, first only") << "F7"
                                          << "2400"
                                          << "8N1" << true;
}

void BusScanTest::deviceIsFoundAtItsLineSettings() {
    QFETCH(QString, id);
    QFETCH(QString, baud);
    QFETCH(QString, format);
    QFETCH(bool, first);
    DevsimProcess device({"--id", id, "--baud", baud, "--format", format});
    ScanPlan p = plan(device.path(), 0x01, 0x01);
    // IDs are given in hex, as they are to the simulator.
    const quint8 wanted = quint8(id.toUInt(nullptr, 16));
    // Only the ID and its neighbours are scanned, clamped to 1..0xF7: "01" scans 1..2.
    p.firstId = quint8(std::max(1, wanted - 1));
    p.lastId = quint8(std::min(0xF7, wanted + 1));
    p.bauds = kScanBauds;
    // Three formats at every rate in kScanBauds make the scan long, so only the device's
    // neighbours are probed.
    for (const char* f : {"8N1", "8O1", "8N2"})
        p.formats << *parseCharacterFormat(QString::fromLatin1(f));
    // When set, the scan ends at the first find instead of running every probe.
    p.stopAtFirst = first;
    BusScan scan;
    QSignalSpy found(&scan, &BusScan::found);
    QSignalSpy progress(&scan, &BusScan::progress);
    QSignalSpy finished(&scan, &BusScan::finished);
    QVERIFY(scan.start(p));
    QVERIFY(finished.wait(15000));
    QCOMPARE(found.size(), 1);
    const auto hit = found.first().first().value<ScanHit>();
    QCOMPARE(hit.id, wanted);
    QCOMPARE(hit.line.text(), baud + u' ' + format);
    // The tests read progress as (done, total, line); the second argument is the total.
    const int total = progress.last().at(1).toInt();
    if (first)
        QVERIFY(progress.last().at(0).toInt() < total); // it ended at the find
    else
        QCOMPARE(progress.last().at(0).toInt(), total);
}

void BusScanTest::scanOverTcpProbesIdsOnly() {
    // Port 0 lets the simulator pick a free TCP port, read back through tcpPort().
    DevsimProgram device({"--id", "05", "--tcp", "0"});
    QVERIFY(device.tcpPort() != 0);
    ScanPlan p = plan(QStringLiteral("tcp://127.0.0.1:%1").arg(device.tcpPort()), 0x01, 0x08);
    BusScan scan;
    QSignalSpy found(&scan, &BusScan::found);
    QSignalSpy finished(&scan, &BusScan::finished);
    QVERIFY(scan.start(p));
    QVERIFY(finished.wait(5000));
    QCOMPARE(found.size(), 1);
    const auto hit = found.first().first().value<ScanHit>();
    QCOMPARE(hit.id, quint8(0x05));
    // Over TCP there is no character format, so the line shows as "TCP" and only IDs are probed.
    QVERIFY(!hit.line.format);
    QCOMPARE(hit.line.text(), QStringLiteral("TCP"));
}

void BusScanTest::silentLineFindsNothing() {
    DevsimProcess device({"--silent"});
    BusScan scan;
    QSignalSpy found(&scan, &BusScan::found);
    QSignalSpy progress(&scan, &BusScan::progress);
    QSignalSpy finished(&scan, &BusScan::finished);
    QVERIFY(scan.start(plan(device.path(), 0x01, 0x05)));
    QVERIFY(finished.wait(5000));
    QCOMPARE(found.size(), 0);
    // Five IDs at one setting give five progress signals, the last at 5 done.
    QCOMPARE(progress.size(), 5);
    QCOMPARE(progress.last().at(0).toInt(), 5);
    QCOMPARE(finished.first().at(3).toString(), QString());
}

void BusScanTest::refusedFormatIsSkippedAtEveryRate() {
    // A pseudo-terminal refuses parity and 7 data bits: each such format is reported once and
    // counted as done at every rate, and the scan goes on with the rest.
    DevsimProcess device({"--silent"});
    ScanPlan p = plan(device.path(), 0x01, 0x02);
    // 2 rates × 3 formats × 2 IDs makes a total of 12 probes.
    p.bauds = {9600, 19200};
    p.formats.clear();
    for (const char* f : {"8E1", "8N1", "7N1"})
        p.formats << *parseCharacterFormat(QString::fromLatin1(f));
    BusScan scan;
    QSignalSpy skipped(&scan, &BusScan::skipped);
    QSignalSpy progress(&scan, &BusScan::progress);
    QSignalSpy finished(&scan, &BusScan::finished);
    QVERIFY(scan.start(p));
    QVERIFY(finished.wait(5000));
    QStringList texts;
    for (const QList<QVariant>& signal : skipped) {
        const auto skip = signal.first().value<ScanSkip>();
        QVERIFY(skip.formatRefused);
        QVERIFY2(
            skip.reason.startsWith(device.path() + QStringLiteral(" refused the line settings")),
            qPrintable(skip.reason));
        texts << skip.text();
    }
    // Each refused format is reported once, not once per rate; 8N1 is never skipped.
    QCOMPARE(texts, (QStringList{"8E1 at every baud rate", "7N1 at every baud rate"}));
    // 8N1 at both rates, two IDs each; then the skipped settings bring the count to its total.
    QCOMPARE(progress.size(), 5);
    QCOMPARE(progress.last().at(0).toInt(), 12);
    QCOMPARE(progress.last().at(1).toInt(), 12);
    // The last setting probed is 19200 8N1.
    QCOMPARE(progress.last().at(2).value<ScanLine>().text(), QStringLiteral("19200 8N1"));
    QCOMPARE(finished.first().at(3).toString(), QString());
}

void BusScanTest::stopEndsAtOnce() {
    DevsimProcess device({"--silent"});
    BusScan scan;
    QSignalSpy finished(&scan, &BusScan::finished);
    QSignalSpy progress(&scan, &BusScan::progress);
    // 247 silent IDs at 30 ms each take over 7 s, so the stop lands in mid-scan.
    QVERIFY(scan.start(plan(device.path(), 0x01, 0xF7)));
    // Waits for the first probe so the scan is under way before stop is called.
    QVERIFY(progress.wait(2000));
    scan.stop();
    // finished is counted without waiting, so stop() emits it before it returns.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(2).toBool(), true);
    QVERIFY(!scan.running());
    const qsizetype probes = progress.size();
    // 100 ms is longer than one 30 ms probe, so a probe still running would add a signal.
    QTest::qWait(100);
    QCOMPARE(progress.size(), probes); // nothing goes on after the stop
}

QTEST_GUILESS_MAIN(BusScanTest)
#include "tst_bus_scan.moc"
