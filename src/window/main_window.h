#pragma once

#include "window/pages/controls.h"
#include "window/pages/io_panel/automatic_test.h"

#include <QMainWindow>
#include <memory>

class AnalogInputs;
class AnalogOutputs;
class AnalogSequences;
class AutomaticTest;
class BatchPage;
class BridgeTable;
class DigitalIo;
class Composer;
class ConfigReplyView;
class IoReplyView;
class LinkStatistics;
class Connection;
class Credentials;
class DeviceSession;
class IdentityPanel;
class NodeParameters;
class ReceiveHandler;
class RegistersPage;
class ScanPage;
class SerialSettings;
class SessionStatus;
class TrafficLog;
class TrafficRecorder;
class UnreadBoxes;
class Transmitter;
class WindowMenu;

// The one window of the tool: its pages, the traffic log below them, and the subsystems that
// handle their controls.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Controls& controls() { return ui_; }
    Transmitter& transmitter() { return *tx_; }
    DeviceSession& session() { return *session_; }
    TrafficLog& trafficLog() { return *log_; }
    Connection& connection() { return *connection_; }
    // The composer's frame is hidden; its handlers are reached from here.
    Composer& composer() { return *composer_; }
    ReceiveHandler& receiveHandler() { return *receiveHandler_; }
    AutomaticTest& automaticTest() { return *automaticTest_; }
    AnalogSequences& analogSequences() { return *analogSequences_; }
    SequenceSteps& sequenceSteps() { return steps_; }
    ScanPage& scanPage() { return *scanPage_; }
    BatchPage& batchPage() { return *batchPage_; }
    RegistersPage& registersPage() { return *registersPage_; }
    TrafficRecorder& trafficRecorder() { return *recorder_; }
    LinkStatistics& linkStatistics() { return *linkStatistics_; }
    WindowMenu& windowMenu() { return *menu_; }

private:
    void buildWindow();
    void addTimers();
    // The calls between subsystems, all made here.
    void connectSubsystems();
    void loadKeys();
    void addScanPage();
    void addBatchPage();
    // Any Modbus device's registers, and the bridge rows' "Try" that reads one there.
    void addRegistersPage();
    // The Scan and Batch pages open the port on links of their own: the window's connection gives
    // way. Returns whether it was open.
    bool closeConnectionForPage();
    // The menu bar, the traffic recorder and the link's counters in the status bar.
    void addMenuAndRecorder();
    // Start-up: CRC tables, port list, default selections; sends nothing, starts no timer.
    void Form_Load();
    // The device the window talks to: port, line settings and ID.
    QString deviceNow() const;

    Controls ui_;
    std::unique_ptr<TrafficLog> log_;
    DeviceSession* session_ = nullptr;
    std::unique_ptr<Transmitter> tx_;
    Connection* connection_ = nullptr;
    Composer* composer_ = nullptr;
    IdentityPanel* identityPanel_ = nullptr;
    SerialSettings* serialSettings_ = nullptr;
    Credentials* credentials_ = nullptr;
    NodeParameters* nodeParameters_ = nullptr;
    BridgeTable* bridgeTable_ = nullptr;
    SessionStatus* sessionStatus_ = nullptr;
    ReceiveHandler* receiveHandler_ = nullptr;
    ConfigReplyView* configReplyView_ = nullptr;
    IoReplyView* ioReplyView_ = nullptr;
    SequenceSteps steps_;
    DigitalIo* digitalIo_ = nullptr;
    AnalogInputs* analogInputs_ = nullptr;
    AnalogOutputs* analogOutputs_ = nullptr;
    AutomaticTest* automaticTest_ = nullptr;
    AnalogSequences* analogSequences_ = nullptr;
    ScanPage* scanPage_ = nullptr;
    BatchPage* batchPage_ = nullptr;
    RegistersPage* registersPage_ = nullptr;
    // The window was connected when the batch page took the port, and reconnects after it.
    bool reconnectAfterBatch_ = false;
    TrafficRecorder* recorder_ = nullptr;
    LinkStatistics* linkStatistics_ = nullptr;
    WindowMenu* menu_ = nullptr;
    UnreadBoxes* unreadBoxes_ = nullptr;
};
