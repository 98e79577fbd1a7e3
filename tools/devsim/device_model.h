#pragma once

#include "devsim/device_settings.h"
#include "devsim/simulated_line.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <map>
#include <optional>

// The registers of the simulated field device and LoRaWAN node, and its answer to each request
// addressed to it.
class DeviceModel {
public:
    // Milliseconds since the device started; the analog inputs follow it.
    using Clock = std::function<qint64()>;

    DeviceModel(const DeviceSettings& settings, Clock clock);

    quint8 id() const { return id_; }

    // The line settings it listens with; a settings write changes them after its echo.
    const SimulatedLine& lineSettings() const { return line_; }

    // The reply to a whole request (CRC checked) that carries this device's ID. A write takes
    // effect after its reply is made, so the echo of a new ID still carries the old one.
    QByteArray answer(QByteArrayView request);

    // "ID 01, 115200 8N1": what the settings registers hold.
    QString summary() const;

private:
    QByteArray readRegisters(quint16 address, quint16 count) const;
    QByteArray readBlock(quint16 address) const;
    QByteArray writeRegister(QByteArrayView request);
    QByteArray writeBlock(QByteArrayView request);
    QByteArray writeCoil(QByteArrayView request);
    QByteArray writeHeldRegisters(QByteArrayView request);
    QByteArray exception(quint8 function, quint8 code) const;
    std::optional<quint16> registerValue(quint16 address) const;

    quint8 id_;
    SimulatedLine line_;
    const quint16 version_;
    const std::optional<quint16> corruptStore_;
    const bool keepSettings_;
    quint16 status_ = 0;
    // The analog outputs and the general registers: each holds what was last written.
    std::map<quint16, quint16> heldRegisters_;
    quint8 digitalOutputs_ = 0;
    std::map<quint16, QByteArray> blocks_;
    Clock clock_;
};
