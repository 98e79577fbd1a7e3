#pragma once

#include "link/exchange.h"

#include <functional>

class QLineEdit;
class Transmitter;

// A read whose answer goes into a box that it empties first: `showAnswer` gets the device's
// function-03 answer (also a hand-made frame's, as with every read). When no good answer comes,
// or the read is not taken, the box gets back what it held, so that nothing the technician typed
// is lost; what was typed meanwhile stays.
void readIntoEmptiedBox(Transmitter& tx, Request request, QLineEdit* box,
                        std::function<void(const Exchange&)> showAnswer);
