/*
 * Builds each subsystem's struct of control pointers from the window's full Controls set, by plain
 * pointer copies taken at the moment of the call. The file-local helpers fix the shared orderings
 * that several groups must agree on. The bridge rows go to the bridge table, the "Try" buttons,
 * the config reply view and the device value list. The digital outputs go to both the digital I/O
 * panel and the I/O reply view. The analog channels are split so that their read buttons and value
 * boxes keep the same index in two different groups.
 */
#include "window/control_groups.h"

#include "window/pages/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Rows "Command1" to "Command4", in the order the table is sent and received.
std::array<BridgeRowControls, 4> bridgeRows(const Controls& ui) {
    // Position i is table row i in every group that uses this array, so all of them agree on the
    // order. Each row is given as enable check box, device ID, function, address, length or data
    // (the order deviceValueBoxes reads them). The form names run against that order from the
    // second row on: row 2's device ID is Text37 and its last box is Text34.
    return {{{ui.Check4, ui.Text30, ui.Text31, ui.Text32, ui.Text33},
             {ui.Check5, ui.Text37, ui.Text36, ui.Text35, ui.Text34},
             {ui.Check6, ui.Text41, ui.Text40, ui.Text39, ui.Text38},
             {ui.Check7, ui.Text45, ui.Text44, ui.Text43, ui.Text42}}};
}

// DO_0 .. DO_7: each output's toggle button and the lamp below it.
std::array<DigitalOutputControls, kDigitalOutputs.size()> digitalOutputs(const Controls& ui) {
    // Index i is DO_i, and the form names are not in output order: DO_2 is Command10 with Shape7,
    // and DO_4 is Command82 with Shape16.
    return {{{ui.Command21, ui.Shape5},
             {ui.Command22, ui.Shape6},
             {ui.Command10, ui.Shape7},
             {ui.Command9, ui.Shape8},
             {ui.Command82, ui.Shape16},
             {ui.Command81, ui.Shape15},
             {ui.Command79, ui.Shape14},
             {ui.Command80, ui.Shape13}}};
}

// Each analog channel's read button and value box, in kAnalogChannels order.
struct AnalogChannelControls {
    // Pairs each channel's button with its box only inside this file, so that analogInputControls
    // and ioReplyControls take the two halves at the same index.
    QPushButton* button;
    QLineEdit* box;
};

std::array<AnalogChannelControls, kAnalogChannels.size()> analogChannels(const Controls& ui) {
    return {{{ui.Command11, ui.Text15}, // V_0
             {ui.Command12, ui.Text16},
             {ui.Command13, ui.Text17},
             {ui.Command14, ui.Text18},
             {ui.Command78, ui.Text69}, // V_4
             {ui.Command77, ui.Text68},
             {ui.Command76, ui.Text67},
             {ui.Command75, ui.Text66},
             {ui.Command15, ui.Text19}, // I_0
             {ui.Command16, ui.Text20},
             {ui.Command17, ui.Text21},
             {ui.Command18, ui.Text22},
             {ui.Command73, ui.Text65}, // I_4
             {ui.Command72, ui.Text64},
             {ui.Command71, ui.Text63},
             {ui.Command70, ui.Text62}}};
}

} // namespace

// Copies the pointers as they are now, so MSComm1 must already be set in ui before this is called.
TransmitterControls transmitterControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .MSComm1 = ui.MSComm1,
            .Text8 = ui.Text8,
            .Text10 = ui.Text10,
            .Text13 = ui.Text13};
}

// Takes the port list combo and the line setting combos together with the device ID box and the
// connect button; the same pointer-copy rule as above applies to MSComm1.
ConnectionControls connectionControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .MSComm1 = ui.MSComm1,
            .Combo9 = ui.Combo9,
            .Combo2 = ui.Combo2,
            .Combo3 = ui.Combo3,
            .Combo4 = ui.Combo4,
            .Combo5 = ui.Combo5,
            .Text8 = ui.Text8,
            .Command1 = ui.Command1};
}

// Text8 appears here as well as in the transmitter's and connection's groups, so several
// subsystems read the same device ID box.
ComposerControls composerControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Text7 = ui.Text7,
            .Text8 = ui.Text8,
            .Text9 = ui.Text9,
            .Text10 = ui.Text10,
            .Text11 = ui.Text11,
            .Text12 = ui.Text12,
            .Command2 = ui.Command2,
            .Command3 = ui.Command3};
}

// The identity panel's share: the status bar, three boxes and three buttons.
IdentityPanelControls identityPanelControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Text4 = ui.Text4,
            .Text3 = ui.Text3,
            .Text54 = ui.Text54,
            .Command54 = ui.Command54,
            .Command56 = ui.Command56,
            .Command57 = ui.Command57};
}

// The serial settings share: one box, four combos and two buttons.
SerialSettingsControls serialSettingsControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Text14 = ui.Text14,
            .Combo1 = ui.Combo1,
            .Combo6 = ui.Combo6,
            .Combo7 = ui.Combo7,
            .Combo8 = ui.Combo8,
            .Command5 = ui.Command5,
            .Command8 = ui.Command8};
}

// devEui, appEui, appKey, nwkSKey, appSKey, devAddr.
CredentialBoxes credentialBoxes(const Controls& ui) {
    // Keep this order, which is the credential sequence named above. The key file loader in the
    // window and deviceValueBoxes both depend on it through this one function.
    return {ui.Text24, ui.Text25, ui.Text26, ui.Text27, ui.Text28, ui.Text29};
}

