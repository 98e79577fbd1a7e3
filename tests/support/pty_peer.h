#pragma once

#include <QByteArray>
#include <QString>

// The far end of a serial line in a test: a pseudo-terminal whose device path the window opens,
// while the test reads what the window sends and writes what a device would answer.
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The device path for TARVEX_COM<n>.
    QString path() const { return path_; }

    void write(const QByteArray& bytes);

    // Waits, running the event loop, until `count` bytes have arrived or `timeoutMs` passed, and
    // returns what arrived (possibly more than `count`).
    QByteArray read(int count, int timeoutMs = 2000);

    // Runs the event loop for `ms` and returns whatever arrived meanwhile.
    QByteArray readFor(int ms);

    // Closes the far end, as a device that goes away.
    void close();

private:
    QByteArray drain();

    int master_ = -1;
    int slave_ = -1;
    QString path_;
};
