#pragma once

#include "cli/exit_status.h"
#include "link/exchange.h"

#include <QString>

// A request that failed, in one line that names it and the device, and the exit status it earns.
struct Failure {
    QString message;
    ExitStatus status;
};

Failure exchangeFailure(const Exchange& exchange, int replyTimeoutMs, const QString& portError);

// Why the port could not be opened, naming it once.
QString openFailure(const QString& port, const QString& devicePath, const QString& reason);
