#include "cli/device_connection.h"

#include "cli/console.h"
#include "cli/failure_text.h"

DeviceConnection::DeviceConnection(const CliOptions& options, QObject* parent)
    : QObject(parent), options_(options) {
    link_.setReplyTimeoutMs(options.timeoutMs);
    link_.session().setQuietAfterTimeoutMs(options.quietMs);
    if (options.verbose)
        trace_ = std::make_unique<FrameTrace>(link_, options.showKeys);
}

void DeviceConnection::open(std::function<void()> then, std::function<void()> failed) {
    connect(&link_, &DeviceLink::opened, this, then, Qt::SingleShotConnection);
    connect(
        &link_, &DeviceLink::openFailed, this,
        [this, failed](const QString& reason) {
            console::printError(openFailure(options_.port, link_.devicePath(), reason));
            failed();
        },
        Qt::SingleShotConnection);
    link_.open(options_.port, options_.lineSettings());
}

ExitStatus DeviceConnection::fail(const Exchange& exchange) {
    const Failure failure = exchangeFailure(exchange, options_.timeoutMs, link_.portError());
    console::printError(failure.message);
    return failure.status;
}
