#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// A Modbus RTU server (slave) made with libmodbus, answering on a serial device path in a thread
// of its own: a peer that nobody on this project wrote.
class ModbusServer {
public:
    // Coils, discrete inputs, holding and input registers 0..count-1, all zero.
    ModbusServer(const QString& devicePath, int deviceId, int count);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // Reads or changes the server's registers and coils while it is not answering.
    void withMapping(const std::function<void(_modbus_mapping_t&)>& use);

private:
    void serve();

    _modbus* context_ = nullptr;
    _modbus_mapping_t* mapping_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
