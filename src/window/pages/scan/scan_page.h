#pragma once

#include "scan/bus_scan.h"
#include "scan/scan_widening.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class ScanResults;
class TrafficLog;

// The page "Scan": finds a device whose ID, baud rate or format nobody remembers, on the port
// chosen on the COM page, and puts a found device's settings back into the COM page.
class ScanPage : public QWidget {
    Q_OBJECT
public:
    ScanPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent = nullptr);

    // The port the scan is to use: the COM page's choice, as the port control names it.
    void setPortSource(std::function<QString()> portName) { portName_ = std::move(portName); }

    BusScan& scan() { return scan_; }

signals:
    // The window's own connection must be closed before the scan opens the port.
    void scanStarting();
    // The technician chose a found device: take over its settings and connect.
    void useDevice(const ScanHit& hit);

private:
    void start();
    void found(const ScanHit& hit);
    void skipped(const ScanSkip& skip);
    void progressed(int done, int total, const ScanLine& line, qint64 msLeft);
    void finished(int devicesFound, qint64 elapsedMs, bool stopped, const QString& error);
    // After a scan that found nothing: what to widen, in the page's own words.
    QString wideningAdvice() const;
    void use();
    void setScanning(bool scanning);

    BusScan scan_;
    TrafficLog& log_;
    QStatusBar* statusBar_;
    std::function<QString()> portName_;
    ScanWidening widening_;
    QLineEdit* fromId_;
    QLineEdit* toId_;
    QListWidget* bauds_;
    QListWidget* formats_;
    QPushButton* allFormats_;
    QSpinBox* timeout_;
    QCheckBox* stopAtFirst_;
    QPushButton* start_;
    QPushButton* stop_;
    QProgressBar* progress_;
    ScanResults* results_;
    QPushButton* use_;
};
