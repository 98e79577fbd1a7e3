/*
 * Builds each subsystem's share of the window by copying the matching members out of the whole
 * Controls set into that subsystem's own struct. The designated initializers must name members in
 * the order each struct declares them, so reordering a struct's members means reordering its
 * initializer here too. One control can go to several groups: the status bar goes to four of the
 * groups built here, and Text8 goes to the transmitter, connection and composer groups.
 */
#include "main_window/control_groups.h"

#include "main_window/controls.h"

TransmitterControls transmitterControls(const Controls& ui) {
    return {.statusBar = ui.statusBar,
            .MSComm1 = ui.MSComm1,
            .Text8 = ui.Text8,
            .Text10 = ui.Text10,
            .Text13 = ui.Text13,
            .Text23 = ui.Text23};
}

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

ReceiveControls receiveControls(const Controls& ui) {
    // MSComm1 comes before statusBar here because ReceiveControls declares its members in that
    // order.
    return {.MSComm1 = ui.MSComm1,
            .statusBar = ui.statusBar,
            .Check8 = ui.Check8,
            .Text23 = ui.Text23,
            .Text3 = ui.Text3,
            .Text54 = ui.Text54};
}

ConfigReplyControls configReplyControls(const Controls& ui) {
    ConfigReplyControls c{.Combo10_2 = ui.Combo10_2,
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
    // One box per row of kCredentialRows, taken through that row's member pointer, so the array
    // follows the table's order.
    for (std::size_t i = 0; i < kCredentialRows.size(); ++i)
        c.credentialBoxes[i] = ui.*kCredentialRows[i].box;
    return c;
}

IoReplyControls ioReplyControls(const Controls& ui) {
    IoReplyControls c{.Text23 = ui.Text23};
    for (std::size_t i = 0; i < kAnalogChannels.size(); ++i)
        c.analogBoxes[i] = ui.*kAnalogChannels[i].box;
    for (std::size_t i = 0; i < kDigitalInputLamps.size(); ++i)
        c.inputLamps[i] = ui.*kDigitalInputLamps[i];
    // Each output pairs its button with its lamp, both reached through member pointers in the same
    // kDigitalOutputs entry.
    for (std::size_t i = 0; i < kDigitalOutputs.size(); ++i)
        c.outputs[i] = {ui.*kDigitalOutputs[i].button, ui.*kDigitalOutputs[i].lamp};
    return c;
}
