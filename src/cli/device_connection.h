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

    // Closes the port and opens it again at `settings` ("9600,n,8,2"), as open() does: for a
    // device that has moved to other line settings.
    void reopenAt(const QString& settings, std::function<void()> then,
                  std::function<void()> failed);

    DeviceLink& link() { return link_; }

    // Says on standard error what became of a request that failed, after `context` when one is
    // given ("device 05 does not answer at 9600 8N1: no reply …"); its exit status.
    ExitStatus fail(const Exchange& exchange, const QString& context = {});

private:
    void openAt(const QString& settings, std::function<void()> then, std::function<void()> failed);

    const CliOptions& options_;
    DeviceLink link_;
    std::unique_ptr<FrameTrace> trace_;
    // Each open hears only its own outcome, opened or failed, once.
    QMetaObject::Connection opened_;
    QMetaObject::Connection openFailed_;
};
