#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BatchReport;
class BatchTable;
class DeviceLink;
class Provisioner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class TrafficLog;
struct JobClaim;
struct JobRow;
struct OpenedBatch;
struct ProvisionResult;

// The line that "Program next" uses: the COM page's port, line settings and device ID.
struct BatchLine {
    QString portName; // as the port control names it; empty when none is chosen
    QString settings; // "115200,n,8,1"
    QString deviceId; // the hex text of the device ID box
};

// The page "Batch": programs LoRaWAN nodes one at a time from a provisioning job that several
// benches may share (the network server's import sheet taken into it), verified, with the state
// of every row, other benches' progress included; and makes the export for the server and the
// labels for the boxes.
class BatchPage : public QWidget {
    Q_OBJECT
public:
    BatchPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent = nullptr);
    // A node being programmed is stopped and recorded as aborted, and the port let go.
    ~BatchPage() override;

    void setLineSource(std::function<BatchLine()> line) { line_ = std::move(line); }
    // The bench's name in the job; the host name unless set.
    void setStation(const QString& station) { station_ = station; }

    // What the buttons do once their file dialog has given a name; the dialogs of Export and
    // Labels open in the sheet's folder. Export writes over a file that exists only when `force`
    // is given (the dialog has asked).
    bool openSheet(const QString& path);
    void exportTo(const QString& path, bool force = false);
    void writeLabelsTo(const QString& folder);

    bool programming() const;
    // Reads the job again now, as the page does every second while it is shown.
    void followJob();

signals:
    // The window's own connection must give way before the page opens the port...
    void programStarting();
    // ...and may come back once the node is done.
    void programFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseSheet();
    void chooseExport();
    void chooseLabels();
    void programNext();
    // Whether the Profile ID box holds one; the status bar says why not otherwise.
    bool profileIdTaken();
    void lineOpened();
    void lineFailed(const QString& reason);
    void nodeFinished(const ProvisionResult& result);
    void endProgramming();
    void showProgress();
    void setProgramming(bool programming);
    // The job's programmed rows, or nothing when there is no job or it cannot be read (the
    // status bar says so, naming `what` the rows were for).
    std::optional<QList<JobRow>> programmedRows(const QString& what);

    TrafficLog& log_;
    QStatusBar* statusBar_;
    std::function<BatchLine()> line_;
    QString station_;
    std::unique_ptr<OpenedBatch> batch_;
    QString sheetFolder_; // where the export and the labels are offered to go
    std::unique_ptr<BatchReport> report_;
    std::unique_ptr<BatchTable> rows_;
    std::unique_ptr<JobClaim> claim_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<Provisioner> provisioner_;
    quint8 deviceId_ = 0;
    qint64 seenUntilMs_ = 0; // the job's clock at the last look
    QTimer follow_;
    QPushButton* open_;
    QLabel* sheetName_;
    QLineEdit* job_;
    QCheckBox* showKeys_;
    QTableWidget* table_;
    QPushButton* programNext_;
    QProgressBar* progress_;
    QLineEdit* profileId_;
    QSpinBox* labelDpi_;
    QPushButton* export_;
    QPushButton* labels_;
};
