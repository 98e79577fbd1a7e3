#pragma once

#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "cli/frame_trace.h"
#include "link/device_link.h"

#include <QObject>
#include <functional>
#include <memory>

// The link to the device that the options name, with the frame trace when --verbose asks for it.
class DeviceConnection : public QObject {
    Q_OBJECT
public:
    explicit DeviceConnection(const CliOptions& options, QObject* parent = nullptr);

    // Opens the port and calls `then` once it is open; when it cannot be opened, says why on
    // standard error and calls `failed`.
    void open(std::function<void()> then, std::function<void()> failed);

    DeviceLink& link() { return link_; }

    // Says on standard error what became of a request that failed; its exit status.
    ExitStatus fail(const Exchange& exchange);

private:
    const CliOptions& options_;
    DeviceLink link_;
    std::unique_ptr<FrameTrace> trace_;
};
