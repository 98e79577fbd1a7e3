#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// A Modbus TCP server made with libmodbus (modbus_new_tcp, modbus_reply), on 127.0.0.1 at a free
// port, answering in a thread of its own: a peer that nobody on this project wrote. It answers
// its own unit id only, as a gateway with no device at another; one client at a time.
class ModbusTcpServer {
public:
    // Each reply goes whole, or its first bytes only before the connection is closed.
    enum class Replies { Whole, DropMidReply };

    // Coils, discrete inputs, holding and input registers 0..count-1, all zero.
    ModbusTcpServer(int unitId, int count, Replies replies = Replies::Whole);
    ~ModbusTcpServer();
    ModbusTcpServer(const ModbusTcpServer&) = delete;
    ModbusTcpServer& operator=(const ModbusTcpServer&) = delete;

    quint16 port() const { return port_; }

    // Reads or changes the server's registers and coils while it is not answering.
    void withMapping(const std::function<void(_modbus_mapping_t&)>& use);

private:
    void serve();
    void serveClient(int client);

    _modbus* context_ = nullptr;
    _modbus_mapping_t* mapping_ = nullptr;
    int unitId_;
    Replies replies_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
