#pragma once

#include <QString>
#include <vector>

struct _modbus;

// A libmodbus master (client), a Modbus peer that nobody on this project wrote, on a serial line
// or a Modbus TCP port.
class LibmodbusClient {
public:
    // On the device path, its line set as in "9600 8O2".
    static LibmodbusClient rtu(const QString& path, int deviceId = 1,
                               const QString& line = QStringLiteral("115200 8N1"));
    // On 127.0.0.1:port, asking unit `unitId`.
    static LibmodbusClient tcp(quint16 port, int unitId = 1);

    ~LibmodbusClient();
    LibmodbusClient(LibmodbusClient&& other) noexcept;
    LibmodbusClient(const LibmodbusClient&) = delete;
    LibmodbusClient& operator=(const LibmodbusClient&) = delete;
    LibmodbusClient& operator=(LibmodbusClient&&) = delete;

    _modbus* operator*() const { return context_; }

    // The registers, or the errno of the failure (negative).
    std::vector<int> read(int address, int count);

    // A short wait for a reply, where the device is expected to keep silent: a reply through a
    // pseudo-terminal or on this machine takes well under a millisecond.
    void expectSilence();

private:
    LibmodbusClient(_modbus* context, int deviceId, const QString& where);

    _modbus* context_ = nullptr;
};
