#pragma once

#include "replies/config_reply_view.h"
#include "replies/io_reply_view.h"
#include "replies/receive_handler.h"
#include "serial/composer.h"
#include "serial/connection.h"
#include "serial/transmitter.h"

struct Controls;

// Each subsystem's share of the window's controls, picked out of the whole set by form name. This
// is the one place that knows which control serves which subsystem.
TransmitterControls transmitterControls(const Controls& ui);
ConnectionControls connectionControls(const Controls& ui);
ComposerControls composerControls(const Controls& ui);
ReceiveControls receiveControls(const Controls& ui);
ConfigReplyControls configReplyControls(const Controls& ui);
IoReplyControls ioReplyControls(const Controls& ui);
