#pragma once

#include <QtGlobal>
#include <cstddef>

class DeviceReply;

// The steps that the automatic output test repeats on the digital side: DigitalIo does them, the
// test only says when.
class OutputTestSteps {
public:
    // Each returns its request's reply to come, nullptr when nothing was sent; neither stops the
    // test.
    virtual DeviceReply* toggle(quint8 deviceId, std::size_t output) = 0;
    virtual DeviceReply* readInputs(quint8 deviceId) = 0;
    // Every output shown switched off again; nothing is sent.
    virtual void showAllSwitchedOff() = 0;

protected:
    ~OutputTestSteps() = default;
};
