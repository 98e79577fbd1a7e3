#pragma once

#include "scan/bus_scan.h"

// A wait per probe that a slow device answers within (its reply delay, a gateway's polling).
inline constexpr int kPatientProbeTimeoutMs = 500;

// What a scan that found nothing left narrower than it might be, for the technician to widen
// next. Over TCP only the wait applies: the gateway sets the line.
struct ScanWidening {
    bool bauds = false;   // some baud rates were left out
    bool formats = false; // some formats were left out (by default only 8N1 is tried)
    bool timeout = false; // each probe waited less than kPatientProbeTimeoutMs
    bool any() const { return bauds || formats || timeout; }
};

ScanWidening wideningLeft(const ScanPlan& plan);

// The steps of an advice as one phrase: "a", "a and b", "a, b and c".
QString stepsText(QStringList steps);
