/*
 * Runs the built tarvex-cli as a child process and collects its exit code, standard output and
 * standard error.
 */
#include "cli_process.h"

#include <QProcess>

QList<QByteArray> CliRun::errorLines() const {
    QList<QByteArray> lines = err.split('\n');
    // A trailing newline leaves an empty last piece; empty err gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

CliRun runCli(const QStringList& arguments, const QProcessEnvironment& environment,
              const QByteArray& input) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARVEX_CLI_PATH), arguments);
    if (!process.waitForStarted(10000))
        qFatal("tarvex-cli did not start: %s", qPrintable(process.errorString()));
    process.write(input);
    process.closeWriteChannel();
    // Far beyond any run here: a hang guard, not a measure.
    if (!process.waitForFinished(60000))
        qFatal("tarvex-cli did not end: %s", qPrintable(arguments.join(u' ')));
    CliRun run;
    // -1 when the program crashed or was killed.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
