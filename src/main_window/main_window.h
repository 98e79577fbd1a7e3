#pragma once

#include "main_window/controls.h"

#include <QMainWindow>
#include <memory>

class Composer;
class Connection;
class TrafficLog;
class Transmitter;

// The one window of the tool: its pages, the traffic log below them, and the subsystems that
// handle their controls.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Controls& controls() { return ui_; }
    Transmitter& transmitter() { return *tx_; }
    TrafficLog& trafficLog() { return *log_; }
    Connection& connection() { return *connection_; }
    // The composer's frame is hidden; its handlers are reached from here.
    Composer& composer() { return *composer_; }

private:
    void buildWindow();
    void addTimers();
    // Start-up: CRC tables, port list, default selections; sends nothing, starts no timer.
    void Form_Load();

    Controls ui_;
    std::unique_ptr<TrafficLog> log_;
    std::unique_ptr<Transmitter> tx_;
    Connection* connection_ = nullptr;
    Composer* composer_ = nullptr;
};
