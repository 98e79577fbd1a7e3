#pragma once

#include <QObject>

class QLineEdit;
class QPushButton;
class QStatusBar;
class Transmitter;

// The identity and status buttons, the status that "Write Status" sends, and the boxes that the
// answers fill.
struct IdentityPanelControls {
    QStatusBar* statusBar = nullptr;
    QLineEdit* Text4 = nullptr;  // status to write
    QLineEdit* Text3 = nullptr;  // system status
    QLineEdit* Text54 = nullptr; // model name
    QPushButton* Command54 = nullptr;
    QPushButton* Command56 = nullptr;
    QPushButton* Command57 = nullptr;
};

// The device's model ("Get") and its system status byte ("Read Status", "Write Status").
class IdentityPanel : public QObject {
    Q_OBJECT
public:
    IdentityPanel(const IdentityPanelControls& controls, Transmitter& tx,
                  QObject* parent = nullptr);

    void Command54_Click(); // "Get"
    void Command56_Click(); // "Read Status"
    void Command57_Click(); // "Write Status"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    IdentityPanelControls ui_;
    Transmitter& tx_;
};

// The status register's value for a typed status: one or two digits are the high-order byte
// ("5" gives 0500, "12" gives 1200); three or four digits are the whole register.
QString statusRegisterText(const QString& typed);
