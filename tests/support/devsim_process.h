#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated device run as its own program, as the run command runs it; the device path it
// prints is the port to open. Stopped (terminated, then killed) when the object goes.
class DevsimProcess {
public:
    // Starts tarvex-devsim with `arguments` and waits for its device path; fails the calling test
    // through qFatal when it does not start.
    explicit DevsimProcess(const QStringList& arguments = {});
    ~DevsimProcess();
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    QString path() const { return path_; }

    // Kills the device at once, as a device that loses power: its pseudo-terminal goes with it.
    void kill();

    // What it printed on standard error so far (its --verbose trace).
    QByteArray errorOutput();

private:
    QProcess process_;
    QString path_;
};
