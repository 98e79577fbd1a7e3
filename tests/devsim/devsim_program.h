#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated device program as a script runs it: the port's device path from its first line,
// then "tcp 127.0.0.1:PORT" with --tcp and "modbus-tcp 127.0.0.1:PORT" with --modbus-tcp. Stopped
// (terminated, then killed) when the object goes.
class DevsimProgram {
public:
    // Starts tarvex-devsim with `arguments` and reads the lines that it prints; fails the
    // calling test through qFatal when it does not start or prints no device path.
    explicit DevsimProgram(const QStringList& arguments = {});
    ~DevsimProgram();
    DevsimProgram(const DevsimProgram&) = delete;
    DevsimProgram& operator=(const DevsimProgram&) = delete;

    QString path() const { return path_; }

    // The second line as printed; empty without --tcp.
    QString tcpLine() const { return tcpLine_; }

    // The port in the second line; 0 without --tcp or when the line is not as scripts expect.
    quint16 tcpPort() const;

    // The port of the "modbus-tcp 127.0.0.1:PORT" line; 0 without --modbus-tcp.
    quint16 modbusTcpPort() const;

    bool running() const { return process_.state() == QProcess::Running; }

    // Waits until the program has printed `text` on standard error (its --verbose trace, or a
    // warning); false when it ends first or prints no such text within a few seconds.
    bool waitForError(const QByteArray& text);

private:
    QString readLine();

    QProcess process_;
    QString path_;
    QString tcpLine_;
    QString modbusTcpLine_;
    QByteArray errorOutput_;
};
