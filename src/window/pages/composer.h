#pragma once

#include <QObject>
#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;
class QStatusBar;
class Transmitter;

// The composer's fields and buttons. The address field is the transmit path's working field.
struct ComposerControls {
    QStatusBar* statusBar = nullptr;
    QLineEdit* Text7 = nullptr;  // STX
    QLineEdit* Text8 = nullptr;  // device ID
    QLineEdit* Text9 = nullptr;  // function
    QLineEdit* Text10 = nullptr; // address
    QLineEdit* Text11 = nullptr; // data
    QLineEdit* Text12 = nullptr; // LRC
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
};

// The manual frame composer: one request typed field by field, sent as a Modbus RTU frame or as
// a Modbus ASCII text. Both compute and show their check value whether or not the port is open.
class Composer : public QObject {
    Q_OBJECT
public:
    Composer(const ComposerControls& controls, Transmitter& tx, QObject* parent = nullptr);

    void Command3_Click(); // "RTU"
    void Command2_Click(); // "ASCII"

private:
    // The two whole-byte fields, or nothing (reported) when either does not fit a byte.
    std::optional<std::pair<quint8, quint8>> deviceIdAndFunction();

    ComposerControls ui_;
    Transmitter& tx_;
};
