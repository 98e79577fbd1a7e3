/*
 * Tests the analog chart page. AnalogHistory keeps each channel's values for ten minutes and up to
 * kMaxPoints, and AnalogChart draws them as QLineSeries named after the channels. Reads come from
 * the AI auto read on a simulated device; once Command83 has started it and its timer is stopped,
 * the test ticks it by calling Timer3_Timer directly. The chart draws nothing while its tab is
 * hidden or it is paused, then catches up from the history. lineStarts and breaksBeforeLast split
 * a line into pieces at a long gap; the chart draws one series per piece while the legend keeps
 * one entry per channel.
 */
#include "devsim_window.h"
#include "link/device_session.h"
#include "window/pages/io_chart/analog_chart.h"
#include "window/pages/io_chart/analog_history.h"
#include "window/pages/io_panel/analog_sequences.h"
#include "window/pages/io_panel/io_channels.h"

#include <QChartView>
#include <QDateTime>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {

// One minute in milliseconds, the unit of the history's timestamps.
constexpr qint64 kMinute = 60'000;

// Each line of the chart by its legend name: the values it draws.
std::map<QString, QList<double>> drawnLines(AnalogChart& chart) {
    // Series of one channel share a legend name, so the values of all its pieces are appended to
    // one list under that name, and the number of keys is the number of channel names drawn.
    std::map<QString, QList<double>> lines;
    for (QAbstractSeries* series : chart.findChild<QChartView*>()->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        QList<double>& values = lines[line->name()];
        for (const QPointF& point : line->points())
            values.append(point.y());
    }
    return lines;
}

} // namespace

class AnalogChartTest : public QObject {
    Q_OBJECT
private slots:
    void historyKeepsTheLastTenMinutes_data();
    void historyKeepsTheLastTenMinutes();
    void historyIsBoundedInCount();
    void autoReadTicksDrawOneLinePerChannelRead();
    void hiddenOrPausedChartCatchesUpWhenShown();
    void savesAPicture();
    void lineBreaksAtAGap_data();
    void lineBreaksAtAGap();
    void everyChannelHasItsColourAndLegendEntry();

private:
    // Sends `ticks` reads of the AI auto read to the simulated device and waits for each answer.
    static void autoRead(DevsimWindow& bench, int ticks);
    static void showPage(DevsimWindow& bench, int page);
};

// Each tick sends one read. Waiting until the session is no longer waiting makes sure its answer
// was taken before the next tick, so ticks and reads match one to one.
void AnalogChartTest::autoRead(DevsimWindow& bench, int ticks) {
    for (int t = 0; t < ticks; ++t) {
        bench.driver.window.analogSequences().Timer3_Timer();
        QTRY_VERIFY(!bench.driver.window.session().waiting());
    }
}

// Events are processed so that the tab change, and the chart being shown, take effect before the
// test looks.
void AnalogChartTest::showPage(DevsimWindow& bench, int page) {
    bench.driver.get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
    QCoreApplication::processEvents();
}

void AnalogChartTest::historyKeepsTheLastTenMinutes_data() {
    QTest::addColumn<QList<qint64>>("minutes"); // when each value was read
    QTest::addColumn<QList<double>>("kept");
    QTest::newRow("all within the span") << QList<qint64>{0, 3, 9} << QList<double>{0, 3, 9};
    // A value exactly ten minutes older than the newest one stays: at minute 10, the value from
    // minute 0 is kept.
    QTest::newRow("exactly ten minutes old stays") << QList<qint64>{0, 10} << QList<double>{0, 10};
    // With 15 the newest, 0 and 4 are more than ten minutes older and go, while 11 is four minutes
    // older and stays.
    QTest::newRow("older ones go") << QList<qint64>{0, 4, 11, 15} << QList<double>{11, 15};
    QTest::newRow("a long pause leaves the last") << QList<qint64>{0, 1, 60} << QList<double>{60};
}

void AnalogChartTest::historyKeepsTheLastTenMinutes() {
    QFETCH(QList<qint64>, minutes);
    QFETCH(QList<double>, kept);
    AnalogHistory history;
    for (qint64 minute : minutes) {
        // Channel 3's value is its minute, so the kept values name the kept times.
        history.append(3, minute * kMinute, double(minute));
        // Channel 5 gets -1 at the same times; it keeps the same count, and channel 0, never
        // written, stays empty.
        history.append(5, minute * kMinute, -1.0); // another channel, kept apart
    }
    QList<double> values;
    for (const QPointF& point : history.points(3))
        values.append(point.y());
    QCOMPARE(values, kept);
    QCOMPARE(history.points(5).size(), kept.size());
    QVERIFY(history.points(0).isEmpty());
}

