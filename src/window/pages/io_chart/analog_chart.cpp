/*
 * Plots each channel's recent points from an AnalogHistory as line series that share one time axis
 * and one value axis. A value always goes into the history first. Only while the chart is shown
 * and not paused is the value also appended to the channel's current piece. The pieces are then
 * trimmed by as many points as the history dropped, and a single-shot timer is started so the axes
 * refit once per burst. On show, resume or save, catchUp deletes every piece and rebuilds them
 * from the history, split where lineStarts finds a gap, then fits the axes at once.
 */
#include "window/pages/io_chart/analog_chart.h"

#include "window/pages/io_panel/io_channels.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

// How often at most the axes follow new values.
constexpr int kFitMs = 200;
// The shortest time span shown, so that the first few values do not fill the width.
constexpr qint64 kMinSpanMs = 10'000;
constexpr qreal kPointSize = 5;

// One colour per channel, V_0..V_7 then I_0..I_7, each told apart from the others.
constexpr std::array<QRgb, AnalogHistory::kChannels> kChannelColours = {
    0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f,
    0xbcbd22, 0x17becf, 0x393b79, 0xffbb78, 0x98df8a, 0xff9896, 0xc5b0d5, 0x637939};

} // namespace

// The axes exist before any series because pieceFor attaches each new piece to both of them. The
// time axis starts on the shortest span ending now, so an empty chart shows a sensible window.
AnalogChart::AnalogChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("analogChart"));
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Analog inputs, last 10 minutes"));
    // Below the plot, where sixteen entries have the width to wrap.
    chart_->legend()->setAlignment(Qt::AlignBottom);
    timeAxis_ = new QDateTimeAxis(chart_);
    timeAxis_->setFormat(QStringLiteral("HH:mm:ss"));
    timeAxis_->setTickCount(6);
    valueAxis_ = new QValueAxis(chart_);
    valueAxis_->setTitleText(QStringLiteral("V / mA"));
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(now - kMinSpanMs),
                        QDateTime::fromMSecsSinceEpoch(now));

    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(260);

    pause_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_->setObjectName(QStringLiteral("analogChartPause"));
    pause_->setCheckable(true);
    connect(pause_, &QPushButton::toggled, this, &AnalogChart::setPaused);
    save_ = new QPushButton(QStringLiteral("Save PNG…"), this);
    save_->setObjectName(QStringLiteral("analogChartSave"));
    connect(save_, &QPushButton::clicked, this, &AnalogChart::chooseFileAndSave);

    // addValueAt starts the timer only when it is idle, so values arriving within 200 ms of the
    // first one cause a single fitAxes when it fires, not one per value.
    fitLater_.setSingleShot(true);
    fitLater_.setInterval(kFitMs);
    connect(&fitLater_, &QTimer::timeout, this, &AnalogChart::fitAxes);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
}

// Reuses the channel's last piece unless the channel has none yet or `breaks` is set. A new piece
// takes the channel's name and colour and is attached to both axes. Its legend marker is visible
// only when it is the channel's first piece, since `pieces` is tested before the push, so each
// channel has at most one legend entry.
QLineSeries* AnalogChart::pieceFor(std::size_t channel, bool breaks) {
    std::vector<QLineSeries*>& pieces = pieces_[channel];
    if (!pieces.empty() && !breaks)
        return pieces.back();
    auto* piece = new QLineSeries(chart_);
    piece->setName(QLatin1String(kAnalogChannels[channel].name));
    piece->setColor(QColor::fromRgb(kChannelColours[channel]));
    piece->setPointsVisible(true);
    piece->setMarkerSize(kPointSize);
    chart_->addSeries(piece);
    piece->attachAxis(timeAxis_);
    piece->attachAxis(valueAxis_);
    chart_->legend()->markers(piece).constFirst()->setVisible(pieces.empty());
    pieces.push_back(piece);
    return piece;
}

void AnalogChart::addValue(std::size_t channel, double value) {
    addValueAt(channel, QDateTime::currentMSecsSinceEpoch(), value);
}

// A channel past the table is ignored before the history is touched. The break test runs on the
// history with the new point already in it, so drawing live splits the line where catchUp would.
// The pieces then lose as many oldest points as the history dropped, which keeps the two in step.
void AnalogChart::addValueAt(std::size_t channel, qint64 msecs, double value) {
    if (channel >= AnalogHistory::kChannels)
        return;
    const qsizetype dropped = history_.append(channel, msecs, value);
    if (!isVisible() || paused_)
        return;
    pieceFor(channel, breaksBeforeLast(history_.points(channel)))
        ->append(QPointF(double(msecs), value));
    dropOldest(channel, dropped);
    if (!fitLater_.isActive())
        fitLater_.start();
}

