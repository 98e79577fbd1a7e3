#pragma once

#include "link/transport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

// The port control: a port name, settings text, open flag, output, and a receive event that
// carries one whole reply. The port is a serial device (COM1..COM9 or a device path), a TCP
// connection to a gateway (tcp://HOST:PORT) or to a Modbus TCP device
// (modbus-tcp://HOST[:PORT]). Replies are framed by their length and CRC as soon
// as they are complete; a head that tells its length is held until it is, up to the reply
// time-out, and bytes that cannot start a reply end at the line's quiet gap. The logging category
// "tarvex.serial" (debug, off by default) says why bytes were released or discarded.
class CommPort : public QObject {
    Q_OBJECT
public:
    static constexpr int comEvReceive = 2;
    // A whole reply that the link knows answers none of its requests (a stray).
    static constexpr int comEvStray = 1002;

    explicit CommPort(QObject* parent = nullptr);
    ~CommPort() override;

    // "115200,n,8,1"; takes effect at the next open. A TCP link has no line settings.
    void setSettings(const QString& settings) { settings_ = settings; }
    QString settings() const { return settings_; }

    // COM1..COM9; written while the port is closed. 0 while the port name is a device path or a
    // TCP address.
    void setCommPort(int number);
    int commPort() const { return commPort_; }
    // "COM3", a device path, "tcp://HOST:PORT" or "modbus-tcp://HOST[:PORT]"; written while the
    // port is closed.
    void setPortName(const QString& name);
    QString portName() const { return portName_; }
    bool isTcp() const;

    // true opens the port with the current name and settings, false closes it. Returns false
    // when the port is not open now: errorString() then says why and it stays closed, unless
    // opening() says that it goes on opening (TCP) and will emit portOpened() or openFailed().
    bool setPortOpen(bool open);
    bool portOpen() const;
    bool opening() const { return opening_; }
    QString errorString() const { return error_; }
    // What of the line settings the device refused, when that alone made the last open fail.
    Transport::Refusal refusal() const {
        return transport_ ? transport_->refusal() : Transport::Refusal::None;
    }
    // The device behind the port name, or the TCP address.
    QString devicePath() const { return devicePath_; }

    // Transmits exactly these bytes, in order; returns at once. False when the port did not take
    // them all; errorString() then says why.
    bool output(const QByteArray& bytes);

    // The baud rate of the link, for timing it; 0 for a link without one (TCP).
    int baudRate() const;

    // How long a reply head that tells its length is held for the rest of it: the reply time-out.
    void setReplyTimeoutMs(int ms) { holdLimit_.setInterval(ms); }

    // Releases whatever has arrived but is not yet a whole reply, as one receive event: the reply
    // time-out passed, so no more of it is coming.
    void releaseUnframed();

    // The bytes of the reply that the receive event reports, and taking them.
    int inBufferCount() const { return int(waiting_.size()); }
    QByteArray input();
    int commEvent() const { return commEvent_; }

    // Tests put their own links under the port (an in-memory loopback): every setPortOpen(true)
    // from then on opens the one that `make` gives, owned by the port; where `make` gives none,
    // the port opens what its name names. useTransport() puts one link under the next open.
    using MakeTransport = std::function<std::unique_ptr<Transport>()>;
    void useTransports(MakeTransport make) { makeTestTransport_ = std::move(make); }
    void useTransport(std::unique_ptr<Transport> transport);

signals:
    // A reply is waiting (commEvent() is comEvReceive, or comEvStray for a stray).
    void OnComm();
    // A port that went on opening is open now, or could not be opened.
    void portOpened();
    void openFailed(const QString& reason);
    // The open port went away (adapter unplugged, far end closed); it is closed now.
    void portLost(const QString& reason);
    // The port closed, by a close or because it went away.
    void portClosed();

private:
    std::unique_ptr<Transport> makeTransport();
    void attach(Transport& transport);
    void transportOpened();
    void transportOpenFailed(const QString& reason);
    void transportLost(const QString& reason);
    void readArrived();
    void quietGapElapsed();
    void holdLimitElapsed();
    void releaseCompleteReplies();
    void releaseStray(const QByteArray& stray);
    void release(qsizetype length, const char* why);
    void discardBuffers();

    std::unique_ptr<Transport> transport_;
    MakeTransport makeTestTransport_;
    QTimer quietGap_;
    QTimer holdLimit_; // a head that tells its length waits no longer than the reply time-out
    QString settings_ = QStringLiteral("9600,n,8,1");
    int commPort_ = 1;
    QString portName_ = QStringLiteral("COM1");
    QString devicePath_;
    QString error_;
    bool opening_ = false;
    QByteArray unframed_; // arrived, not yet known to be a whole reply
    QByteArray waiting_;  // released to the receive event, not yet taken
    int commEvent_ = 0;
};
