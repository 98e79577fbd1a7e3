/*
 * Runs the simulated device as a child process and takes the first line it prints on standard
 * output as its device path. The destructor stops it, asking first and killing it after three
 * seconds.
 */
#include "devsim_process.h"

#include <QtGlobal>

DevsimProcess::DevsimProcess(const QStringList& arguments) {
    process_.setProgram(QStringLiteral(TARVEX_DEVSIM_PATH));
    process_.setArguments(arguments);
    process_.start();
    if (!process_.waitForStarted(5000))
        qFatal("tarvex-devsim did not start: %s", qPrintable(process_.errorString()));
    // Each wait allows 5 s for more output, and only a whole line counts as the path.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(5000))
            qFatal("tarvex-devsim printed no device path: %s",
                   process_.readAllStandardError().constData());
    }
    path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

DevsimProcess::~DevsimProcess() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(3000))
        kill();
}

void DevsimProcess::kill() {
    process_.kill();
    process_.waitForFinished(3000);
}

QByteArray DevsimProcess::errorOutput() {
    return process_.readAllStandardError();
}