void AnalogChartTest::historyIsBoundedInCount() {
    AnalogHistory history;
    // kMaxPoints + 10 values one millisecond apart all lie within ten minutes, so only the count
    // limit drops any: the oldest ten go and the first kept value is 10.
    for (qsizetype n = 0; n < AnalogHistory::kMaxPoints + 10; ++n)
        history.append(0, 1000 + n, double(n)); // a millisecond apart: all within the span
    QCOMPARE(history.points(0).size(), AnalogHistory::kMaxPoints);
    QCOMPARE(history.points(0).first().y(), 10.0);
}

void AnalogChartTest::autoReadTicksDrawOneLinePerChannelRead() {
    DevsimWindow bench;
    bench.driver.window.show();
    // The chart sits on tab 3 of SSTab1; Command83 starts the AI auto read here and stops it after
    // the reads.
    showPage(bench, 3);
    bench.driver.click(QStringLiteral("Command83"));
    bench.driver.window.controls().Timer3->stop(); // the test ticks it itself
    // V_0..V_7 and I_0..I_7, then V_0 and V_1 again (the cycle starts over after I_7).
    autoRead(bench, 16 + 2);
    bench.driver.click(QStringLiteral("Command83"));

    auto& chart = *bench.driver.get<AnalogChart>(QStringLiteral("analogChart"));
    const auto lines = drawnLines(chart);
    // Eighteen reads give sixteen lines, because the two repeated channels add values, not lines.
    QCOMPARE(qsizetype(lines.size()), qsizetype(16));
    const auto& ui = bench.driver.window.controls();
    const std::pair<const char*, QLineEdit*> lastShown[] = {
        {"V_0", ui.Text15}, {"I_0", ui.Text19}, {"V_4", ui.Text69}, {"I_7", ui.Text62}};
    for (const auto& [name, box] : lastShown) {
        const QList<double>& values = lines.at(QLatin1String(name));
        // V_0 was read twice and the other listed channels once; each line's last value matches
        // the number its box shows.
        QCOMPARE(values.size(), qstrcmp(name, "V_0") == 0 ? 2 : 1);
        QCOMPARE(values.last(), box->text().toDouble());
    }
    QVERIFY(chart.findChild<QChartView*>()->chart()->legend()->isVisible());
}

void AnalogChartTest::hiddenOrPausedChartCatchesUpWhenShown() {
    DevsimWindow bench;
    bench.driver.window.show();
    auto& chart = *bench.driver.get<AnalogChart>(QStringLiteral("analogChart"));
    bench.driver.click(QStringLiteral("Command83"));
    bench.driver.window.controls().Timer3->stop();

    // On the COM page the chart draws nothing; shown, it draws what was read meanwhile.
    autoRead(bench, 3);
    // Three reads while another tab is shown leave the chart with no series; showing tab 3 draws
    // the three channels read, from the history.
    QVERIFY(drawnLines(chart).empty());
    showPage(bench, 3);
    QCOMPARE(qsizetype(drawnLines(chart).size()), qsizetype(3));

    // Paused, the lines stand still; resumed, they take in what came meanwhile.
    bench.driver.click(QStringLiteral("analogChartPause"));
    QVERIFY(chart.paused());
    // Two more reads while paused leave three lines. On resume the fifth channel read, V_4,
    // appears with the value Text69 shows.
    autoRead(bench, 2);
    QCOMPARE(qsizetype(drawnLines(chart).size()), qsizetype(3));
    bench.driver.click(QStringLiteral("analogChartPause"));
    QVERIFY(!chart.paused());
    const auto lines = drawnLines(chart);
    QCOMPARE(qsizetype(lines.size()), qsizetype(5));
    QCOMPARE(lines.at(QStringLiteral("V_4")).last(),
             bench.driver.window.controls().Text69->text().toDouble());
    bench.driver.click(QStringLiteral("Command83"));
}

