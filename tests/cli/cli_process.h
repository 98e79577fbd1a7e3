#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// One run of the built tarvex-cli program.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Standard error's lines, for checks that an error is one line.
    QList<QByteArray> errorLines() const;
};

// Runs tarvex-cli with `arguments` to its end; fails the calling test through qFatal when it
// does not start or hangs.
CliRun runCli(const QStringList& arguments,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
              const QByteArray& input = {});
