#include "cli/device_connection.h"

#include "cli/console.h"
#include "cli/failure_text.h"

DeviceConnection::DeviceConnection(const CliOptions& options) : options_(options) {
    link_.setReplyTimeoutMs(options.timeoutMs);
    if (options.verbose)
        trace_ = std::make_unique<FrameTrace>(link_, options.showKeys);
}

bool DeviceConnection::open() {
    const auto failure = link_.open(options_.port, options_.lineSettings());
    if (failure)
        console::printError(openFailure(options_.port, link_.devicePath(), *failure));
    return !failure;
}

ExitStatus DeviceConnection::fail(const Exchange& exchange) {
    const Failure failure = exchangeFailure(exchange, options_.timeoutMs, link_.portError());
    console::printError(failure.message);
    return failure.status;
}
