/*
 * Declares one function per subsystem that returns that subsystem's controls struct, filled from
 * the window's complete Controls. Each function returns its struct by value, so this header
 * includes every subsystem header that defines one of those structs.
 */
#pragma once

#include "device_config/bridge_table.h"
#include "device_config/credentials.h"
#include "device_config/device_identity.h"
#include "device_config/node_parameters.h"
#include "device_config/serial_settings.h"
#include "io_panel/analog_inputs.h"
#include "io_panel/analog_outputs.h"
#include "io_panel/analog_sequences.h"
#include "io_panel/automatic_test.h"
#include "io_panel/digital_io.h"
#include "replies/config_reply_view.h"
#include "replies/io_reply_view.h"
#include "replies/receive_handler.h"
#include "serial/composer.h"
#include "serial/connection.h"
#include "serial/transmitter.h"

// A forward declaration is enough because every function takes Controls only by const reference.
struct Controls;

// Each subsystem's share of the window's controls, picked out of the whole set by form name. This
// is the one place that knows which control serves which subsystem.
TransmitterControls transmitterControls(const Controls& ui);
ConnectionControls connectionControls(const Controls& ui);
ComposerControls composerControls(const Controls& ui);
DeviceIdentityControls deviceIdentityControls(const Controls& ui);
SerialSettingsControls serialSettingsControls(const Controls& ui);
CredentialBoxes credentialBoxes(const Controls& ui);
CredentialControls credentialControls(const Controls& ui);
NodeParameterControls nodeParameterControls(const Controls& ui);
BridgeTableControls bridgeTableControls(const Controls& ui);
DigitalIoControls digitalIoControls(const Controls& ui);
AnalogInputControls analogInputControls(const Controls& ui);
AnalogOutputControls analogOutputControls(const Controls& ui);
AutomaticTestControls automaticTestControls(const Controls& ui);
AnalogSequenceControls analogSequenceControls(const Controls& ui);
// The two reply views get single controls along with arrays that are filled from tables of member
// pointers.
ConfigReplyControls configReplyControls(const Controls& ui);
IoReplyControls ioReplyControls(const Controls& ui);
