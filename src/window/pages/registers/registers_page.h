#pragma once

#include "modbus/register_read.h"
#include "window/pages/registers/register_form.h"
#include "window/pages/registers/sample_log.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class QTableWidgetItem;
class Transmitter;
struct Exchange;

// The page "Registers": reads and writes any register or coil of any Modbus device on the line,
// as general Modbus masters do. The device is the one the COM page's device ID names, at each
// read; the table shows the values of the last read that was answered, and a value typed over
// one of them (coils and holding registers) is written and read back. "Poll" reads again and
// again, each sample after the one before has finished; "Log to CSV…" appends every sample to a
// file.
class RegistersPage : public QWidget {
    Q_OBJECT
public:
    RegistersPage(Transmitter& tx, QStatusBar* statusBar, QWidget* parent = nullptr);

    // "Read": once, from the device that the COM page names.
    void read();
    // Fills in `function`, `address` and `count` and reads them once from `deviceId`: a bridge
    // row's command tried on the line.
    void tryCommand(quint8 deviceId, int function, quint16 address, quint16 count);

    bool polling() const { return polling_; }
    // What "Log to CSV…" does once its dialog has named a file; false when it cannot be opened
    // (the status bar says why).
    bool logTo(const QString& path);
    void stopLogging();

private:
    QWidget* buildForm();
    RegisterForm form() const;
    // The device ID that the COM page names, when a request can go to it; the status bar says
    // why not otherwise.
    std::optional<quint8> deviceIdOrSay();
    std::optional<RegisterRead> readOrSay();
    // Sends `read` to `deviceId`; `after` gets whether it was answered (and shown).
    void send(quint8 deviceId, const RegisterRead& read, std::function<void(bool)> after = {});
    void answered(quint8 deviceId, const RegisterRead& read, const Exchange& exchange);
    // The values into the table, in place when they are the same rows as before.
    void show(quint8 deviceId, const RegisterRead& read,
              const QList<register_values::Value>& values);
    void showValues();
    void valueEdited(QTableWidgetItem* item);
    void writeEdited(const Request& write);

    void functionChosen();
    void typeChosen();

    void togglePoll(bool on);
    void sample();
    void sampled();
    void stopPolling();
    void toggleLog(bool on);
    void chooseLogFile();

    Transmitter& tx_;
    QStatusBar* statusBar_;
    QComboBox* function_;
    QLineEdit* address_;
    QLineEdit* count_;
    QComboBox* type_;
    QComboBox* wordOrder_;
    QPushButton* read_;
    QSpinBox* pollMs_;
    QPushButton* poll_;
    QPushButton* log_;
    QLabel* logFile_;
    QLabel* shownDevice_;
    QTableWidget* table_;

    // What the table shows: the device and read they came from, and the values.
    quint8 tableDeviceId_ = 0;
    RegisterRead tableRead_;
    QList<register_values::Value> shown_;

    bool polling_ = false;
    bool sampling_ = false; // a poll's sample waits for its reply
    RegisterRead pollRead_;
    QTimer nextSample_;
    QElapsedTimer sinceSample_;

    SampleLog samples_;
};
