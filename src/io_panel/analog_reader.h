#pragma once

#include <QtGlobal>

struct AnalogChannel;

// One analog input read, as "AI Auto read" repeats it: AnalogInputs does it, the sequence only
// says which channel.
class AnalogReader {
public:
    // Returns the read's ticket, 0 when nothing was sent.
    virtual quint64 read(const AnalogChannel& channel) = 0;

protected:
    ~AnalogReader() = default;
};
