/*
 * Declares one flat struct of pointers to the window's widgets, timers, port and chart, grouped by
 * the page they sit on and named by their form names. Every pointer starts null and stays null
 * until the page builder that creates its widget stores it there, so a handler may use a member
 * only once its page has been built. Builders such as buildComPage and buildBridgePage write into
 * the struct, and the code that reads inputs and writes results goes through these names.
 */
#pragma once

#include <array>

// Forward declarations suffice because every member is a pointer; a file that calls into a member
// must include that class's own header.
class CommPort;
class Lamp;
class AnalogChart;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;

// Every control of the window under its form name. The controls are the program's shared data:
// handlers read their inputs from them and write their results into them.
struct Controls {
    QTabWidget* SSTab1 = nullptr;
    QStatusBar* statusBar = nullptr;
    CommPort* MSComm1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

    // Traffic log and the shared value box, below the pages.
    QPlainTextEdit* Text1 = nullptr;
    QLineEdit* Text5 = nullptr;
    QPushButton* Command4 = nullptr;
    QLineEdit* Text23 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;

    // Page "COM": port and device ID.
    QGroupBox* Frame1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label7 = nullptr;
    // Combo9 is the editable port name box; Combo2 holds the baud rates by code; Combo3, the data
    // length, is built disabled.
    QComboBox *Combo9 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr,
              *Combo5 = nullptr;
    QPushButton* Command1 = nullptr;
    // The port frame's device ID box; the composer's ASCII button puts its text into the frame
    // exactly as typed.
    QLineEdit* Text8 = nullptr;
    QCheckBox* autoReconnect = nullptr; // "Reconnect when the adapter returns"

    // Page "COM": the manual frame composer.
    QGroupBox* Frame2 = nullptr;
    QLabel *Label6 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label11 = nullptr, *Label12 = nullptr;
    // Text7 is the STX, Text9 the function, Text10 the address, Text11 the data, Text12 the LRC
    // that the ASCII button computes, and Text13 the CRC16 box.
    QLineEdit *Text7 = nullptr, *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr,
              *Text12 = nullptr, *Text13 = nullptr;
    // Command2 sends the ASCII text and Command3 the RTU frame.
    QPushButton *Command2 = nullptr, *Command3 = nullptr;

    // Page "COM": the device's serial settings.
    QGroupBox* Frame5 = nullptr;
    QLabel *Label13 = nullptr, *Label14 = nullptr, *Label25 = nullptr, *Label26 = nullptr,
           *Label27 = nullptr;
    QLineEdit* Text14 = nullptr;
    // Combo1 is built from the baud-rate table; Combo6 to Combo8 carry the device-side codes and
    // are built disabled.
    QComboBox *Combo1 = nullptr, *Combo6 = nullptr, *Combo7 = nullptr, *Combo8 = nullptr;
    QPushButton *Command5 = nullptr, *Command8 = nullptr;

    // Page "COM": identity and system status.
    QGroupBox *Frame13 = nullptr, *Frame6 = nullptr;
    QPushButton *Command54 = nullptr, *Command56 = nullptr, *Command57 = nullptr;
    // Text3 is read-only beside Read Status, Text4 editable beside Write Status, and Text54 the
    // read-only box beside Get.
    QLineEdit *Text54 = nullptr, *Text3 = nullptr, *Text4 = nullptr;

    // Page "Tarvex": LoRaWAN credentials.
    QGroupBox *Frame9 = nullptr, *Frame10 = nullptr;
    QLabel *Label19 = nullptr, *Label20 = nullptr, *Label21 = nullptr, *Label22 = nullptr,
           *Label37 = nullptr, *Label38 = nullptr;
    QLineEdit *Text24 = nullptr, *Text25 = nullptr, *Text26 = nullptr, *Text27 = nullptr,
              *Text28 = nullptr, *Text29 = nullptr;
    QLabel *Label41 = nullptr, *Label44 = nullptr, *Label45 = nullptr, *Label46 = nullptr,
           *Label47 = nullptr, *Label48 = nullptr;
    QCheckBox* Check8 = nullptr; // "Show keys"
    QPushButton *Command6 = nullptr, *Command20 = nullptr, *Command23 = nullptr,
                *Command24 = nullptr, *Command25 = nullptr, *Command26 = nullptr,
                *Command27 = nullptr, *Command28 = nullptr, *Command29 = nullptr,
                *Command30 = nullptr, *Command31 = nullptr, *Command32 = nullptr;

    // Page "Tarvex": node parameters.
    QGroupBox* Frame11 = nullptr;
    QLabel *Label39 = nullptr, *Label40 = nullptr, *Label42 = nullptr, *Label43 = nullptr;
    QComboBox *Combo10_2 = nullptr, *Combo12 = nullptr;
    QLineEdit *Text2 = nullptr, *Text6 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr;
    QPushButton *Command33 = nullptr, *Command34 = nullptr;

