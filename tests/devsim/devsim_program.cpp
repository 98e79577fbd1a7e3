/*
 * Runs tarvex-devsim as a child process for tests and reads the lines that it prints as it starts.
 * The device path comes first. With --tcp the next line is the TCP address, and with --modbus-tcp
 * the Modbus TCP line follows. The constructor reads all of these because waitForError later moves
 * the read channel to standard error. The destructor stops the process, politely first.
 */
#include "devsim_program.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

DevsimProgram::DevsimProgram(const QStringList& arguments) {
    process_.setProgram(QStringLiteral(TARVEX_DEVSIM_PATH));
    process_.setArguments(arguments);
    process_.start();
    if (!process_.waitForStarted(5000))
        qFatal("tarvex-devsim did not start: %s", qPrintable(process_.errorString()));
    // Lines are read in the order the program prints them; with both options the tcp line comes
    // before the modbus-tcp line.
    path_ = readLine();
    if (arguments.contains(QStringLiteral("--tcp")))
        tcpLine_ = readLine();
    if (arguments.contains(QStringLiteral("--modbus-tcp")))
        modbusTcpLine_ = readLine();
}

DevsimProgram::~DevsimProgram() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // terminate gives the program a chance to exit cleanly; kill follows only if it is still
    // running after three seconds.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

quint16 DevsimProgram::tcpPort() const {
    static const QRegularExpression kTcpLine(QStringLiteral("^tcp 127\\.0\\.0\\.1:(\\d{1,5})$"));
    const QRegularExpressionMatch match = kTcpLine.match(tcpLine_);
    return match.hasMatch() ? match.captured(1).toUShort() : 0;
}

quint16 DevsimProgram::modbusTcpPort() const {
    static const QRegularExpression kLine(
        QStringLiteral("^modbus-tcp 127\\.0\\.0\\.1:(\\d{1,5})$"));
    const QRegularExpressionMatch match = kLine.match(modbusTcpLine_);
    return match.hasMatch() ? match.captured(1).toUShort() : 0;
}

bool DevsimProgram::waitForError(const QByteArray& text) {
    // Nothing more is read from standard output: wait for standard error alone.
    process_.setReadChannel(QProcess::StandardError);
    // One five-second deadline covers every wait. errorOutput_ keeps all text from earlier calls,
    // so a message printed before this call still matches.
    const QDeadlineTimer deadline(5000);
    for (;;) {
        errorOutput_ += process_.readAllStandardError();
        if (errorOutput_.contains(text))
            return true;
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return false;
        process_.waitForReadyRead(int(deadline.remainingTime()));
    }
}

QString DevsimProgram::readLine() {
    process_.setReadChannel(QProcess::StandardOutput);
    // Loops until a whole line is buffered; five seconds with no new output ends the test through
    // qFatal, showing whatever standard error holds.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(5000))
            qFatal("tarvex-devsim printed no line: %s",
                   process_.readAllStandardError().constData());
    }
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
}
