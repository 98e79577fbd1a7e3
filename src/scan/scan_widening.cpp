/*
 * Judges, after a scan, which of its three limits were narrower than the scan could go: the baud
 * rates, the character formats and the wait per probe. Rates and formats count only for a serial
 * port name. The wait counts for any name.
 */
#include "scan/scan_widening.h"

#include "link/tcp_address.h"

#include <algorithm>

ScanWidening wideningLeft(const ScanPlan& plan) {
    ScanWidening widening;
    const bool tcp = isTcpName(plan.portName);
    // True when every member of `all` is in `chosen`. Extra chosen items do not matter, so a plan
    // that tried more than the scan list still counts as having tried it all.
    const auto tried = [](const auto& all, const auto& chosen) {
        return std::all_of(all.begin(), all.end(),
                           [&chosen](const auto& item) { return chosen.contains(item); });
    };
    QStringList formats;
    for (const CharacterFormat& format : plan.formats)
        formats << format.text();
    widening.bauds = !tcp && !tried(kScanBauds, plan.bauds);
    widening.formats = !tcp && !tried(kScanFormats, formats);
    // The default wait is longest at the slowest rate.
    const int slowest = *std::min_element(kScanBauds.begin(), kScanBauds.end());
    // With no wait in the plan, the default at the slowest scan rate stands for it. That is the
    // longest default, so a wider rate list cannot make it shorter. An explicit 500 ms or more
    // leaves timeout false, and 499 sets it.
    const int wait = plan.probeTimeoutMs.value_or(BusScan::defaultProbeTimeoutMs(slowest));
    widening.timeout = wait < kPatientProbeTimeoutMs;
    return widening;
}

QString stepsText(QStringList steps) {
    if (steps.isEmpty())
        return {};
    const QString last = steps.takeLast();
    // For ["a", "b", "c"], "c" is taken off and the rest joined: "a, b and c". A single step comes
    // back alone, with no "and".
    return steps.isEmpty() ? last
                           : steps.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
