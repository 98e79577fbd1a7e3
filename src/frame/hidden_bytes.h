#pragma once

#include <QtGlobal>

// Bytes of a frame that the log shows as "**" (secrets while they are hidden).
struct HiddenBytes {
    qsizetype from = 0;
    qsizetype count = 0;
    bool contains(qsizetype index) const { return index >= from && index < from + count; }
};