    // Page "Modbus LoRaWan": the node's bridge table.
    QGroupBox* Frame12 = nullptr;
    QLabel *Label49 = nullptr, *Label50 = nullptr, *Label51 = nullptr, *Label52 = nullptr;
    // These four lists carry their own item codes, different from those of the COM page's lists
    // for the same choices.
    QComboBox *Combo11 = nullptr, *Combo13 = nullptr, *Combo14 = nullptr, *Combo15 = nullptr;
    QLabel *Label53 = nullptr, *Label54 = nullptr, *Label55 = nullptr, *Label56 = nullptr,
           *Label57 = nullptr, *Label58 = nullptr;
    QLabel *Label59 = nullptr, *Label60 = nullptr, *Label61 = nullptr, *Label62 = nullptr;
    // Check4 to Check7 enable Command1 to Command4; only the first two start checked.
    QCheckBox *Check4 = nullptr, *Check5 = nullptr, *Check6 = nullptr, *Check7 = nullptr;
    // Each of these lines is one command row in the order device ID, function, address,
    // length/data; the first counts up from Text30, and the other three count down, such as Text37
    // for the second row's device ID and Text34 for its length/data.
    QLineEdit *Text30 = nullptr, *Text31 = nullptr, *Text32 = nullptr, *Text33 = nullptr;
    QLineEdit *Text37 = nullptr, *Text36 = nullptr, *Text35 = nullptr, *Text34 = nullptr;
    QLineEdit *Text41 = nullptr, *Text40 = nullptr, *Text39 = nullptr, *Text38 = nullptr;
    QLineEdit *Text45 = nullptr, *Text44 = nullptr, *Text43 = nullptr, *Text42 = nullptr;
    QPushButton *Command35 = nullptr, *Command36 = nullptr;
    // "Try" beside each row: its command read once on the Registers page.
    std::array<QPushButton*, 4> bridgeTry{};

    // Page "I/O": digital outputs and inputs.
    QGroupBox *Frame7 = nullptr, *Frame8 = nullptr;
    QPushButton *Command21 = nullptr, *Command22 = nullptr, *Command10 = nullptr,
                *Command9 = nullptr, *Command82 = nullptr, *Command81 = nullptr,
                *Command79 = nullptr, *Command80 = nullptr;
    QPushButton *Command55 = nullptr, *Command19 = nullptr;
    Lamp *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr,
         *Shape5 = nullptr, *Shape6 = nullptr, *Shape7 = nullptr, *Shape8 = nullptr,
         *Shape9 = nullptr, *Shape10 = nullptr, *Shape11 = nullptr, *Shape12 = nullptr,
         *Shape13 = nullptr, *Shape14 = nullptr, *Shape15 = nullptr, *Shape16 = nullptr;
    QLabel *Label15 = nullptr, *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr,
           *Label33 = nullptr, *Label34 = nullptr, *Label35 = nullptr, *Label36 = nullptr;

    // Page "I/O": analog inputs.
    QGroupBox *Frame3 = nullptr, *Frame4 = nullptr, *Frame18 = nullptr, *Frame17 = nullptr;
    QPushButton *Command11 = nullptr, *Command12 = nullptr, *Command13 = nullptr,
                *Command14 = nullptr, *Command62 = nullptr;
    QPushButton *Command15 = nullptr, *Command16 = nullptr, *Command17 = nullptr,
                *Command18 = nullptr, *Command63 = nullptr;
    QPushButton *Command78 = nullptr, *Command77 = nullptr, *Command76 = nullptr,
                *Command75 = nullptr, *Command74 = nullptr;
    QPushButton *Command73 = nullptr, *Command72 = nullptr, *Command71 = nullptr,
                *Command70 = nullptr, *Command69 = nullptr;
    QLineEdit *Text15 = nullptr, *Text16 = nullptr, *Text17 = nullptr, *Text18 = nullptr,
              *Text19 = nullptr, *Text20 = nullptr, *Text21 = nullptr, *Text22 = nullptr;
    QLineEdit *Text62 = nullptr, *Text63 = nullptr, *Text64 = nullptr, *Text65 = nullptr,
              *Text66 = nullptr, *Text67 = nullptr, *Text68 = nullptr, *Text69 = nullptr;

    // Page "I/O": analog outputs and the timed sequences.
    QGroupBox *Frame15 = nullptr, *Frame16 = nullptr;
    QLabel *Label28_4 = nullptr, *Label29_4 = nullptr, *Label28_5 = nullptr, *Label29_5 = nullptr,
           *Label30 = nullptr, *Label31 = nullptr, *Label32 = nullptr;
    QLineEdit *Text58 = nullptr, *Text57 = nullptr, *Text59 = nullptr, *Text60 = nullptr,
              *Text61 = nullptr;
    QPushButton *Command65 = nullptr, *Command64 = nullptr, *Command66 = nullptr,
                *Command67 = nullptr;
    QPushButton *Command7 = nullptr, *Command68 = nullptr, *Command83 = nullptr;

    // Page "I/O": the analog inputs against time.
    AnalogChart* analogChart = nullptr;
};
