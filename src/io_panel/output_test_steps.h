#pragma once

#include <QtGlobal>
#include <cstddef>

// The steps that the automatic output test repeats on the digital side: DigitalIo does them, the
// test only says when.
class OutputTestSteps {
public:
    // Each returns its request's ticket, 0 when nothing was sent; neither stops the test.
    virtual quint64 toggle(quint8 deviceId, std::size_t output) = 0;
    virtual quint64 readInputs(quint8 deviceId) = 0;
    // Every output shown switched off again; nothing is sent.
    virtual void showAllSwitchedOff() = 0;

protected:
    ~OutputTestSteps() = default;
};
