#pragma once

#include <QObject>

class ConfigReplyView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class Transmitter;

// The node parameters' controls, as the write reads them.
struct NodeParameterControls {
    QStatusBar* statusBar = nullptr;
    QComboBox* Combo10_2 = nullptr; // class
    QLineEdit* Text2 = nullptr;     // appTxDutyCycle
    QLineEdit* Text6 = nullptr;     // appPort
    QComboBox* Combo12 = nullptr;   // device category
    QCheckBox* Check1 = nullptr;    // OTAA
    QCheckBox* Check2 = nullptr;    // ADR
    QCheckBox* Check3 = nullptr;    // confirmed transmission
    QPushButton* Command33 = nullptr;
    QPushButton* Command34 = nullptr;
};

// The radio node's operating parameters: class, transmit period, application port, attached
// device category and three switches, read and written as one block.
class NodeParameters : public QObject {
    Q_OBJECT
public:
    NodeParameters(const NodeParameterControls& controls, Transmitter& tx, ConfigReplyView& view,
                   QObject* parent = nullptr);

    void Command33_Click(); // "Read"
    void Command34_Click(); // "Write"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    NodeParameterControls ui_;
    Transmitter& tx_;
    ConfigReplyView& view_;
};
