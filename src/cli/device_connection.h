#pragma once

#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "cli/frame_trace.h"
#include "device/blocking_link.h"

#include <memory>

// The link to the device that the options name, with the frame trace when --verbose asks for it.
class DeviceConnection {
public:
    explicit DeviceConnection(const CliOptions& options);

    // Opens the port; says why on standard error when it cannot.
    bool open();

    BlockingLink& link() { return link_; }

    // Says on standard error what became of a request that failed; its exit status.
    ExitStatus fail(const Exchange& exchange);

private:
    const CliOptions& options_;
    BlockingLink link_;
    std::unique_ptr<FrameTrace> trace_;
};
