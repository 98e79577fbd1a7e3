#pragma once

#include "device/config_decoders.h"
#include "window/pages/device_config/bridge_rows.h"
#include "window/pages/device_config/credential_rows.h"

#include <QObject>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The controls that decoded configuration replies go into.
struct ConfigReplyControls {
    CredentialBoxes credentialBoxes{};

    // Node parameters.
    QComboBox* Combo10_2 = nullptr; // class
    QComboBox* Combo12 = nullptr;   // device category
    QCheckBox* Check1 = nullptr;    // OTAA
    QCheckBox* Check2 = nullptr;    // ADR
    QLineEdit* Text6 = nullptr;     // appPort
    QCheckBox* Check3 = nullptr;    // confirmed transmission
    QLineEdit* Text2 = nullptr;     // appTxDutyCycle

    // Bridge table: baud rate, data bits, parity, stop bits, and the four command rows.
    QComboBox* Combo11 = nullptr;
    QComboBox* Combo13 = nullptr;
    QComboBox* Combo14 = nullptr;
    QComboBox* Combo15 = nullptr;
    std::array<BridgeRowControls, 4> bridgeRows{};
};

// Puts decoded configuration replies into the window. A value that a list or check box does not
// have leaves that control as it was.
class ConfigReplyView : public QObject {
    Q_OBJECT
public:
    explicit ConfigReplyView(const ConfigReplyControls& controls, QObject* parent = nullptr);

    // A credential's digits go after what its box holds: the read emptied it.
    void appendCredential(const CredentialRow& row, const QString& digits);
    void showNodeParameters(const config_decoders::NodeParameters& parameters);
    void showBridgeTable(const config_decoders::BridgeTable& table);

private:
    ConfigReplyControls ui_;
};
