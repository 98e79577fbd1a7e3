#pragma once

#include "cli/cli_options.h"
#include "cli/exit_status.h"

#include <QObject>
#include <memory>

// A command of tarvex-cli, run from the event loop: start() begins it, and done() says once
// that it has ended and with which exit status. Nothing in it waits in a loop of its own.
class CommandRun : public QObject {
    Q_OBJECT
public:
    explicit CommandRun(const CliOptions& options) : options_(options) {}

    virtual void start() = 0;

signals:
    void done(ExitStatus status);

protected:
    const CliOptions options_;
};

// The command that the options name.
std::unique_ptr<CommandRun> makeCommand(const CliOptions& options);