// Removes `count` points from the front of the channel's pieces. A whole piece goes when it holds
// no more than what is left to drop; otherwise the first piece loses just the remainder. Example:
// pieces of 3 and 10 points, count 5: the first piece is deleted, count becomes 2, and the second
// piece keeps 8. When a first piece goes, the next one's legend marker is made visible.
void AnalogChart::dropOldest(std::size_t channel, qsizetype count) {
    std::vector<QLineSeries*>& pieces = pieces_[channel];
    while (count > 0 && !pieces.empty()) {
        QLineSeries* first = pieces.front();
        if (first->count() > count) {
            first->removePoints(0, int(count));
            return;
        }
        count -= first->count();
        chart_->removeSeries(first);
        delete first;
        pieces.erase(pieces.begin());
        if (!pieces.empty())
            chart_->legend()->markers(pieces.front()).constFirst()->setVisible(true);
    }
}

// removeSeries gives the series back to the caller, so each piece is deleted here and the list is
// emptied.
void AnalogChart::removePieces(std::size_t channel) {
    for (QLineSeries* piece : pieces_[channel]) {
        chart_->removeSeries(piece);
        delete piece;
    }
    pieces_[channel].clear();
}

// Each start runs to the next start or to the end. Example: starts {0, 5} over 8 points give
// pieces [0, 5) and [5, 8). removePieces has emptied the list, so the first rebuilt piece is the
// one in the legend.
void AnalogChart::catchUp() {
    for (std::size_t channel = 0; channel < AnalogHistory::kChannels; ++channel) {
        const QList<QPointF>& points = history_.points(channel);
        removePieces(channel);
        if (points.isEmpty())
            continue; // never read: no line, no legend entry
        const QList<qsizetype> starts = lineStarts(points);
        for (qsizetype s = 0; s < starts.size(); ++s) {
            const qsizetype end = s + 1 < starts.size() ? starts[s + 1] : points.size();
            pieceFor(channel, true)->replace(points.mid(starts[s], end - starts[s]));
        }
    }
    fitAxes();
}

// Scans the drawn pieces rather than the history, so the axes fit what is on screen.
void AnalogChart::fitAxes() {
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const std::vector<QLineSeries*>& pieces : pieces_) {
        for (const QLineSeries* piece : pieces) {
            for (const QPointF& point : piece->points()) {
                first = std::min(first, qint64(point.x()));
                last = std::max(last, qint64(point.x()));
                low = std::min(low, point.y());
                high = std::max(high, point.y());
            }
        }
    }
    if (first > last)
        return; // nothing read yet
    // A short run is widened back to the minimum span before its last point. Example: points
    // spanning 3 s show 10 s ending at the last one.
    first = std::min(first, last - kMinSpanMs);
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first),
                        QDateTime::fromMSecsSinceEpoch(last));
    // A flat line gets room above and below it.
    const double margin = std::max((high - low) * 0.05, 0.5);
    valueAxis_->setRange(low - margin, high + margin);
}

// The equality check stops the loop toggled → setPaused → setChecked, because paused_ is already
// updated when setChecked re-emits. On resume the values read during the pause are only in the
// history, so a visible chart rebuilds.
void AnalogChart::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    pause_->setChecked(paused);
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    if (!paused && isVisible())
        catchUp();
}

// A paused chart keeps its frozen picture when shown again.
void AnalogChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!paused_)
        catchUp();
}

// The chart may be hidden or behind, so a running chart is rebuilt before grab renders the view
// widget.
bool AnalogChart::savePng(const QString& path) {
    if (!paused_)
        catchUp();
    return view_->grab().save(path, "PNG");
}

void AnalogChart::chooseFileAndSave() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the chart"),
                                                      QStringLiteral("analog-inputs.png"),
                                                      QStringLiteral("PNG pictures (*.png)"));
    // An empty path means the dialog was cancelled; nothing is saved or reported.
    if (path.isEmpty())
        return;
    emit reported(savePng(path)
                      ? QStringLiteral("Chart saved to %1").arg(path)
                      : QStringLiteral("Chart not saved: %1 cannot be written").arg(path));
}