// The counters, read buttons and write buttons are listed in the same sequence as the boxes, six
// entries each.
CredentialControls credentialControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Check8 = ui.Check8,
            .boxes = credentialBoxes(ui),
            .counters = {ui.Label41, ui.Label44, ui.Label45, ui.Label46, ui.Label47, ui.Label48},
            .readButtons = {ui.Command6, ui.Command23, ui.Command25, ui.Command27, ui.Command29,
                            ui.Command31},
            .writeButtons = {ui.Command20, ui.Command24, ui.Command26, ui.Command28, ui.Command30,
                             ui.Command32}};
}

// Several of these controls (Combo10_2, Combo12, Check1 to Check3, Text2, Text6) also appear in
// configReplyControls, which fills them from the device's answers.
NodeParameterControls nodeParameterControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Combo10_2 = ui.Combo10_2,
            .Text2 = ui.Text2,
            .Text6 = ui.Text6,
            .Combo12 = ui.Combo12,
            .Check1 = ui.Check1,
            .Check2 = ui.Check2,
            .Check3 = ui.Check3,
            .Command33 = ui.Command33,
            .Command34 = ui.Command34};
}

// The four bridge combos and the rows are the same controls that configReplyControls hands to the
// reply view.
BridgeTableControls bridgeTableControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Combo11 = ui.Combo11,
            .Combo13 = ui.Combo13,
            .Combo14 = ui.Combo14,
            .Combo15 = ui.Combo15,
            .rows = bridgeRows(ui),
            .Command35 = ui.Command35,
            .Command36 = ui.Command36};
}

// The Try buttons come already grouped in ui.bridgeTry; the rows are the same array the bridge
// table uses.
BridgeTryControls bridgeTryControls(const Controls& ui) {
    return {.statusBar = ui.statusBar, .rows = bridgeRows(ui), .buttons = ui.bridgeTry};
}

// This group has no status bar, only the outputs and two buttons.
DigitalIoControls digitalIoControls(const Controls& ui) {
    return {.outputs = digitalOutputs(ui), .Command19 = ui.Command19, .Command55 = ui.Command55};
}

// Only the read buttons go here. The value boxes go to ioReplyControls, which is where the answers
// are shown.
AnalogInputControls analogInputControls(const Controls& ui) {
    // Fields this loop does not set keep their default member initializers.
    AnalogInputControls c;
    const auto channels = analogChannels(ui);
    for (std::size_t i = 0; i < channels.size(); ++i)
        c.readButtons[i] = channels[i].button;
    return c;
}

AnalogOutputControls analogOutputControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Text58 = ui.Text58,
            .Text57 = ui.Text57,
            .Text59 = ui.Text59,
            .Text60 = ui.Text60,
            .Command65 = ui.Command65,
            .Command64 = ui.Command64,
            .Command66 = ui.Command66,
            .Command67 = ui.Command67};
}

AutomaticTestControls automaticTestControls(const Controls& ui) {
    return {.Command7 = ui.Command7, .Timer1 = ui.Timer1};
}

AnalogSequenceControls analogSequenceControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .Text58 = ui.Text58,
            .Text57 = ui.Text57,
            .Text59 = ui.Text59,
            .Text60 = ui.Text60,
            .Text61 = ui.Text61,
            .Command68 = ui.Command68,
            .Command83 = ui.Command83,
            .Timer2 = ui.Timer2,
            .Timer3 = ui.Timer3};
}

ConfigReplyControls configReplyControls(const Controls& ui) {
    return {.credentialBoxes = credentialBoxes(ui),
            .Combo10_2 = ui.Combo10_2,
            .Combo12 = ui.Combo12,
            .Check1 = ui.Check1,
            .Check2 = ui.Check2,
            .Text6 = ui.Text6,
            .Check3 = ui.Check3,
            .Text2 = ui.Text2,
            .Combo11 = ui.Combo11,
            .Combo13 = ui.Combo13,
            .Combo14 = ui.Combo14,
            .Combo15 = ui.Combo15,
            .bridgeRows = bridgeRows(ui)};
}

// The outputs are also given to the reply view, so it can show the state that the device reports
// on the same lamps that the panel toggles.
IoReplyControls ioReplyControls(const Controls& ui) {
    IoReplyControls c{.Text23 = ui.Text23,
                      // DI_0 .. DI_7, each below its caption (DI_2 is Shape4, DI_3 is Shape3).
                      .inputLamps = {ui.Shape1, ui.Shape2, ui.Shape4, ui.Shape3, ui.Shape12,
                                     ui.Shape11, ui.Shape9, ui.Shape10},
                      .outputs = digitalOutputs(ui)};
    // Box i goes into the same slot as button i in analogInputControls, so a read on channel i is
    // shown in that channel's box.
    const auto channels = analogChannels(ui);
    for (std::size_t i = 0; i < channels.size(); ++i)
        c.analogBoxes[i] = channels[i].box;
    return c;
}

// Thirteen single controls, then the six credential boxes, then five controls for each of the four
// bridge rows, which is 39 widgets in all. The bridge rows' enable check boxes are included along
// with their boxes.
QList<QWidget*> deviceValueBoxes(const Controls& ui) {
    QList<QWidget*> boxes{ui.Text54,  ui.Text3,   ui.Combo10_2, ui.Combo12, ui.Check1,
                          ui.Check2,  ui.Text6,   ui.Check3,    ui.Text2,   ui.Combo11,
                          ui.Combo13, ui.Combo14, ui.Combo15};
    for (QLineEdit* box : credentialBoxes(ui))
        boxes.append(box);
    for (const BridgeRowControls& row : bridgeRows(ui))
        boxes << row.enable << row.deviceId << row.function << row.address << row.lengthOrData;
    return boxes;
}
