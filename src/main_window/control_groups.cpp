#include "main_window/control_groups.h"

#include "main_window/controls.h"

ReceiveControls receiveControls(const Controls& ui) {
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
    for (std::size_t i = 0; i < kDigitalOutputs.size(); ++i)
        c.outputs[i] = {ui.*kDigitalOutputs[i].button, ui.*kDigitalOutputs[i].lamp};
    return c;
}
