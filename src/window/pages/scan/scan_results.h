#pragma once

#include "scan/bus_scan.h"

#include <QTableWidget>
#include <optional>

// The table of the page "Scan": each device found, with the line setting it answered at and its
// model, and each baud rate or format that the port refused and the scan skipped.
class ScanResults : public QTableWidget {
    Q_OBJECT
public:
    explicit ScanResults(QWidget* parent = nullptr);

    void clearResults();
    void addHit(const ScanHit& hit);
    void addSkip(const ScanSkip& skip);

    // The device of the chosen row; nothing when no row, or a skipped setting's, is chosen.
    std::optional<ScanHit> chosenHit() const;

private:
    int addRow(const QStringList& cells);

    QList<ScanHit> hits_; // a found device's row holds its index here
};
