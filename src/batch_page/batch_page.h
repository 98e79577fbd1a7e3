#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class BatchReport;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TrafficLog;
struct NodeRow;
struct NodeSheet;

// The line that "Program next" uses: the COM page's port, line settings and device ID.
struct BatchLine {
    QString portName; // as the port control names it; empty when none is chosen
    QString settings; // "115200,n,8,1"
    QString deviceId; // the hex text of the device ID box
};

// The page "Batch": programs LoRaWAN nodes one at a time from the network server's import
// sheet, verified, with the state of every row from the report beside the sheet, and makes the
// export for the server and the labels for the boxes.
class BatchPage : public QWidget {
    Q_OBJECT
public:
    BatchPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent = nullptr);
    ~BatchPage() override;

    void setLineSource(std::function<BatchLine()> line) { line_ = std::move(line); }

    // What the buttons do once their file dialog has given a name.
    bool openSheet(const QString& path);
    void exportTo(const QString& path);
    void writeLabelsTo(const QString& folder);

    bool programming() const { return programming_; }

signals:
    // The window's own connection must give way before the page opens the port...
    void programStarting();
    // ...and may come back once the node is done.
    void programFinished();

private:
    void chooseSheet();
    void chooseExport();
    void chooseLabels();
    void programNext();
    void program(const NodeRow& row, const BatchLine& line, quint8 deviceId);
    void refresh();
    void setProgramming(bool programming);

    TrafficLog& log_;
    QStatusBar* statusBar_;
    std::function<BatchLine()> line_;
    // Held apart: the window's handlers' names clash with the core's plain values.
    std::unique_ptr<NodeSheet> sheet_;
    std::unique_ptr<BatchReport> report_;
    bool loaded_ = false;
    bool programming_ = false;
    QPushButton* open_;
    QLabel* sheetName_;
    QCheckBox* showKeys_;
    QTableWidget* table_;
    QPushButton* programNext_;
    QProgressBar* progress_;
    QLineEdit* profileId_;
    QPushButton* export_;
    QPushButton* labels_;
};
