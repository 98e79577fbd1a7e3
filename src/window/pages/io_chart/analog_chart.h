#pragma once

#include "window/pages/io_chart/analog_history.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QPushButton;
class QValueAxis;

// The analog inputs against time: one line per channel that has been read, each in its own
// colour and in the legend, the last ten minutes. Every value is drawn as a point too, so that a
// single read shows; a pause of more than three read intervals breaks the line. While it is
// hidden or paused a value only goes into the history; the lines catch up when it is shown or
// resumed, so that a cyclic read costs nothing on the other pages.
class AnalogChart : public QWidget {
    Q_OBJECT
public:
    explicit AnalogChart(QWidget* parent = nullptr);

    // A value of channel `channel` (its position in kAnalogChannels) read now, or at `msecs`
    // since the epoch.
    void addValue(std::size_t channel, double value);
    void addValueAt(std::size_t channel, qint64 msecs, double value);

    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // Saves the chart as it is drawn, brought up to date, as a PNG picture; false when the file
    // cannot be written.
    bool savePng(const QString& path);

signals:
    // What became of a save, for the status bar.
    void reported(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The piece of the channel's line that the next point goes on; `breaks`: a new one.
    QLineSeries* pieceFor(std::size_t channel, bool breaks);
    void dropOldest(std::size_t channel, qsizetype count);
    void removePieces(std::size_t channel);
    void catchUp();
    void fitAxes();
    void chooseFileAndSave();

    AnalogHistory history_;
    // Each channel's line, in pieces where it breaks; only the first piece is in the legend.
    std::array<std::vector<QLineSeries*>, AnalogHistory::kChannels> pieces_{};
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QDateTimeAxis* timeAxis_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* save_ = nullptr;
    QTimer fitLater_; // the axes follow a burst of values once
    bool paused_ = false;
};
