#pragma once

#include "window/connection/connection.h"
#include "window/connection/transmitter.h"
#include "window/pages/composer.h"
#include "window/pages/device_config/bridge_table.h"
#include "window/pages/device_config/credentials.h"
#include "window/pages/device_config/identity_panel.h"
#include "window/pages/device_config/node_parameters.h"
#include "window/pages/device_config/serial_settings.h"
#include "window/pages/io_panel/analog_inputs.h"
#include "window/pages/io_panel/analog_outputs.h"
#include "window/pages/io_panel/analog_sequences.h"
#include "window/pages/io_panel/automatic_test.h"
#include "window/pages/io_panel/digital_io.h"
#include "window/pages/registers/bridge_try.h"
#include "window/views/config_reply_view.h"
#include "window/views/io_reply_view.h"
#include "window/views/receive_handler.h"

#include <QList>

struct Controls;

// Each subsystem's share of the window's controls, picked out of the whole set by form name. This
// is the one place that knows which control serves which subsystem.
TransmitterControls transmitterControls(const Controls& ui);
ConnectionControls connectionControls(const Controls& ui);
ComposerControls composerControls(const Controls& ui);
IdentityPanelControls identityPanelControls(const Controls& ui);
SerialSettingsControls serialSettingsControls(const Controls& ui);
CredentialBoxes credentialBoxes(const Controls& ui);
CredentialControls credentialControls(const Controls& ui);
NodeParameterControls nodeParameterControls(const Controls& ui);
BridgeTableControls bridgeTableControls(const Controls& ui);
BridgeTryControls bridgeTryControls(const Controls& ui);
DigitalIoControls digitalIoControls(const Controls& ui);
AnalogInputControls analogInputControls(const Controls& ui);
AnalogOutputControls analogOutputControls(const Controls& ui);
AutomaticTestControls automaticTestControls(const Controls& ui);
AnalogSequenceControls analogSequenceControls(const Controls& ui);
ConfigReplyControls configReplyControls(const Controls& ui);
IoReplyControls ioReplyControls(const Controls& ui);
// The boxes that show what a device holds, as read from it.
QList<QWidget*> deviceValueBoxes(const Controls& ui);
