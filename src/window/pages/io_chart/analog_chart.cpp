#include "window/pages/io_chart/analog_chart.h"

#include "window/pages/io_panel/io_channels.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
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

} // namespace

AnalogChart::AnalogChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("analogChart"));
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Analog inputs, last 10 minutes"));
    chart_->legend()->setAlignment(Qt::AlignRight);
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

QLineSeries* AnalogChart::seriesFor(std::size_t channel) {
    if (!series_[channel]) {
        auto* series = new QLineSeries(chart_);
        series->setName(QLatin1String(kAnalogChannels[channel].name));
        chart_->addSeries(series);
        series->attachAxis(timeAxis_);
        series->attachAxis(valueAxis_);
        series_[channel] = series;
    }
    return series_[channel];
}

void AnalogChart::addValue(std::size_t channel, double value) {
    if (channel >= AnalogHistory::kChannels)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qsizetype dropped = history_.append(channel, now, value);
    if (!isVisible() || paused_)
        return;
    QLineSeries* series = seriesFor(channel);
    series->append(QPointF(double(now), value));
    if (dropped > 0 && series->count() > history_.points(channel).size())
        series->removePoints(0, int(series->count() - history_.points(channel).size()));
    if (!fitLater_.isActive())
        fitLater_.start();
}

void AnalogChart::catchUp() {
    for (std::size_t channel = 0; channel < AnalogHistory::kChannels; ++channel) {
        if (!history_.points(channel).isEmpty())
            seriesFor(channel)->replace(history_.points(channel));
    }
    fitAxes();
}

void AnalogChart::fitAxes() {
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const QLineSeries* series : series_) {
        if (!series)
            continue;
        for (const QPointF& point : series->points()) {
            first = std::min(first, qint64(point.x()));
            last = std::max(last, qint64(point.x()));
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
    }
    if (first > last)
        return; // nothing read yet
    first = std::min(first, last - kMinSpanMs);
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first),
                        QDateTime::fromMSecsSinceEpoch(last));
    // A flat line gets room above and below it.
    const double margin = std::max((high - low) * 0.05, 0.5);
    valueAxis_->setRange(low - margin, high + margin);
}

void AnalogChart::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    pause_->setChecked(paused);
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    if (!paused && isVisible())
        catchUp();
}

void AnalogChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!paused_)
        catchUp();
}

bool AnalogChart::savePng(const QString& path) {
    if (!paused_)
        catchUp();
    return view_->grab().save(path, "PNG");
}

void AnalogChart::chooseFileAndSave() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the chart"),
                                                      QStringLiteral("analog-inputs.png"),
                                                      QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    emit reported(savePng(path)
                      ? QStringLiteral("Chart saved to %1").arg(path)
                      : QStringLiteral("Chart not saved: %1 cannot be written").arg(path));
}
