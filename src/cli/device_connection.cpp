/*
 * Wraps a DeviceLink set up from the options: the reply time-out, the quiet time after a time-out,
 * and a frame trace when verbose is on. openAt connects one-time handlers to the link's opened and
 * openFailed signals before it asks the link to open. Whichever handler fires disconnects both, so
 * a later open never also calls the callbacks of an earlier one.
 */
#include "cli/device_connection.h"

#include "cli/console.h"
#include "cli/failure_text.h"
#include "link/port_permission.h"
#include "link/tcp_address.h"

DeviceConnection::DeviceConnection(const CliOptions& options, QObject* parent)
    : QObject(parent), options_(options) {
    link_.setReplyTimeoutMs(options.timeoutMs);
    link_.session().setQuietAfterTimeoutMs(options.quietMs);
    if (options.verbose)
        trace_ = std::make_unique<FrameTrace>(link_, options.showKeys);
}

void DeviceConnection::open(std::function<void()> then, std::function<void()> failed) {
    openAt(options_.lineSettings(), std::move(then), std::move(failed));
}

void DeviceConnection::reopenAt(const QString& settings, std::function<void()> then,
                                std::function<void()> failed) {
    // Closes first, so that the open at the new settings starts from a closed port.
    link_.close();
    openAt(settings, std::move(then), std::move(failed));
}

void DeviceConnection::openAt(const QString& settings, std::function<void()> then,
                              std::function<void()> failed) {
    const auto heard = [this] {
        disconnect(opened_);
        disconnect(openFailed_);
    };
    opened_ = connect(&link_, &DeviceLink::opened, this, [heard, then] {
        heard();
        then();
    });
    openFailed_ = connect(
        &link_, &DeviceLink::openFailed, this, [this, heard, failed](const QString& reason) {
            heard();
            const QString device = link_.devicePath();
            // TCP names skip the permission check; for a serial device that is denied, the
            // permission text replaces the general open failure.
            if (!isTcpName(options_.port) && port_permission::isDenied(device))
                console::printError(port_permission::deniedText(options_.port, device));
            else
                console::printError(openFailure(options_.port, device, reason));
            failed();
        });
    link_.open(options_.port, settings);
}

// exchangeFailure picks both the message and the exit status from the exchange, the time-out and
// the port's last error.
ExitStatus DeviceConnection::fail(const Exchange& exchange, const QString& context) {
    const Failure failure = exchangeFailure(exchange, options_.timeoutMs, link_.portError());
    console::printError(context.isEmpty() ? failure.message
                                          : context + QStringLiteral(": ") + failure.message);
    return failure.status;
}
