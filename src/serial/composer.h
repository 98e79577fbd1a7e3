#pragma once

#include <QObject>
#include <optional>
#include <utility>

struct Controls;
class Transmitter;

// The manual frame composer: one request typed field by field, sent as a Modbus RTU frame or as
// a Modbus ASCII text. Both compute and show their check value whether or not the port is open.
class Composer : public QObject {
    Q_OBJECT
public:
    Composer(Controls& ui, Transmitter& tx, QObject* parent = nullptr);

    void Command3_Click(); // "RTU"
    void Command2_Click(); // "ASCII"

private:
    // The two whole-byte fields, or nothing (reported) when either does not fit a byte.
    std::optional<std::pair<quint8, quint8>> deviceIdAndFunction();

    Controls& ui_;
    Transmitter& tx_;
};
