#pragma once

#include "window/pages/io_panel/io_channels.h"

class DeviceReply;

// One analog input read, as "AI Auto read" repeats it: AnalogInputs does it, the sequence only
// says which channel.
class AnalogReader {
public:
    // Returns the read's reply to come, nullptr when nothing was sent.
    virtual DeviceReply* read(const AnalogChannel& channel) = 0;

protected:
    ~AnalogReader() = default;
};
