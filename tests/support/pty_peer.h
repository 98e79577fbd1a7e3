#pragma once

#include "line_peer.h"

#include <QString>

// The far end of a serial line in a test: a pseudo-terminal whose device path the window opens.
class PtyPeer : public LinePeer {
public:
    PtyPeer();
    ~PtyPeer() override;
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The device path for TARVEX_COM<n>.
    QString path() const { return path_; }

    void write(const QByteArray& bytes) override;
    QByteArray read(int count, int timeoutMs = 2000) override;
    QByteArray readFor(int ms) override;
    void close() override;

private:
    QByteArray drain();

    int master_ = -1;
    int slave_ = -1;
    QString path_;
};
