#pragma once

#include "device/json_differences.h"

#include <QString>

// A value that reads back other than it was written, in one line; a key's values only when
// --show-keys asks for them.
QString differenceLine(const JsonDifference& difference, bool showKeys);