void AnalogChartTest::savesAPicture() {
    DevsimWindow bench;
    bench.driver.window.show();
    showPage(bench, 3);
    bench.driver.click(QStringLiteral("Command83"));
    bench.driver.window.controls().Timer3->stop();
    autoRead(bench, 4);
    bench.driver.click(QStringLiteral("Command83"));

    auto& chart = *bench.driver.get<AnalogChart>(QStringLiteral("analogChart"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.png"));
    // savePng returns true and writes an image that loads and is at least half the chart's width
    // and 200 pixels high; into a folder that does not exist it returns false.
    QVERIFY(chart.savePng(path));
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= chart.width() / 2 && picture.height() >= 200);
    QVERIFY(!chart.savePng(folder.filePath(QStringLiteral("no-such-folder/chart.png"))));
}

void AnalogChartTest::lineBreaksAtAGap_data() {
    QTest::addColumn<QList<qint64>>("seconds"); // when each value was read
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::newRow("one value") << QList<qint64>{5} << QList<qsizetype>{0};
    QTest::newRow("steady") << QList<qint64>{0, 1, 2, 3} << QList<qsizetype>{0};
    // After one-second steps, a three-second gap still joins, while a four-second gap starts a new
    // piece at the point after it.
    QTest::newRow("three intervals still join") << QList<qint64>{0, 1, 4} << QList<qsizetype>{0};
    QTest::newRow("a longer gap breaks") << QList<qint64>{0, 1, 5, 6} << QList<qsizetype>{0, 2};
    // The gaps of 9 s and 29 s each start a piece, at indexes 2 and 4.
    QTest::newRow("two gaps") << QList<qint64>{0, 1, 10, 11, 40} << QList<qsizetype>{0, 2, 4};
}

void AnalogChartTest::lineBreaksAtAGap() {
    QFETCH(QList<qint64>, seconds);
    QFETCH(QList<qsizetype>, starts);
    QList<QPointF> points;
    for (qint64 second : seconds)
        points.append(QPointF(double(second * 1000), 1.0));
    QCOMPARE(lineStarts(points), starts);
    // breaksBeforeLast holds when the last piece begins at the last of two or more points. It is
    // true for {0, 1, 10, 11, 40} (last start 4 of 5 points) and false for {0, 1, 5, 6} and for a
    // single value.
    QCOMPARE(breaksBeforeLast(points), starts.last() == points.size() - 1 && points.size() > 1);

    // The chart draws the same pieces as values come, and when it catches up after a pause.
    AnalogChart chart;
    chart.show();
    // The offsets are added to the current time so the chart gets real timestamps.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (const QPointF& point : points)
        chart.addValueAt(0, start + qint64(point.x()), point.y());
    // Only series with points count as pieces, so any empty series the chart holds do not change
    // the count.
    auto pieces = [&chart] {
        qsizetype count = 0;
        for (QAbstractSeries* series : chart.findChild<QChartView*>()->chart()->series())
            count += qobject_cast<QLineSeries*>(series)->count() > 0 ? 1 : 0;
        return count;
    };
    QCOMPARE(pieces(), starts.size());
    // Pausing and resuming redraws from the history, and the pieces must come out the same as when
    // the values arrived one by one.
    chart.setPaused(true);
    chart.setPaused(false);
    QCOMPARE(pieces(), starts.size());
}

void AnalogChartTest::everyChannelHasItsColourAndLegendEntry() {
    AnalogChart chart;
    chart.resize(1200, 600); // room for every legend entry
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (std::size_t channel = 0; channel < AnalogHistory::kChannels; ++channel)
        chart.addValueAt(channel, now, double(channel)); // a single read each
    chart.addValueAt(0, now + 1000, 0);
    chart.addValueAt(0, now + 2000, 0);
    chart.addValueAt(0, now + 60'000, 0); // V_0 breaks: two pieces, one legend entry

    QChart* drawn = chart.findChild<QChartView*>()->chart();
    // There is one more series than channels, and exactly kChannels distinct colours must appear
    // among them.
    QSet<QRgb> colours;
    for (QAbstractSeries* series : drawn->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        QVERIFY(line->pointsVisible()); // a single read shows as a point
        colours.insert(line->color().rgb());
    }
    QCOMPARE(colours.size(), qsizetype(AnalogHistory::kChannels));
    // The legend shows once it is laid out.
    auto legend = [drawn] {
        QStringList names;
        for (QLegendMarker* marker : drawn->legend()->markers()) {
            // Only visible markers count, so V_0's second piece adds no legend name.
            if (marker->isVisible())
                names.append(marker->label());
        }
        return names;
    };
    // QTRY waits for the legend to be laid out; then each name in kAnalogChannels must be among
    // the visible entries.
    QTRY_COMPARE(legend().size(), qsizetype(AnalogHistory::kChannels));
    for (const AnalogChannel& channel : kAnalogChannels)
        QVERIFY2(legend().contains(QLatin1String(channel.name)), channel.name);
}

QTEST_MAIN(AnalogChartTest)
#include "tst_analog_chart.moc"
